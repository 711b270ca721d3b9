#include "core/JsonWriter.h"

#include "economy/FloatText.h"

#include <array>
#include <charconv>
#include <cstdint>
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

// Bytes copied as they are: printable ASCII but the quote and the backslash.
constexpr auto kPlain = [] {
    std::array<bool, 256> plain{};
    for (int byte = 0x20; byte < 0x80; ++byte)
        plain[static_cast<std::size_t>(byte)] = byte != '"' && byte != '\\';
    return plain;
}();

// Whether eight bytes are all copied as they are, tested together: none at 0x80 or above, none below
// 0x20, none a quote or a backslash.
bool AllPlain(const char* bytes) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    const auto hasZero = [](std::uint64_t v) { return ((v - kOnes) & ~v & kHighs) != 0; };
    return (word & kHighs) == 0 && ((word - kOnes * 0x20) & ~word & kHighs) == 0 &&
           !hasZero(word ^ (kOnes * '"')) && !hasZero(word ^ (kOnes * '\\'));
}

} // namespace

void JsonWriter::Grow(std::size_t n) {
    // Within the capacity the string already has, room comes a little at a time (a string reused for a
    // short text does not clear all of a long one's capacity); beyond it, the capacity doubles.
    const auto used = static_cast<std::size_t>(at_ - out_.data());
    std::size_t size = used + (n > 1024 ? n : 1024);
    if (size > out_.capacity() && size < 2 * out_.capacity())
        size = 2 * out_.capacity();
    out_.resize(size);
    at_ = out_.data() + used;
    limit_ = out_.data() + size;
}

void JsonWriter::LongInt(std::int64_t value) {
    char* p = Separated(20);
    at_ = std::to_chars(p, p + 20, value).ptr;
    needComma_ = true;
}

void JsonWriter::Float(float value) {
    char* p = Separated(Kelvane::Tools::kJsonNumberRoom);
    at_ = Kelvane::Tools::WriteJsonNumber(p, value);
    needComma_ = true;
}

void JsonWriter::String(std::string_view text) {
    // Each byte becomes at most six (a \u escape); the quotes take two more.
    char* p = Separated(6 * text.size() + 2);
    *p++ = '"';
    std::size_t plain = 0; // start of the run of bytes copied as they are
    std::size_t i = 0;
    const auto copyPlain = [&](std::size_t until) {
        std::memcpy(p, text.data() + plain, until - plain);
        p += until - plain;
    };
    while (i < text.size()) {
        while (i + 8 <= text.size() && AllPlain(text.data() + i))
            i += 8;
        if (i == text.size())
            break;
        const auto byte = static_cast<unsigned char>(text[i]);
        if (kPlain[byte]) {
            ++i;
            continue;
        }
        if (byte >= 0x80) {
            std::size_t end = 0;
            if (SequenceLength(text, i, end) != 0) {
                i = end;
                continue;
            }
            copyPlain(i);
            std::memcpy(p, kReplacement.data(), kReplacement.size());
            p += kReplacement.size();
            i = plain = end;
            continue;
        }
        copyPlain(i);
        *p++ = '\\';
        switch (byte) {
        case '"':
            *p++ = '"';
            break;
        case '\\':
            *p++ = '\\';
            break;
        case '\b':
            *p++ = 'b';
            break;
        case '\t':
            *p++ = 't';
            break;
        case '\n':
            *p++ = 'n';
            break;
        case '\f':
            *p++ = 'f';
            break;
        case '\r':
            *p++ = 'r';
            break;
        default: {
            static constexpr char kHex[] = "0123456789abcdef";
            const char escape[] = {'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
            std::memcpy(p, escape, sizeof escape);
            p += sizeof escape;
        }
        }
        plain = ++i;
    }
    copyPlain(text.size());
    *p++ = '"';
    at_ = p;
    needComma_ = true;
}
