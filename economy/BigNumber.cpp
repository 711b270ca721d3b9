#include "economy/BigNumber.h"

#include "economy/BigNumberInteger.h"
#include "economy/FloatText.h"
#include "engine/CharConv.h"
#include "engine/CryptoRandom.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <new>
#include <optional>
#include <vector>

namespace Kelvane::Tools {

static_assert(sizeof(BigNumber::Integer) <= 64 && alignof(BigNumber::Integer) <= 16,
              "BigNumber's storage is too small for the integer type on this platform");

namespace mp = boost::multiprecision;

namespace {

constexpr int kMaxDigits = kNumberOrderCount * 3;

const BigInteger& V(const BigNumber& number) {
    return number.bigIntegerValue().value;
}

constexpr std::array<std::uint64_t, 20> kSmallPowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 10;
    return powers;
}();

// 10^0 .. 10^93, so digit counts and leading digits come from comparisons and one division instead of
// a conversion to decimal text.
const std::array<BigInteger, kMaxDigits + 1>& PowersOfTen() {
    static const auto powers = [] {
        std::array<BigInteger, kMaxDigits + 1> table;
        table[0] = 1;
        for (std::size_t i = 1; i < table.size(); ++i)
            table[i] = table[i - 1] * 10;
        return table;
    }();
    return powers;
}

const std::array<double, kMaxDigits + 1>& PowersOfTenAsDouble() {
    static const auto powers = [] {
        std::array<double, kMaxDigits + 1> table{};
        for (std::size_t i = 0; i < table.size(); ++i)
            table[i] = std::pow(10.0, static_cast<double>(i));
        return table;
    }();
    return powers;
}

BigInteger TimesPowerOfTen(const BigInteger& n, int exponent) {
    if (exponent <= kMaxDigits)
        return n * PowersOfTen()[static_cast<std::size_t>(exponent)];
    return n * mp::pow(BigInteger(10), static_cast<unsigned>(exponent));
}

const BigInteger& MaxInteger() {
    static const BigInteger max = PowersOfTen()[kMaxDigits] - 1;
    return max;
}

bool FitsU64(const BigInteger& n, std::uint64_t& out) {
    if (n.sign() < 0 || n > std::numeric_limits<std::uint64_t>::max())
        return false;
    out = static_cast<std::uint64_t>(n);
    return true;
}

int DigitCount(std::uint64_t small) {
    // Digits of 2^(bit_width - 1), then one more when the number reaches the next power of ten.
    const int estimate = static_cast<int>((std::bit_width(small | 1) - 1) * 1233 >> 12) + 1;
    return estimate < static_cast<int>(kSmallPowersOfTen.size()) &&
                   small >= kSmallPowersOfTen[static_cast<std::size_t>(estimate)]
               ? estimate + 1
               : estimate;
}

// Decimal digits of a non-negative integer.
int DigitCount(const BigInteger& magnitude) {
    std::uint64_t small = 0;
    if (FitsU64(magnitude, small))
        return DigitCount(small);
    // 2^bit <= magnitude < 2^(bit+1): the magnitude has as many digits as 2^bit, or one more.
    const unsigned bit = mp::msb(magnitude);
    const int digits = static_cast<int>(bit * 0.30102999566398120) + 1;
    if (digits > kMaxDigits)
        return static_cast<int>(magnitude.str().size()); // only texts parsed without a cap get here
    return magnitude >= PowersOfTen()[static_cast<std::size_t>(digits)] ? digits + 1 : digits;
}

// The magnitude as a double, from its top two limbs: within a few units of 2^-53 of the true value,
// without the careful (and slow) rounding of a full conversion. Only for magnitudes of at most 1000
// bits.
double ApproximateDouble(const BigInteger& magnitude) {
    const auto& backend = magnitude.backend();
    const std::size_t size = backend.size();
    constexpr int limbBits = static_cast<int>(sizeof(mp::limb_type) * 8);
    const double top = static_cast<double>(backend.limbs()[size - 1]);
    if (size == 1)
        return top;
    const double next = static_cast<double>(backend.limbs()[size - 2]);
    return std::ldexp(std::ldexp(top, limbBits) + next, limbBits * static_cast<int>(size - 2));
}

// The first `count` digits of a non-negative integer with `length` digits (count <= length, count <= 5).
std::uint64_t LeadingDigits(const BigInteger& magnitude, int length, int count) {
    const int shift = length - count;
    std::uint64_t small = 0;
    if (FitsU64(magnitude, small))
        return small / kSmallPowersOfTen[static_cast<std::size_t>(shift)];
    if (shift > kMaxDigits)
        return static_cast<std::uint64_t>(BigInteger(magnitude / mp::pow(BigInteger(10), unsigned(shift))));
    // A quotient below 10^5 comes out of double precision with an error below 1e-10; only one that lands
    // that close to a whole number (as round amounts do) needs the exact division.
    const double approx =
        ApproximateDouble(magnitude) / PowersOfTenAsDouble()[static_cast<std::size_t>(shift)];
    const double whole = std::floor(approx);
    const double fraction = approx - whole;
    if (fraction > 1e-9 && fraction < 1.0 - 1e-9)
        return static_cast<std::uint64_t>(whole);
    return static_cast<std::uint64_t>(BigInteger(magnitude / PowersOfTen()[static_cast<std::size_t>(shift)]));
}

struct SavedPair {
    NumberOrder order;
    float value;
};

// The pair of a number below 2^64, and the power of ten its leading digits stand for (1 when the pair
// keeps every digit): the number is exact in its pair when it is a multiple of `scale`.
SavedPair SavedPairOfSmall(std::uint64_t small, std::uint64_t& scale) {
    const int length = DigitCount(small);
    if (length <= 3) {
        scale = 1;
        return {NumberOrder::Singles, static_cast<float>(small)};
    }
    const int count = (length - 1) % 3 + 2;
    scale = kSmallPowersOfTen[static_cast<std::size_t>(length - count)];
    return {static_cast<NumberOrder>((length - 1) / 3), static_cast<float>(small / scale) / 10.0f};
}

// Negative numbers take the pair of their magnitude with a negative value, which the rebuild after
// reading turns back into the same leading digits.
SavedPair SavedPairOf(const BigInteger& n) {
    std::uint64_t small = 0;
    if (FitsU64(n, small)) {
        std::uint64_t scale = 1;
        return SavedPairOfSmall(small, scale);
    }
    const bool negative = n.sign() < 0;
    const BigInteger magnitudeCopy = negative ? BigInteger(-n) : BigInteger();
    const BigInteger& magnitude = negative ? magnitudeCopy : n;
    const int length = DigitCount(magnitude);
    const auto order = static_cast<NumberOrder>((length - 1) / 3);
    float value;
    if (length <= 3) {
        value = static_cast<float>(static_cast<int>(magnitude));
    } else {
        const int count = (length - 1) % 3 + 2;
        value = static_cast<float>(LeadingDigits(magnitude, length, count)) / 10.0f;
    }
    return {order, negative ? -value : value};
}

std::atomic<bool> shortSuffixesOn{false};

constexpr std::string_view kShortSuffixes[] = {"", "K", "M", "B", "T"};

void AppendOrderSuffix(std::string& out, int orderIndex) {
    if (orderIndex == 0)
        return;
    if (shortSuffixesOn.load(std::memory_order_relaxed) && orderIndex < 5) {
        out += kShortSuffixes[orderIndex];
        return;
    }
    const std::string_view name = NumberOrderName(static_cast<NumberOrder>(orderIndex));
    if (name.empty())
        out += std::to_string(orderIndex); // beyond ZZ: only texts parsed without a cap get here
    else
        out += name;
}

// How a format lays out the head, its decimals and the suffix.
enum class Decimals { None, One, Two, Dynamic3, Dynamic4 };

struct Layout {
    Decimals decimals;
    bool spaced;
};

std::optional<Layout> LayoutOf(std::string_view format) {
    if (format == BigNumber::FORMAT_XXX_C)
        return Layout{Decimals::None, true};
    if (format == BigNumber::FORMAT_XXXC)
        return Layout{Decimals::None, false};
    if (format == BigNumber::FORMAT_XXX_X_C)
        return Layout{Decimals::One, true};
    if (format == BigNumber::FORMAT_XXX_XC)
        return Layout{Decimals::One, false};
    if (format == BigNumber::FORMAT_XXX_XX_C)
        return Layout{Decimals::Two, true};
    if (format == BigNumber::FORMAT_XXX_XXC)
        return Layout{Decimals::Two, false};
    if (format == BigNumber::FORMAT_DYNAMIC_3_C)
        return Layout{Decimals::Dynamic3, true};
    if (format == BigNumber::FORMAT_DYNAMIC_3C)
        return Layout{Decimals::Dynamic3, false};
    if (format == BigNumber::FORMAT_DYNAMIC_4_C)
        return Layout{Decimals::Dynamic4, true};
    if (format == BigNumber::FORMAT_DYNAMIC_4C)
        return Layout{Decimals::Dynamic4, false};
    return std::nullopt;
}

// The text of a non-negative integer in an upper-case format.
std::string Formate(const BigInteger& magnitude, std::string_view format) {
    const bool belowThousand = magnitude < 1000;
    if (format == BigNumber::FORMAT_FULL)
        return magnitude.str();
    Layout layout{Decimals::None, true}; // "XXX C"
    if (!format.empty() && !belowThousand) {
        const std::optional<Layout> known = LayoutOf(format);
        if (!known)
            throw FormatError("The '" + std::string(format) + "' format string is not supported.");
        layout = *known;
    }

    const int length = DigitCount(magnitude);
    const int orderIndex = (length - 1) / 3;
    const int headLength = length % 3 == 0 ? 3 : length % 3;
    // The head and the two digits after it as one small integer; a number below 1000 has no tail and
    // only reaches "XXX C", which does not show one.
    const std::uint64_t top = belowThousand ? static_cast<std::uint64_t>(magnitude) * 100
                                            : LeadingDigits(magnitude, length, headLength + 2);
    const auto tail2 = static_cast<unsigned>(top % 100);
    const unsigned tail1 = tail2 / 10;

    int decimals = 0;
    switch (layout.decimals) {
    case Decimals::None:
        break;
    case Decimals::One:
        decimals = 1;
        break;
    case Decimals::Two:
        decimals = 2;
        break;
    case Decimals::Dynamic3:
        decimals = 3 - headLength;
        break;
    case Decimals::Dynamic4:
        decimals = headLength == 3 ? 1 : 2;
        break;
    }

    std::string out;
    char head[8];
    const auto headEnd = std::to_chars(head, head + sizeof head, top / 100).ptr;
    out.append(head, headEnd);
    if (decimals == 1 && tail1 != 0) {
        out += '.';
        out += static_cast<char>('0' + tail1);
    } else if (decimals == 2 && tail2 != 0) {
        out += '.';
        out += static_cast<char>('0' + tail1);
        out += static_cast<char>('0' + tail2 % 10);
    }
    if (layout.spaced && !(shortSuffixesOn.load(std::memory_order_relaxed) && orderIndex > 0))
        out += ' ';
    AppendOrderSuffix(out, orderIndex);
    return out;
}

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A decimal integer with optional blanks around it and an optional sign, or nothing when the text is
// not one. Leading zeros are decimal here, not an octal prefix. Texts of more than `maxDigits` digits
// (leading zeros aside) give nothing as well.
std::optional<BigInteger> TryParseDecimal(std::string_view text,
                                          std::size_t maxDigits = std::numeric_limits<std::size_t>::max()) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    while (text.size() > 1 && text.front() == '0')
        text.remove_prefix(1);
    if (text.size() > maxDigits)
        return std::nullopt;
    BigInteger parsed{std::string(text)};
    if (negative)
        parsed = -parsed;
    return parsed;
}

