#pragma once
// Pieces shared by the saved records and their state records.
#include "economy/BigNumber.h"
#include "economy/BigNumberJson.h"
#include "economy/JsonReader.h"
#include "economy/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

inline void ReadBigNumber(const JsonReader& reader, const char* name, Kelvane::Tools::BigNumber& out) {
    reader.ReadWith(name, [&](const nlohmann::json& member) { from_json(member, out); });
}

// A list of shared states as a JSON array; an empty slot is written as a fresh state so that positions
// (robots are matched by index) survive.
template <class S, class Write>
void WriteStates(JsonWriter& writer, const std::vector<std::shared_ptr<S>>& states, Write write) {
    static const S fresh{};
    writer.BeginArray();
    for (const auto& state : states)
        write(writer, state ? *state : fresh);
    writer.EndArray();
}

template <class S, class Read>
std::vector<std::shared_ptr<S>> StatesFromJson(const JsonReader& reader, const char* name, Read read) {
    std::vector<std::shared_ptr<S>> states;
    reader.ReadArray(
        name, [&](const JsonReader& element) { states.push_back(std::make_shared<S>(read(element))); });
    return states;
}
