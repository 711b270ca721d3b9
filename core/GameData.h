#pragma once
#include "core/JsonReader.h"
#include "engine/Event.h"

#include <cstddef>
#include <stdexcept>
#include <string>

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

    // Raised by the record's save operations; the save store writes the change at the end of a frame, at the
    // game manager's save pace.
    engine::Event<> OnGameDataChanged;

    virtual std::string dataKey() const = 0;

    // The most states the record's list may hold (0 for a record without a list): more than play can
    // ever make, with a wide margin (each record says how it is derived). A stored list beyond it is not
    // read at all: the reading stops at the first state past the cap, so a huge text never becomes that
    // many states, and the record keeps its defaults.
    virtual std::size_t maxStates() const { return 0; }

    // What reading one stored text came to.
    struct Reading {
        // The text is not a JSON object, so nothing of it was taken and the record is as it was; the
        // reason is the first fault.
        bool unreadable = false;
        // Faults and mends, each line starting with the record's key.
        JsonReadReport report;
    };
    // Empty text keeps the defaults, and so does a list longer than maxStates() (unreadable). Otherwise the
    // text's members replace the record's and isDefault becomes false (whatever the text says), as far as
    // they can be read: a member that is missing (a later, optional one aside) or of the wrong kind keeps the
    // fresh record's value and is a fault, and the states' rules mend or refuse impossible values. Text that
    // is not a JSON object changes nothing.
    Reading Read(const std::string& jsonData);
    // Read, then throws GameDataFormatError naming the key and the first fault when there was one.
    void LoadFromJson(const std::string& jsonData);
    // The whole record, isDefault first, then the members in declaration order.
    std::string ToJson() const;
    // The same text appended to `out`, so that a caller's buffer can serve every save.
    void AppendJson(std::string& out) const;

protected:
    virtual void WriteMembers(JsonWriter& writer) const = 0;
    // Takes the members of the text's top-level object.
    virtual void ReadMembers(const JsonReader& reader) = 0;
    void RaiseChanged() { OnGameDataChanged.Raise(); }

    // ReadMembers and WriteMembers of a record whose members are listed in its SavedForm<R> table
    // (core/SavedMembers.h, which defines them).
    template <class R> static void ReadRecord(R& record, const JsonReader& reader);
    template <class R> static void WriteRecord(JsonWriter& writer, const R& record);
};