BigInteger ParseDecimal(std::string_view text) {
    std::optional<BigInteger> parsed = TryParseDecimal(text);
    if (!parsed)
        throw FormatError("The value could not be parsed.");
    return std::move(*parsed);
}

// The integer a saved pair stands for (value = v, order = k): a = v rounded down, b = the fraction's
// thousandths; a × 1000^k when b is 0, else (a × 1000 + b) × 1000^(k - 1).
BigInteger RebuiltFromPair(float value, NumberOrder order) {
    const int k = static_cast<int>(order);
    // Single precision on purpose: the fraction's thousandths come out as the saved float gives them.
    const float whole = std::floor(value);
    const float thousandths = (value - whole) * 1000.0f;
    const int b = static_cast<int>(std::nearbyint(thousandths));
    const BigInteger a(static_cast<double>(whole));
    if (b == 0)
        return TimesPowerOfTen(a, 3 * k);
    if (k >= 1)
        return TimesPowerOfTen(a * 1000 + b, 3 * (k - 1));
    return a; // units have no smaller part to keep
}

double NaturalLog(const BigInteger& n) {
    if (n.sign() < 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (n.is_zero())
        return -std::numeric_limits<double>::infinity();
    const unsigned bits = mp::msb(n) + 1;
    if (bits <= 1000)
        return std::log(n.convert_to<double>());
    const unsigned shift = bits - 64;
    return std::log(static_cast<double>(static_cast<std::uint64_t>(BigInteger(n >> shift)))) +
           static_cast<double>(shift) * std::log(2.0);
}

std::uint32_t FloatHash(float value) {
    if (value == 0.0f)
        value = 0.0f; // -0 and 0 are equal
    if (std::isnan(value))
        value = std::numeric_limits<float>::quiet_NaN();
    return engine::BitCast<std::uint32_t>(value);
}

// Over 32-bit words of the magnitude, lowest first and without zero words at the top, so the hash
// does not depend on the limb width.
std::uint32_t IntegerHash(const BigInteger& n) {
    const auto& backend = n.backend();
    constexpr std::size_t wordsPerLimb = sizeof(mp::limb_type) / sizeof(std::uint32_t);
    const auto word = [&](std::size_t i) {
        return static_cast<std::uint32_t>(backend.limbs()[i / wordsPerLimb] >> (32 * (i % wordsPerLimb)));
    };
    std::size_t count = backend.size() * wordsPerLimb;
    while (count > 0 && word(count - 1) == 0)
        --count;
    std::uint32_t hash = 0;
    for (std::size_t i = 0; i < count; ++i)
        hash = hash * 31u + word(i);
    return n.sign() < 0 ? ~hash : hash;
}

std::strong_ordering ToOrdering(int compared) {
    return compared < 0   ? std::strong_ordering::less
           : compared > 0 ? std::strong_ordering::greater
                          : std::strong_ordering::equal;
}

} // namespace

