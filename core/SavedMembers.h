#pragma once
// One table of members per saved state, from which both its writer and its reader come: the members in
// the order they are written, each with its JSON name. A state lists its table by specialising
// SavedForm<S> beside its code:
//
//     template <> struct SavedForm<LoaderState> {
//         static constexpr auto members = std::tuple{Member("loaderId", &LoaderState::loaderId), ...};
//     };
//
// A member added to a format later is written only when its condition holds (LaterMember), so texts of
// states that never use it stay as they were.
#include "core/BigNumberJson.h"
#include "core/GameData.h"
#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "economy/BigNumber.h"
#include "economy/UpgradeBlock.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

template <class S> struct SavedForm;

template <class S, class T> struct SavedMember {
    // A literal's view, so its length is known when writing and data() ends with a null for reading.
    std::string_view name;
    T S::*member;
    // Null for the members the format always had; otherwise the member is written only when this holds.
    bool (*writtenIf)(const S&) = nullptr;
};

template <class S, class T, std::size_t N>
constexpr SavedMember<S, T> Member(const char (&name)[N], T S::*member) {
    return {std::string_view(name, N - 1), member, nullptr};
}
template <class S, class T, std::size_t N>
constexpr SavedMember<S, T> LaterMember(const char (&name)[N], T S::*member, bool (*writtenIf)(const S&)) {
    return {std::string_view(name, N - 1), member, writtenIf};
}

// The value kinds a member may have: the writer's own kinds, the big number, and any state with a table
// (written as a nested object).
inline void WriteValue(JsonWriter& writer, int value) {
    writer.Int(value);
}
// Not-a-number and the infinities have no JSON number: the writer would put null, which the reader
// refuses, and the whole record would be lost at the next launch. They are saved as 0 and as the largest
// float of their sign, so that every text the game writes is one it reads back.
inline void WriteValue(JsonWriter& writer, float value) {
    if (std::isnan(value))
        value = 0.0f;
    else if (std::isinf(value))
        value = std::copysign(std::numeric_limits<float>::max(), value);
    writer.Float(value);
}
inline void WriteValue(JsonWriter& writer, bool value) {
    writer.Bool(value);
}
inline void WriteValue(JsonWriter& writer, const std::string& value) {
    writer.String(value);
}
inline void WriteValue(JsonWriter& writer, const Kelvane::Tools::BigNumber& value) {
    Kelvane::Tools::WriteBigNumber(writer, value);
}

inline void ReadValue(const JsonReader& reader, const char* name, int& out) {
    reader.Read(name, out);
}
inline void ReadValue(const JsonReader& reader, const char* name, float& out) {
    reader.Read(name, out);
}
inline void ReadValue(const JsonReader& reader, const char* name, bool& out) {
    reader.Read(name, out);
}
inline void ReadValue(const JsonReader& reader, const char* name, std::string& out) {
    reader.Read(name, out);
}
inline void ReadValue(const JsonReader& reader, const char* name, Kelvane::Tools::BigNumber& out) {
    reader.ReadWith(name, [&](const nlohmann::json& member) { from_json(member, out); });
}

template <class S> void WriteSaved(JsonWriter& writer, const S& state);
template <class S> void ReadSaved(const JsonReader& reader, S& state);

template <class T>
requires requires {
    SavedForm<T>::members;
}
void WriteValue(JsonWriter& writer, const T& value) {
    WriteSaved(writer, value);
}
template <class T>
requires requires {
    SavedForm<T>::members;
}
void ReadValue(const JsonReader& reader, const char* name, T& out) {
    reader.ReadObject(name, [&](const JsonReader& object) { ReadSaved(object, out); });
}

// A list of shared states by position; an empty slot is written as a fresh state so that positions
// (robots are matched by index) survive. Each state is written and read by its own WriteState/ReadState.
template <class S> void WriteValue(JsonWriter& writer, const std::vector<std::shared_ptr<S>>& states) {
    static const S fresh{};
    writer.BeginArray();
    for (const auto& state : states)
        WriteState(writer, state ? *state : fresh);
    writer.EndArray();
}
template <class S>
void ReadValue(const JsonReader& reader, const char* name, std::vector<std::shared_ptr<S>>& out) {
    reader.ReadArray(name, [&](const JsonReader& element) {
        auto state = std::make_shared<S>();
        ReadState(element, *state);
        out.push_back(std::move(state));
    });
}
// A list shared with its owner (the robots'): none is written as an empty list; reading makes a new one.
template <class S>
void WriteValue(JsonWriter& writer, const std::shared_ptr<std::vector<std::shared_ptr<S>>>& states) {
    static const std::vector<std::shared_ptr<S>> none;
    WriteValue(writer, states ? *states : none);
}
template <class S>
void ReadValue(const JsonReader& reader, const char* name,
               std::shared_ptr<std::vector<std::shared_ptr<S>>>& out) {
    auto states = std::make_shared<std::vector<std::shared_ptr<S>>>();
    ReadValue(reader, name, *states);
    out = std::move(states);
}

// The table's members one after the other, as members of an object the caller has opened.
template <class S> void WriteSavedMembers(JsonWriter& writer, const S& state) {
    std::apply(
        [&](const auto&... member) {
            ((member.writtenIf && !member.writtenIf(state)
                  ? void()
                  : WriteValue(writer.Key(member.name), state.*(member.member))),
             ...);
        },
        SavedForm<S>::members);
}

// The state as one JSON object, members in table order.
template <class S> void WriteSaved(JsonWriter& writer, const S& state) {
    writer.BeginObject();
    WriteSavedMembers(writer, state);
    writer.EndObject();
}

// Reads the table's members into `state`. A member the text lacks keeps the state's value; one of the
// wrong kind throws JsonReadError naming it.
template <class S> void ReadSaved(const JsonReader& reader, S& state) {
    std::apply(
        [&](const auto&... member) { (ReadValue(reader, member.name.data(), state.*(member.member)), ...); },
        SavedForm<S>::members);
}

// A record's members go the same way: read into a fresh record (so that members the text lacks take
// the fresh record's values, and a refused text changes nothing), then moved into the record.
template <class R> void GameData::LoadRecord(R& record, const std::string& jsonData) {
    R fresh;
    if (!static_cast<const GameData&>(record).ReadText(jsonData,
                                                       [&](const JsonReader& r) { ReadSaved(r, fresh); }))
        return;
    std::apply(
        [&](const auto&... member) { ((record.*(member.member) = std::move(fresh.*(member.member))), ...); },
        SavedForm<R>::members);
    record.isDefault = false;
}

template <class R> void GameData::WriteRecord(JsonWriter& writer, const R& record) {
    WriteSavedMembers(writer, record);
}

// Nested in the workshop and loader states: {"firstLevel":1,"lastLevel":10,"multipliyer":2.0}.
template <> struct SavedForm<UpgradeBlock> {
    static constexpr auto members = std::tuple{Member("firstLevel", &UpgradeBlock::firstLevel),
                                               Member("lastLevel", &UpgradeBlock::lastLevel),
                                               Member("multipliyer", &UpgradeBlock::multipliyer)};
};
