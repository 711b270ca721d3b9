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
#include "economy/FloatText.h"
#include "economy/UpgradeBlock.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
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

inline void ReadValue(const JsonReader& reader, const char* name, bool required, int& out) {
    reader.Read(name, out, required);
}
inline void ReadValue(const JsonReader& reader, const char* name, bool required, float& out) {
    reader.Read(name, out, required);
}
inline void ReadValue(const JsonReader& reader, const char* name, bool required, bool& out) {
    reader.Read(name, out, required);
}
inline void ReadValue(const JsonReader& reader, const char* name, bool required, std::string& out) {
    reader.Read(name, out, required);
}
inline void ReadValue(const JsonReader& reader, const char* name, bool required,
                      Kelvane::Tools::BigNumber& out) {
    reader.ReadWith(name, required, [&](const nlohmann::json& member) {
        from_json(member, out);
        // Read as far as it goes (digits of the wrong kind leave the pair's meaning), but what the next
        // save would drop is a fault.
        for (auto it = member.begin(); it != member.end(); ++it) {
            if (it.key() == "exact" && !it->is_string())
                throw std::runtime_error(std::string("BigNumber: member 'exact' must be a text, not ") +
                                         it->type_name());
            if (it.key() != "value" && it.key() != "order" && it.key() != "exact")
                throw std::runtime_error("BigNumber: '" + it.key() + "' is not one of its members");
        }
    });
}

template <class S> void WriteSaved(JsonWriter& writer, const S& state);
template <class S> bool ReadSaved(const JsonReader& reader, S& state);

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
void ReadValue(const JsonReader& reader, const char* name, bool required, T& out) {
    reader.ReadObject(name, required, [&](const JsonReader& object) { ReadSaved(object, out); });
}

// A list of shared states by position; an empty slot is written as a fresh state so that positions
// (robots are matched by index) survive. Each state is written and read by its own WriteState/ReadState;
// a state that its rules refuse (ReadState is false) is left out, and the report says so.
template <class S> void WriteValue(JsonWriter& writer, const std::vector<std::shared_ptr<S>>& states) {
    static const S fresh{};
    writer.BeginArray();
    for (const auto& state : states)
        WriteState(writer, state ? *state : fresh);
    writer.EndArray();
}
template <class S>
void ReadValue(const JsonReader& reader, const char* name, bool required,
               std::vector<std::shared_ptr<S>>& out) {
    SeenIds seen;
    reader.ReadArray(name, required, [&](const JsonReader& element) {
        auto state = std::make_shared<S>();
        if (ReadState(element, *state, seen))
            out.push_back(std::move(state));
        else
            element.report().refusedState = true;
    });
}
// A list shared with its owner (the robots'): none is written as an empty list; reading makes a new one.
template <class S>
void WriteValue(JsonWriter& writer, const std::shared_ptr<std::vector<std::shared_ptr<S>>>& states) {
    static const std::vector<std::shared_ptr<S>> none;
    WriteValue(writer, states ? *states : none);
}
template <class S>
void ReadValue(const JsonReader& reader, const char* name, bool required,
               std::shared_ptr<std::vector<std::shared_ptr<S>>>& out) {
    auto states = std::make_shared<std::vector<std::shared_ptr<S>>>();
    ReadValue(reader, name, required, *states);
    out = std::move(states);
}

// Member I of the table, unless it is a later member whose condition does not hold. The name is taken
// from the table when compiling, so that it is copied with its length known.
template <class S, std::size_t I> void WriteSavedMember(JsonWriter& writer, const S& state) {
    constexpr auto member = std::get<I>(SavedForm<S>::members);
    if (member.writtenIf && !member.writtenIf(state))
        return;
    WriteValue(writer.KeyOfLength<member.name.size()>(member.name.data()), state.*(member.member));
}

// The table's members one after the other, as members of an object the caller has opened.
template <class S> void WriteSavedMembers(JsonWriter& writer, const S& state) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (WriteSavedMember<S, I>(writer, state), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<decltype(SavedForm<S>::members)>>{});
}

// The state as one JSON object, members in table order.
template <class S> void WriteSaved(JsonWriter& writer, const S& state) {
    writer.BeginObject();
    WriteSavedMembers(writer, state);
    writer.EndObject();
}

// Reads the table's members into `state`: a member the text lacks or holds in the wrong kind keeps the
// state's value and is a fault of the report, unless it is a later member, which may be absent; so is a
// member the table does not have, which the next save would otherwise drop without a word.
template <class S> void ReadSavedMembers(const JsonReader& reader, S& state) {
    std::apply(
        [&](const auto&... member) {
            (ReadValue(reader, member.name.data(), member.writtenIf == nullptr, state.*(member.member)), ...);
            const std::string_view names[] = {member.name...};
            reader.RefuseOthers(names);
        },
        SavedForm<S>::members);
}

