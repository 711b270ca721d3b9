#pragma once
// Pieces shared by the saved records and their state records.
#include "core/BigNumberJson.h"
#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "economy/BigNumber.h"
#include "economy/UpgradeBlock.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

inline void ReadBigNumber(const JsonReader& reader, const char* name, Kelvane::Tools::BigNumber& out) {
    reader.ReadWith(name, [&](const nlohmann::json& member) { from_json(member, out); });
}

// Saved form of an upgrade block {"firstLevel":1,"lastLevel":10,"multipliyer":2.0}, members in
// declaration order.
inline void WriteUpgradeBlock(JsonWriter& writer, const UpgradeBlock& block) {
    writer.BeginObject();
    writer.Key("firstLevel").Int(block.firstLevel);
    writer.Key("lastLevel").Int(block.lastLevel);
    writer.Key("multipliyer").Float(block.multipliyer);
    writer.EndObject();
}

// Throws JsonReadError when a member has the wrong kind; absent members keep the block's values.
inline UpgradeBlock UpgradeBlockFromJson(const JsonReader& reader) {
    UpgradeBlock block;
    reader.Read("firstLevel", block.firstLevel);
    reader.Read("lastLevel", block.lastLevel);
    reader.Read("multipliyer", block.multipliyer);
    return block;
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