// ---- storage ----

BigNumber::Integer& BigNumber::integer() {
    return *std::launder(reinterpret_cast<Integer*>(storage_));
}

const BigNumber::Integer& BigNumber::integer() const {
    return *std::launder(reinterpret_cast<const Integer*>(storage_));
}

const BigNumber::Integer& BigNumber::bigIntegerValue() const {
    return integer();
}

BigNumber::BigNumber() noexcept {
    new (storage_) Integer();
}

BigNumber::BigNumber(const BigNumber& other) : initialized_(other.initialized_), pairHeld_(other.pairHeld_) {
    value.held_ = other.value.held_;
    order.held_ = other.order.held_;
    new (storage_) Integer(other.integer());
}

BigNumber::BigNumber(BigNumber&& other) noexcept
    : initialized_(other.initialized_), pairHeld_(other.pairHeld_) {
    value.held_ = other.value.held_;
    order.held_ = other.order.held_;
    new (storage_) Integer(std::move(other.integer()));
}

BigNumber& BigNumber::operator=(const BigNumber& other) {
    Set(other);
    return *this;
}

BigNumber& BigNumber::operator=(BigNumber&& other) noexcept {
    if (this == &other)
        return *this;
    integer().value = std::move(other.integer().value);
    value.held_ = other.value.held_;
    order.held_ = other.order.held_;
    initialized_ = other.initialized_;
    pairHeld_ = other.pairHeld_;
    return *this;
}