// ReadSavedMembers, then the state's own rules for impossible values, when its table has them:
//
//     static bool Mend(S& state, const JsonReader& reader);
//
// which mends what it can, adds one line to reader.report().mends for each value it changed, and returns
// false to refuse the whole state (a list then leaves it out). False when the state is refused.
template <class S> bool ReadSaved(const JsonReader& reader, S& state) {
    ReadSavedMembers(reader, state);
    if constexpr (requires { SavedForm<S>::Mend(state, reader); })
        return SavedForm<S>::Mend(state, reader);
    else
        return true;
}

// A state of a list whose states are looked up by an id (`kind` names one in lines: "workshop"): a
// state whose id could not be read matches no owner, and a second state with an id already taken would
// never be looked up (the first one wins), so both are refused. Then the state's rules run; its id counts
// as taken once the state is kept.
template <class S>
bool ReadKeyedState(const JsonReader& reader, S& state, SeenIds& seen, const char* kind, const char* idName,
                    std::string S::*id) {
    ReadSavedMembers(reader, state);
    JsonReadReport& report = reader.report();
    const std::string& value = state.*id;
    if (!reader.HoldsString(idName)) {
        report.mends.push_back(std::string(kind) + " at " + reader.path() + ": " + idName +
                               " is missing or not a text, so the state is refused");
        return false;
    }
    if (seen.ids.contains(value)) {
        report.mends.push_back(std::string(kind) + " '" + value + "' at " + reader.path() + ": " + idName +
                               " is already held by an earlier state, so this one is refused");
        return false;
    }
    if (!SavedForm<S>::Mend(state, reader))
        return false;
    seen.ids.insert(value);
    return true;
}

// The rules' pieces. `who` names the state ("workshop 'ws_a'") or is empty for a record's own member.
// Each rule that fires adds its one line to the report.
inline void NoteMend(JsonReadReport& report, const std::string& who, const char* member,
                     const std::string& was, const std::string& outcome) {
    report.mends.push_back((who.empty() ? std::string() : who + ": ") + member + " " + was + " " + outcome);
}
// A count below 0 becomes 0.
inline void CountNotNegative(JsonReadReport& report, const std::string& who, const char* member, int& count) {
    if (count >= 0)
        return;
    NoteMend(report, who, member, std::to_string(count), "is negative, so it is taken as 0");
    count = 0;
}
// A level below the first one any owner starts at becomes that level.
inline void LevelAtLeast(JsonReadReport& report, const std::string& who, const char* member, int& level,
                         int first) {
    if (level >= first)
        return;
    NoteMend(report, who, member, std::to_string(level),
             "is below the first level " + std::to_string(first) + ", so it is taken as " +
                 std::to_string(first));
    level = first;
}
// A float below 0 becomes 0 (-0 is kept: it is not below 0).
inline void FloatNotNegative(JsonReadReport& report, const std::string& who, const char* member,
                             float& value) {
    if (!(value < 0))
        return;
    NoteMend(report, who, member, Kelvane::Tools::ShortestText(value), "is negative, so it is taken as 0");
    value = 0;
}
// A count above what holds it becomes that much ("cargoAmount 7 is above the capacity 1").
inline void CountAtMost(JsonReadReport& report, const std::string& who, const char* member, int& count,
                        int top, const char* what) {
    if (count <= top)
        return;
    NoteMend(report, who, member, std::to_string(count),
             std::string("is above the ") + what + " " + std::to_string(top) + ", so it is taken as " +
                 std::to_string(top));
    count = top;
}
// An amount of crypto below 0 (no payment or price makes one) becomes 0.
inline void AmountNotNegative(JsonReadReport& report, const std::string& who, const char* member,
                              Kelvane::Tools::BigNumber& amount) {
    if (!(amount < 0))
        return;
    NoteMend(report, who, member, amount.ToString(Kelvane::Tools::BigNumber::FORMAT_FULL),
             "is negative, so it is taken as 0");
    amount = Kelvane::Tools::BigNumber(0);
}
// A time or a speed that is not above 0 (the owner would divide by it or never move): the state is
// refused, and its owner starts afresh from its configuration. False when refused.
inline bool AboveZero(JsonReadReport& report, const std::string& who, const char* member, float value) {
    if (value > 0)
        return true;
    NoteMend(report, who, member, Kelvane::Tools::ShortestText(value),
             "is not above 0, so the state is refused and starts afresh");
    return false;
}

// A record's members go the same way: read into a fresh record (so that members the text lacks take
// the fresh record's values), then moved into the record.
template <class R> void GameData::ReadRecord(R& record, const JsonReader& reader) {
    R fresh;
    ReadSaved(reader, fresh);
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
