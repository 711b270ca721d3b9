#pragma once
#include "engine/Event.h"

#include <functional>
#include <stdexcept>
#include <string>

class JsonReader;
class JsonWriter;

// Stored text that is not a record of the expected shape. The message names the key and the member.
class GameDataFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One saved record: a JSON object under its own key of the preference store.
class GameData {
public:
    GameData() = default;
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;
    virtual ~GameData() = default;

    // True while the record holds defaults that were never loaded from storage (for the records that
    // set it at all).
    bool isDefault = false;

    // Raised by the record's save operations; the save store writes every record before it returns.
    engine::Event<> OnGameDataChanged;

    virtual std::string dataKey() const = 0;
    // Empty text keeps the defaults. Otherwise the text's members replace the record's and isDefault
    // becomes false (whatever the text says). Throws GameDataFormatError, leaving the record untouched,
    // when the text is not JSON or a member has the wrong kind.
    virtual void LoadFromJson(const std::string& jsonData) = 0;
    // The whole record, isDefault first, then the members in declaration order.
    std::string ToJson() const;
    // The same text appended to `out`, so that a caller's buffer can serve every save.
    void AppendJson(std::string& out) const;

protected:
    virtual void WriteMembers(JsonWriter& writer) const = 0;
    // Parses non-empty text and hands the top-level object to `read`; false for empty text.
    bool ReadText(const std::string& jsonData, const std::function<void(const JsonReader&)>& read) const;
    void RaiseChanged() { OnGameDataChanged.Raise(); }

    // LoadFromJson and WriteMembers of a record whose members are listed in its SavedForm<R> table
    // (core/SavedMembers.h, which defines them).
    template <class R> static void LoadRecord(R& record, const std::string& jsonData);
    template <class R> static void WriteRecord(JsonWriter& writer, const R& record);
};
