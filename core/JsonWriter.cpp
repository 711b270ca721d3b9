#include "core/JsonWriter.h"

#include "economy/FloatText.h"

#include <charconv>
#include <cstring>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// Length of the well-formed UTF-8 sequence starting at text[i], or 0 when it is broken; `end` is then
// where reading resumes: after a bad lead byte, or at the first byte that does not continue the
// sequence (it may start a good one itself), or at the end of the text.
std::size_t SequenceLength(std::string_view text, std::size_t i, std::size_t& end) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong
        else if (lead == 0xED)
            high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong
        else if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        end = i + 1;
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= text.size()) {
            end = text.size();
            return 0;
        }
        const auto byte = static_cast<unsigned char>(text[i + k]);
        if (byte < low || byte > high) {
            end = i + k;
            return 0;
        }
        low = 0x80;
        high = 0xBF;
    }
    end = i + length;
    return length;
}

} // namespace

JsonWriter& JsonWriter::Key(std::string_view name) {
    // Written straight into the text's own storage: names are most of what a record writes, and a
    // copy through a buffer of varying length stalls on reading back what was just stored.
    const std::size_t at = out_.size();
    out_.resize(at + name.size() + (needComma_ ? 4 : 3));
    char* p = out_.data() + at;
    if (needComma_)
        *p++ = ',';
    *p++ = '"';
    std::memcpy(p, name.data(), name.size());
    p += name.size();
    p[0] = '"';
    p[1] = ':';
    needComma_ = false;
    return *this;
}

void JsonWriter::Int(std::int64_t value) {
    Separate();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, result.ptr);
    needComma_ = true;
}

void JsonWriter::Bool(bool value) {
    Separate();
    out_ += value ? "true" : "false";
    needComma_ = true;
}

void JsonWriter::Float(float value) {
    Separate();
    Kelvane::Tools::AppendJsonNumber(out_, value);
    needComma_ = true;
}

void JsonWriter::String(std::string_view text) {
    Separate();
    out_ += '"';
    std::size_t plain = 0; // start of the run of bytes copied as they are
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\') {
            ++i;
            continue;
        }
        if (byte >= 0x80) {
            std::size_t end = 0;
            if (SequenceLength(text, i, end) != 0) {
                i = end;
                continue;
            }
            out_.append(text, plain, i - plain);
            out_ += kReplacement;
            i = plain = end;
            continue;
        }
        out_.append(text, plain, i - plain);
        switch (byte) {
        case '"':
            out_ += "\\\"";
            break;
        case '\\':
            out_ += "\\\\";
            break;
        case '\b':
            out_ += "\\b";
            break;
        case '\t':
            out_ += "\\t";
            break;
        case '\n':
            out_ += "\\n";
            break;
        case '\f':
            out_ += "\\f";
            break;
        case '\r':
            out_ += "\\r";
            break;
        default: {
            static constexpr char kHex[] = "0123456789abcdef";
            const char escape[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
            out_.append(escape, sizeof escape);
        }
        }
        plain = ++i;
    }
    out_.append(text, plain, text.size() - plain);
    out_ += '"';
    needComma_ = true;
}
