#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Appends compact JSON text to a caller's string, byte for byte what nlohmann's dump() of the same
// values gives (no indent, non-ASCII kept as it is, broken UTF-8 replaced by U+FFFD), without building
// a document first. The caller keeps the string so that its capacity serves the next text too.
//
// The writer writes through a cursor into room it makes at the end of the string, so the string holds
// that room too while the writer lives: the text is complete, and the string its exact length, once the
// writer is gone.
//
// Member names are written as given: they are the writers' own literals, never outside data.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out), at_(out.data() + out.size()), limit_(at_) {}
    ~JsonWriter() { out_.resize(static_cast<std::size_t>(at_ - out_.data())); }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }

    // Starts a member; the next call writes its value.
    JsonWriter& Key(std::string_view name) {
        char* p = KeyStart(name.size());
        std::memcpy(p, name.data(), name.size());
        return KeyEnd(p + name.size());
    }
    // The same for a name of a length known when compiling, which is copied without a call: names are
    // most of what a record writes.
    template <std::size_t Length> JsonWriter& KeyOfLength(const char* name) {
        char* p = KeyStart(Length);
        std::memcpy(p, name, Length);
        return KeyEnd(p + Length);
    }

    void Int(std::int64_t value) {
        // Levels, counts and flags of a record are mostly single digits.
        if (value >= 0 && value <= 9) {
            char* p = Separated(1);
            *p = static_cast<char>('0' + value);
            at_ = p + 1;
            needComma_ = true;
            return;
        }
        LongInt(value);
    }
    void Bool(bool value) {
        char* p = Separated(6);
        if (value) {
            std::memcpy(p, "true", 4);
            at_ = p + 4;
        } else {
            std::memcpy(p, "false", 5);
            at_ = p + 5;
        }
        needComma_ = true;
    }
    void String(std::string_view text);
    // The float's shortest round-trip text ("2.85", "2.0", "1e-45"); null when not finite.
    void Float(float value);

private:
    // Room for `n` more bytes at the cursor.
    char* Room(std::size_t n) {
        if (static_cast<std::size_t>(limit_ - at_) < n)
            Grow(n);
        return at_;
    }
    // Room for a value of up to `n` bytes, after its comma when one is due.
    char* Separated(std::size_t n) {
        char* p = Room(n + 1);
        *p = ',';
        return p + needComma_;
    }
    void Open(char bracket) {
        char* p = Separated(1);
        *p = bracket;
        at_ = p + 1;
        needComma_ = false;
    }
    void Close(char bracket) {
        *Room(1) = bracket;
        ++at_;
        needComma_ = true;
    }
    char* KeyStart(std::size_t length) {
        char* p = Room(length + 4);
        *p = ',';
        p += needComma_;
        *p = '"';
        return p + 1;
    }
    JsonWriter& KeyEnd(char* p) {
        p[0] = '"';
        p[1] = ':';
        at_ = p + 2;
        needComma_ = false;
        return *this;
    }
    void Grow(std::size_t n);
    void LongInt(std::int64_t value);

    std::string& out_;
    char* at_;    // the cursor: the text so far ends here
    char* limit_; // the end of the room made so far (the string's size)
    bool needComma_ = false;
};
