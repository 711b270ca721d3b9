#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Appends compact JSON text to a caller's string, byte for byte what nlohmann's dump() of the same
// values gives (no indent, non-ASCII kept as it is, broken UTF-8 replaced by U+FFFD), without building
// a document first. The caller keeps the string so that its capacity serves the next text too.
//
// Member names are written as given: they are the writers' own literals, never outside data.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }

    // Starts a member; the next call writes its value.
    JsonWriter& Key(std::string_view name);

    void Int(std::int64_t value);
    void Bool(bool value);
    void String(std::string_view text);
    // The float's shortest round-trip text ("2.85", "2.0", "1e-45"); null when not finite.
    void Float(float value);

private:
    void Separate() {
        if (needComma_)
            out_ += ',';
    }
    void Open(char bracket) {
        Separate();
        out_ += bracket;
        needComma_ = false;
    }
    void Close(char bracket) {
        out_ += bracket;
        needComma_ = true;
    }

    std::string& out_;
    bool needComma_ = false;
};
