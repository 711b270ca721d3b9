#pragma once
// Pieces shared by the saved records and their state records.
#include "economy/BigNumber.h"
#include "economy/BigNumberJson.h"
#include "economy/FloatText.h"
#include "economy/JsonReader.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

// A float as a JSON number whose text is the float's shortest round-trip form (2.85, not 2.8499999).
inline double SavedFloat(float value) {
    return Kelvane::Tools::FloatAsShortestDouble(value);
}

inline void ReadBigNumber(const JsonReader& reader, const char* name, Kelvane::Tools::BigNumber& out) {
    reader.ReadWith(name, [&](const nlohmann::json& member) { from_json(member, out); });
}

// A list of shared states as a JSON array; an empty slot is written as a fresh state so that positions
// (robots are matched by index) survive.
template <class S, class Write>
nlohmann::ordered_json StatesToJson(const std::vector<std::shared_ptr<S>>& states, Write write) {
    static const S fresh{};
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto& state : states)
        array.push_back(write(state ? *state : fresh));
    return array;
}

template <class S, class Read>
std::vector<std::shared_ptr<S>> StatesFromJson(const JsonReader& reader, const char* name, Read read) {
    std::vector<std::shared_ptr<S>> states;
    reader.ReadArray(
        name, [&](const JsonReader& element) { states.push_back(std::make_shared<S>(read(element))); });
    return states;
}