BigNumber::~BigNumber() {
    integer().~Integer();
}

// ---- the saved pair ----

BigNumberSavedValue::operator float() const {
    const auto& member = reinterpret_cast<const BigNumberValueMember&>(*this);
    return static_cast<const BigNumber&>(member).CurrentValue();
}

BigNumberSavedOrder::operator NumberOrder() const {
    const auto& member = reinterpret_cast<const BigNumberOrderMember&>(*this);
    return static_cast<const BigNumber&>(member).CurrentOrder();
}

float BigNumber::CurrentValue() const {
    return pairHeld_ ? value.held_ : SavedPairOf(V(*this)).value;
}

NumberOrder BigNumber::CurrentOrder() const {
    return pairHeld_ ? order.held_ : SavedPairOf(V(*this)).order;
}

[[gnu::always_inline]] inline void BigNumber::MarkWritten() {
    initialized_ = true;
    pairHeld_ = false;
}

namespace {
// Told apart by the count of limbs and the top limb first (both integers are normalised), so that only
// an integer sharing the maximum's top limb needs the full comparison.
bool AboveMax(const BigInteger& n) {
    const auto& b = n.backend();
    const auto& max = MaxInteger().backend();
    if (b.sign() || b.size() < max.size())
        return false;
    if (b.size() > max.size())
        return true;
    const mp::limb_type top = b.limbs()[b.size() - 1], maxTop = max.limbs()[max.size() - 1];
    return top != maxTop ? top > maxTop : n > MaxInteger();
}
} // namespace

