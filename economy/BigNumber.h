#pragma once
#include "economy/NumberOrder.h"

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Kelvane::Tools {

// A format string that ToString does not know, or a text that is not a decimal integer.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BigNumber;

// The two members of a big number's saved form. Each reads as a float or a NumberOrder: the pair read
// from a record (or copied along with a number), or else derived from the integer when it is read, so
// that arithmetic never spends time on it. They live in the number; a copy of one on its own is not
// possible (float v = number.value gives the value).
class BigNumberSavedValue {
public:
    BigNumberSavedValue(const BigNumberSavedValue&) = delete;
    BigNumberSavedValue& operator=(const BigNumberSavedValue&) = delete;
    operator float() const;

private:
    friend class BigNumber;
    friend struct BigNumberValueMember;
    BigNumberSavedValue() = default;
    float held_ = 0.0f;
};

class BigNumberSavedOrder {
public:
    BigNumberSavedOrder(const BigNumberSavedOrder&) = delete;
    BigNumberSavedOrder& operator=(const BigNumberSavedOrder&) = delete;
    operator NumberOrder() const;
    explicit operator std::int32_t() const { return static_cast<std::int32_t>(NumberOrder(*this)); }
    friend bool operator==(const BigNumberSavedOrder& a, NumberOrder b) { return NumberOrder(a) == b; }

private:
    friend class BigNumber;
    friend struct BigNumberOrderMember;
    BigNumberSavedOrder() = default;
    NumberOrder held_ = NumberOrder::Singles;
};

// Each member is the first of its own small base, so a member finds its number by a cast to the base
// and from there down to the number; nothing else derives from these.
struct BigNumberValueMember {
    BigNumberSavedValue value;

protected:
    BigNumberValueMember() = default;
    BigNumberValueMember(const BigNumberValueMember&) = delete;
    BigNumberValueMember& operator=(const BigNumberValueMember&) = delete;
};

struct BigNumberOrderMember {
    BigNumberSavedOrder order;

protected:
    BigNumberOrderMember() = default;
    BigNumberOrderMember(const BigNumberOrderMember&) = delete;
    BigNumberOrderMember& operator=(const BigNumberOrderMember&) = delete;
};

// Every crypto amount, price and income: an arbitrary-precision integer capped at 93 decimal digits,
// with a short saved form (value 1.2, order Millions for 1,234,567).
//
// The integer lives in opaque storage so that this header stays cheap to include; code that needs the
// integer itself includes economy/BigNumberInteger.h. Every value up to the maximum (and well beyond)
// sits in that storage without an allocation.
//
// Copies (construction and assignment) take all members as they are, like any value. CopyOf is the
// explicit copy that derives the saved pair again from the integer.
class BigNumber : public BigNumberValueMember, public BigNumberOrderMember {
public:
    // The arbitrary-precision integer (a boost::multiprecision cpp_int); defined in BigNumberInteger.h.
    struct Integer;

    static constexpr std::string_view FORMAT_FULL = "FULL";
    static constexpr std::string_view FORMAT_XXX_C = "XXX C";
    static constexpr std::string_view FORMAT_XXXC = "XXXC";
    static constexpr std::string_view FORMAT_XXX_XX_C = "XXX.XX C";
    static constexpr std::string_view FORMAT_XXX_XXC = "XXX.XXC";
    static constexpr std::string_view FORMAT_XXX_X_C = "XXX.X C";
    static constexpr std::string_view FORMAT_XXX_XC = "XXX.XC";
    static constexpr std::string_view FORMAT_DYNAMIC_3_C = "DYNAMIC3 C";
    static constexpr std::string_view FORMAT_DYNAMIC_3C = "DYNAMIC3C";
    static constexpr std::string_view FORMAT_DYNAMIC_4_C = "DYNAMIC4 C";
    static constexpr std::string_view FORMAT_DYNAMIC_4C = "DYNAMIC4C";

    // Saved form (members of the bases): `value`, the leading group of digits plus one further digit,
    // and `order`, the number of groups after it.

    // Zero, not yet initialised (the state a record field has before it is read).
    BigNumber() noexcept;
    // Caps an integer above the maximum at the maximum.
    explicit BigNumber(Integer integer);
    explicit BigNumber(int value);
    // Decimal text with an optional sign and surrounding blanks; throws FormatError when it does not parse.
    explicit BigNumber(std::string_view strValue);

    BigNumber(const BigNumber& other);
    BigNumber(BigNumber&& other) noexcept;
    BigNumber& operator=(const BigNumber& other);
    BigNumber& operator=(BigNumber&& other) noexcept;
    ~BigNumber();

    static BigNumber CopyOf(const BigNumber& other);
    // The number a record holding this saved pair reads back as.
    static BigNumber FromSaved(float value, NumberOrder order);
    // The same with the record's exact digits beside the pair: the exact number when its own saved pair
    // is the one given, else (a pair edited by hand, digits that do not parse) the pair's number.
    static BigNumber FromSaved(float value, NumberOrder order, std::string_view exact);
    // True when the saved pair, read back, gives this very number: 1,200,000 or 2,250,000, not 1,234,567.
    bool SavedPairIsExact() const;
    // The saved pair and SavedPairIsExact() together, for a writer: the pair is worked out once.
    struct WrittenPair {
        float value;
        NumberOrder order;
        bool exact;
    };
    WrittenPair PairToWrite() const;

    void Set(const BigNumber& newValue);

    // Serializer hooks: nothing to do before writing; after reading, the integer is rebuilt from
    // value and order, which keep what was read.
    void OnBeforeSerialize() {}
    void OnAfterDeserialize();

    // Computed from the integer, not from the stored pair.
    NumberOrder GetOrder() const;
    float GetValue() const;

    // 10^93 - 1.
    static const BigNumber& GetMax();

    const Integer& bigIntegerValue() const;
    bool isInitialized() const { return initialized_; }

    friend BigNumber operator+(const BigNumber& a, const BigNumber& b);
    friend BigNumber operator-(const BigNumber& a, const BigNumber& b);
    friend BigNumber operator*(const BigNumber& a, const BigNumber& b);
    friend BigNumber operator/(const BigNumber& a, const BigNumber& b);
    friend BigNumber operator+(const BigNumber& a, int b);
    friend BigNumber operator-(const BigNumber& a, int b);
    friend BigNumber operator*(const BigNumber& a, int b);
    friend BigNumber operator/(const BigNumber& a, int b);
    friend BigNumber operator%(const BigNumber& a, int b);
    // Throws std::invalid_argument for a negative (or non-finite) multiplier.
    friend BigNumber operator*(const BigNumber& num, double mul);
    friend BigNumber operator/(const BigNumber& num, float div);

    // In place, with the same results (and clamps) as the operators above, reusing the integer's room.
    BigNumber& operator+=(const BigNumber& other);
    BigNumber& operator-=(const BigNumber& other);
    BigNumber& operator*=(const BigNumber& other);
    BigNumber& operator+=(int other);
    BigNumber& operator-=(int other);
    BigNumber& operator*=(int other);
    BigNumber& operator*=(double mul);

    friend std::strong_ordering operator<=>(const BigNumber& a, const BigNumber& b);
    friend bool operator==(const BigNumber& a, const BigNumber& b);
    friend std::strong_ordering operator<=>(const BigNumber& a, int b);
    friend bool operator==(const BigNumber& a, int b);

    // e^(ln a - ln b).
    static double DivideToDouble(const BigNumber& dividedNumb, const BigNumber& divider);
    static double GetLog10(const BigNumber& number);
    static double GetLog(const BigNumber& number, int baseValue);

    // Uniform over the closed range between the two, in either order, from the system's strong source.
    static BigNumber RandomRange(const BigNumber& num1, const BigNumber& num2);

    // Mixes the saved pair, the integer and the initialised flag; equal under operator== alone does not
    // imply equal hashes when a saved pair carries more digits than the integer's own pair.
    std::int32_t GetHashCode() const;

    // Texts name the order with a short suffix (K, M, B, T, then AA...) instead of its word, the
    // digits cut as before and the suffix right after them: a display preference of the player's.
    static void SetShortSuffixes(bool on);
    static bool shortSuffixes();

    // "XXX.XC".
    std::string ToString() const;
    // One of the FORMAT_ constants, in any letter case; throws FormatError for another format when the
    // number is 1000 or more.
    std::string ToString(std::string_view format) const;
    // FORMAT_FULL's text written into `buffer`, for a non-negative number below 2^64 (nearly every
    // number a save writes, which then builds no string); empty for any other.
    std::string_view ShortFullText(std::array<char, 20>& buffer) const;

private:
    friend class BigNumberSavedValue;
    friend class BigNumberSavedOrder;

    Integer& integer();
    const Integer& integer() const;
    // The pair as held, or derived from the integer when none is held.
    float CurrentValue() const;
    NumberOrder CurrentOrder() const;
    // After the integer was written: initialised, its pair derived from it when next read.
    void MarkWritten();
    // Below zero becomes 0, above the maximum the maximum; then MarkWritten.
    void ClampWritten();
    // Above the maximum becomes the maximum; then MarkWritten.
    void CapWritten();

    // Holds an Integer; size and alignment are checked against the real type in BigNumber.cpp.
    alignas(16) std::byte storage_[64];
    bool initialized_ = false;
    // value.held_ and order.held_ are the pair (read from a record or copied); else derive it.
    bool pairHeld_ = false;
};

} // namespace Kelvane::Tools