inline void BigNumber::CapWritten() {
    if (AboveMax(V(*this)))
        integer().value = MaxInteger();
    MarkWritten();
}

inline void BigNumber::ClampWritten() {
    if (V(*this).sign() < 0)
        integer().value = 0;
    CapWritten();
}

// ---- construction ----

BigNumber::BigNumber(Integer integer) {
    new (storage_) Integer(std::move(integer));
    CapWritten();
}

BigNumber::BigNumber(int value) {
    new (storage_) Integer(BigInteger(value));
    MarkWritten();
}

BigNumber::BigNumber(std::string_view strValue) {
    new (storage_) Integer(ParseDecimal(strValue));
    MarkWritten();
}

BigNumber BigNumber::CopyOf(const BigNumber& other) {
    BigNumber copy;
    copy.integer().value = V(other);
    copy.MarkWritten();
    return copy;
}

BigNumber BigNumber::FromSaved(float value, NumberOrder order) {
    BigNumber number;
    number.value.held_ = value;
    number.order.held_ = order;
    number.pairHeld_ = true;
    number.OnAfterDeserialize();
    return number;
}

void BigNumber::Set(const BigNumber& newValue) {
    integer().value = V(newValue);
    value.held_ = newValue.value.held_;
    order.held_ = newValue.order.held_;
    initialized_ = newValue.initialized_;
    pairHeld_ = newValue.pairHeld_;
}

BigNumber BigNumber::FromSaved(float value, NumberOrder order, std::string_view exact) {
    // No number of more digits than the maximum has a pair of a named order.
    if (std::optional<BigInteger> parsed = TryParseDecimal(exact, kMaxDigits)) {
        BigNumber number;
        number.integer().value = std::move(*parsed);
        number.MarkWritten();
        if (number.CurrentValue() == value && number.CurrentOrder() == order)
            return number;
    }
    return FromSaved(value, order);
}

bool BigNumber::SavedPairIsExact() const {
    return PairToWrite().exact;
}

BigNumber::WrittenPair BigNumber::PairToWrite() const {
    std::uint64_t small = 0;
    if (!pairHeld_ && FitsU64(V(*this), small)) {
        // The number the derived pair rebuilds is its leading digits followed by zeros.
        std::uint64_t scale = 1;
        const SavedPair derived = SavedPairOfSmall(small, scale);
        return {derived.value, derived.order, small % scale == 0};
    }
    WrittenPair pair{value.held_, order.held_, false};
    if (!pairHeld_) {
        const SavedPair derived = SavedPairOf(V(*this));
        pair.value = derived.value;
        pair.order = derived.order;
    }
    pair.exact = std::isfinite(pair.value) && static_cast<int>(pair.order) >= 0 &&
                 RebuiltFromPair(pair.value, pair.order) == V(*this);
    return pair;
}

void BigNumber::OnAfterDeserialize() {
    // The pair is what was read; hold it as it is (a number whose pair was never held holds its own).
    const float pairValue = CurrentValue();
    const NumberOrder pairOrder = CurrentOrder();
    if (!std::isfinite(pairValue))
        throw std::invalid_argument("BigNumber: saved value is not a finite number");
    const int k = static_cast<int>(pairOrder);
    if (k < 0)
        throw std::invalid_argument("BigNumber: saved order is negative: " + std::to_string(k));
    integer().value = RebuiltFromPair(pairValue, pairOrder);
    value.held_ = pairValue;
    order.held_ = pairOrder;
    pairHeld_ = true;
    initialized_ = true;
}

NumberOrder BigNumber::GetOrder() const {
    return SavedPairOf(V(*this)).order;
}

float BigNumber::GetValue() const {
    return SavedPairOf(V(*this)).value;
}

const BigNumber& BigNumber::GetMax() {
    static const BigNumber max{Integer(MaxInteger())};
    return max;
}

// ---- operators ----
// Each writes its result straight into the new number's integer (or into this one's for the in-place
// forms), so the only allocation is the integer's own, for results beyond the inline storage.

namespace {
// A non-negative integer of one limb: every amount below 2^64, which is most of them.
[[gnu::always_inline]] inline bool OneLimb(const BigInteger& n, mp::limb_type& out) {
    const auto& backend = n.backend();
    if (backend.size() != 1 || backend.sign())
        return false;
    out = *backend.limbs();
    return true;
}

// `out` is a (or a fresh zero) and ends up one limb, non-negative: the limb is written in place.
[[gnu::always_inline]] inline void SetOneLimb(BigInteger& out, mp::limb_type limb) {
    if (out.backend().size() == 1 && !out.backend().sign())
        *out.backend().limbs() = limb;
    else
        out = limb;
}

// out = a + b where both are one limb and so is the sum; false (and nothing written) otherwise. `out`
// may be a or a fresh zero. The result needs no clamp.
[[gnu::always_inline]] inline bool AddOneLimb(BigInteger& out, const BigInteger& a, const BigInteger& b) {
    mp::limb_type x = 0, y = 0, sum = 0;
    if (!OneLimb(a, x) || !OneLimb(b, y) || __builtin_add_overflow(x, y, &sum))
        return false;
    SetOneLimb(out, sum);
    return true;
}

// out = a - b, or 0 where that is negative (as the clamp would give), where both are one limb; false
// (and nothing written) otherwise.
[[gnu::always_inline]] inline bool SubtractOneLimb(BigInteger& out, const BigInteger& a,
                                                   const BigInteger& b) {
    mp::limb_type x = 0, y = 0;
    if (!OneLimb(a, x) || !OneLimb(b, y))
        return false;
    SetOneLimb(out, x >= y ? x - y : mp::limb_type{0});
    return true;
}

// The product of the double step of `num × mul` written into `out`, which may be `n` itself or a fresh
// zero; capped by the caller.
void MultiplyByDouble(BigInteger& out, const BigInteger& n, double mul) {
    if (mul < 0)
        throw std::invalid_argument("Multiplicator cannot be negative: " + DefaultText(mul));
    if (!std::isfinite(mul))
        throw std::invalid_argument("Multiplicator is not a finite number: " + DefaultText(mul));
    mp::limb_type limb = 0;
    const bool oneLimb = OneLimb(n, limb);
    // Small amounts are multiplied in single precision and rounded up (the float path only where the
    // integer converts to float exactly).
    if (mul < 1000 && (oneLimb ? limb < 100 : n < 100 && n >= -(1 << 24))) {
        const float product = static_cast<float>(static_cast<int>(n)) * static_cast<float>(mul);
        out = static_cast<long long>(std::ceil(product));
        return;
    }
    const double rounded = std::nearbyint(mul * 100.0) / 100.0;
    const double hundredths = std::trunc(rounded * 100.0);
    if (!std::isfinite(hundredths))
        throw std::invalid_argument("Multiplicator is too large: " + DefaultText(mul));
    if (hundredths >= 9.0e18) {
        out = n * BigInteger(hundredths);
        out /= 100;
        return;
    }
    const auto factor = static_cast<mp::limb_type>(hundredths);
    if (oneLimb) {
        // In double-limb arithmetic while the quotient fits one limb again.
        const mp::double_limb_type quotient = static_cast<mp::double_limb_type>(limb) * factor / 100;
        if (quotient <= std::numeric_limits<mp::limb_type>::max()) {
            SetOneLimb(out, static_cast<mp::limb_type>(quotient));
            return;
        }
    }
    if (&out == &n)
        out *= factor;
    else
        out = n * factor;
    out /= 100;
}
} // namespace

BigNumber operator+(const BigNumber& a, const BigNumber& b) {
    BigNumber result;
    if (AddOneLimb(result.integer().value, V(a), V(b))) {
        result.MarkWritten();
        return result;
    }
    result.integer().value = V(a) + V(b);
    result.ClampWritten();
    return result;
}
BigNumber operator-(const BigNumber& a, const BigNumber& b) {
    BigNumber result;
    if (SubtractOneLimb(result.integer().value, V(a), V(b))) {
        result.MarkWritten();
        return result;
    }
    result.integer().value = V(a) - V(b);
    result.ClampWritten();
    return result;
}
BigNumber operator*(const BigNumber& a, const BigNumber& b) {
    BigNumber result;
    result.integer().value = V(a) * V(b);
    result.ClampWritten();
    return result;
}
BigNumber operator/(const BigNumber& a, const BigNumber& b) {
    BigNumber result;
    result.integer().value = V(a) / V(b);
    result.ClampWritten();
    return result;
}
BigNumber operator+(const BigNumber& a, int b) {
    BigNumber result;
    result.integer().value = V(a) + b;
    result.ClampWritten();
    return result;
}
BigNumber operator-(const BigNumber& a, int b) {
    BigNumber result;
    result.integer().value = V(a) - b;
    result.ClampWritten();
    return result;
}
BigNumber operator*(const BigNumber& a, int b) {
    BigNumber result;
    result.integer().value = V(a) * b;
    result.ClampWritten();
    return result;
}
// A zero divisor goes to the integer's own division, for its own error.
BigNumber operator/(const BigNumber& a, int b) {
    BigNumber result;
    if (b == 0)
        result.integer().value = V(a) / BigInteger(0);
    else
        result.integer().value = V(a) / b;
    result.ClampWritten();
    return result;
}
BigNumber operator%(const BigNumber& a, int b) {
    BigNumber result;
    if (b == 0)
        result.integer().value = V(a) % BigInteger(0);
    else
        result.integer().value = V(a) % b;
    result.ClampWritten();
    return result;
}

BigNumber& BigNumber::operator+=(const BigNumber& other) {
    if (AddOneLimb(integer().value, V(*this), V(other))) {
        MarkWritten();
        return *this;
    }
    integer().value += V(other);
    ClampWritten();
    return *this;
}
BigNumber& BigNumber::operator-=(const BigNumber& other) {
    if (SubtractOneLimb(integer().value, V(*this), V(other))) {
        MarkWritten();
        return *this;
    }
    integer().value -= V(other);
    ClampWritten();
    return *this;
}
BigNumber& BigNumber::operator*=(const BigNumber& other) {
    integer().value *= V(other);
    ClampWritten();
    return *this;
}
BigNumber& BigNumber::operator+=(int other) {
    integer().value += other;
    ClampWritten();
    return *this;
}
BigNumber& BigNumber::operator-=(int other) {
    integer().value -= other;
    ClampWritten();
    return *this;
}
BigNumber& BigNumber::operator*=(int other) {
    integer().value *= other;
    ClampWritten();
    return *this;
}

BigNumber operator*(const BigNumber& num, double mul) {
    BigNumber result;
    MultiplyByDouble(result.integer().value, V(num), mul);
    result.CapWritten();
    return result;
}

BigNumber& BigNumber::operator*=(double mul) {
    MultiplyByDouble(integer().value, V(*this), mul);
    CapWritten();
    return *this;
}

BigNumber operator/(const BigNumber& num, float div) {
    if (!std::isfinite(div))
        throw std::invalid_argument("Divider is not a finite number: " + ShortestText(div));
    const float narrowed = static_cast<float>(std::nearbyint(static_cast<double>(div) * 100.0) / 100.0);
    const float hundredths = std::nearbyint(narrowed * 100.0f);
    if (!std::isfinite(hundredths))
        throw std::invalid_argument("Divider is too large: " + ShortestText(div));
    const BigInteger scaled = V(num) * 100;
    BigNumber result;
    if (std::fabs(hundredths) < 9.0e18f && hundredths != 0.0f)
        result.integer().value = scaled / static_cast<long long>(hundredths);
    else
        result.integer().value = scaled / BigInteger(static_cast<double>(hundredths));
    result.CapWritten();
    return result;
}

std::strong_ordering operator<=>(const BigNumber& a, const BigNumber& b) {
    return ToOrdering(V(a).compare(V(b)));
}
bool operator==(const BigNumber& a, const BigNumber& b) {
    return V(a) == V(b);
}
std::strong_ordering operator<=>(const BigNumber& a, int b) {
    return ToOrdering(V(a).compare(b));
}
bool operator==(const BigNumber& a, int b) {
    return V(a) == b;
}

// ---- other operations ----

double BigNumber::DivideToDouble(const BigNumber& dividedNumb, const BigNumber& divider) {
    return std::exp(NaturalLog(V(dividedNumb)) - NaturalLog(V(divider)));
}

double BigNumber::GetLog10(const BigNumber& number) {
    const BigInteger& n = V(number);
    if (n.sign() > 0 && mp::msb(n) < 1000)
        return std::log10(n.convert_to<double>()); // exact for powers of ten
    return NaturalLog(n) / std::log(10.0);
}

double BigNumber::GetLog(const BigNumber& number, int baseValue) {
    if (baseValue == 1 || baseValue <= 0)
        return std::numeric_limits<double>::quiet_NaN();
    return NaturalLog(V(number)) / std::log(static_cast<double>(baseValue));
}

BigNumber BigNumber::RandomRange(const BigNumber& num1, const BigNumber& num2) {
    const bool firstIsLower = V(num1) <= V(num2);
    const BigInteger& lo = firstIsLower ? V(num1) : V(num2);
    const BigInteger& hi = firstIsLower ? V(num2) : V(num1);
    const BigInteger range = hi - lo;

    // Little-endian two's complement in its shortest form: a top byte with the high bit set gets a zero
    // byte above it.
    std::vector<std::uint8_t> bytes;
    if (range.is_zero())
        bytes.push_back(0);
    else
        mp::export_bits(range, std::back_inserter(bytes), 8, false);
    if (bytes.back() & 0x80u)
        bytes.push_back(0);
    const unsigned last = bytes.back();
    const auto mask = static_cast<std::uint8_t>(last == 0 ? 0u : (2u << (std::bit_width(last) - 1)) - 1u);

    BigInteger drawn;
    do {
        engine::CryptoRandom::Fill(bytes);
        bytes.back() &= mask;
        mp::import_bits(drawn, bytes.begin(), bytes.end(), 8, false);
    } while (drawn > range);
    return BigNumber(Integer(BigInteger(lo + drawn)));
}

std::int32_t BigNumber::GetHashCode() const {
    std::uint32_t hash = FloatHash(CurrentValue());
    hash = hash * 397u ^ static_cast<std::uint32_t>(CurrentOrder());
    hash = hash * 397u ^ IntegerHash(V(*this));
    hash = hash * 397u ^ (initialized_ ? 1u : 0u);
    return engine::BitCast<std::int32_t>(hash);
}

void BigNumber::SetShortSuffixes(bool on) {
    shortSuffixesOn.store(on, std::memory_order_relaxed);
}

bool BigNumber::shortSuffixes() {
    return shortSuffixesOn.load(std::memory_order_relaxed);
}

std::string BigNumber::ToString() const {
    return ToString(FORMAT_XXX_XC);
}

std::string_view BigNumber::ShortFullText(std::array<char, 20>& buffer) const {
    std::uint64_t small = 0;
    if (!FitsU64(V(*this), small))
        return {};
    // 2^64 - 1 has 20 digits: it always fits.
    const char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), small).ptr;
    return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

std::string BigNumber::ToString(std::string_view format) const {
    std::string upper(format);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    const BigInteger& n = V(*this);
    if (n.sign() < 0)
        return "-" + Formate(BigInteger(-n), upper);
    return Formate(n, upper);
}

} // namespace Kelvane::Tools
