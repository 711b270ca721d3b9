// Big-number operations beside the same work on the bare integer and on an approximate float-pair
// number, at amounts of 13 to 91 digits, to show what the saved pair, the clamping and the formatting
// cost on top of the arithmetic. The bare integer comes twice: boost's own cpp_int, and the integer
// type inside a big number (the same arithmetic with room for every amount in place). After the runs
// a table prints each operation's time as a ratio of the bare integer's (medians of the repetitions,
// CPU time). Every loop lets its operands escape, so that no kind gets its work hoisted out of the
// loop. The allocations counted in each loop, allocs_per_op, are reported beside each time.
#include "bench/support/AllocationCounter.h"
#include "economy/BigNumber.h"
#include "economy/BigNumberInteger.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using Kelvane::Tools::BigInteger;
using Kelvane::Tools::BigNumber;
using Kelvane::Tools::NumberOrder;

namespace {

// An approximate big number of the kind many idle games keep: a mantissa in [1, 10) and a power of
// ten. Exact to about 16 digits, so it is the speed to beat rather than an alternative.
struct FloatPair {
    // Zero is kept as mantissa 0 with exponent 0; other values are brought into [1, 10) by
    // Normalize.
    double mantissa = 0.0;
    int exponent = 0;

    // Reads at most 17 leading digits and counts the rest in the exponent. For 91 digits the
    // exponent starts at 74, and Normalize divides the 17-digit head 16 times, which gives
    // exponent 90.
    static FloatPair FromDigits(std::string_view digits) {
        FloatPair pair;
        const auto head = digits.substr(0, std::min<std::size_t>(digits.size(), 17));
        std::from_chars(head.data(), head.data() + head.size(), pair.mantissa);
        pair.exponent = static_cast<int>(digits.size() - head.size());
        pair.Normalize();
        return pair;
    }

    void Normalize() {
        // Zero has to leave here, since multiplying it by ten would never end the second loop. A
        // negative mantissa would not end it either, so callers must not pass one.
        if (mantissa == 0.0) {
            exponent = 0;
            return;
        }
        while (mantissa >= 10.0) {
            mantissa /= 10.0;
            ++exponent;
        }
        while (mantissa < 1.0) {
            mantissa *= 10.0;
            --exponent;
        }
    }

    // Looks up 10^-exponent for 0 to 17 only; callers check the gap between exponents first. The
    // table is built on the first call, so additions do not pay for std::pow.
    static double NegativePowerOfTen(int exponent) {
        static const auto table = [] {
            std::array<double, 18> powers{};
            for (std::size_t i = 0; i < powers.size(); ++i)
                powers[i] = std::pow(10.0, -static_cast<double>(i));
            return powers;
        }();
        return table[static_cast<std::size_t>(exponent)];
    }

    FloatPair& operator+=(const FloatPair& other) {
        if (other.mantissa == 0.0)
            return *this;
        // Beyond a gap of 17 powers of ten the smaller amount is below what a double can hold
        // beside the larger one, so the larger is kept as it is.
        if (mantissa == 0.0 || other.exponent - exponent > 17)
            return *this = other;
        if (exponent - other.exponent > 17)
            return *this;
        // The smaller operand is scaled to the larger exponent: 9.5e3 + 8e2 gives 9.5 + 0.8 =
        // 10.3, which Normalize turns into 1.03e4.
        if (exponent >= other.exponent) {
            mantissa += other.mantissa * NegativePowerOfTen(exponent - other.exponent);
        } else {
            mantissa = other.mantissa + mantissa * NegativePowerOfTen(other.exponent - exponent);
            exponent = other.exponent;
        }
        Normalize();
        return *this;
    }

    FloatPair& operator-=(const FloatPair& other) {
        FloatPair negated = other;
        negated.mantissa = -negated.mantissa;
        if (exponent >= other.exponent && exponent - other.exponent <= 17)
            mantissa += negated.mantissa * NegativePowerOfTen(exponent - other.exponent);
        // A mantissa at or below zero becomes plain zero, so 2 - 5 gives 0. This also keeps
        // negative values away from Normalize, which would not finish on them.
        if (mantissa <= 0.0)
            *this = FloatPair{};
        else
            Normalize();
        return *this;
    }

    friend FloatPair operator+(FloatPair a, const FloatPair& b) { return a += b; }

    // The factor must not be negative, for the same reason.
    friend FloatPair operator*(FloatPair a, double mul) {
        a.mantissa *= mul;
        a.Normalize();
        return a;
    }

    // "XXX.XC": the leading group, one cut decimal and the order's name.
    std::string ToString() const {
        // Three powers of ten make one order, and the remainder moves the point within the group.
        // For 1.86e13 the order is 4, the head 18.6 and tenths 186, which prints as 18.6 and the
        // name of order 4.
        const int orderIndex = exponent / 3;
        const double head = mantissa * (exponent % 3 == 0 ? 1.0 : exponent % 3 == 1 ? 10.0 : 100.0);
        // The small addition makes up for rounding in the product: 12.999999999999 is cut to 13,
        // not 12.
        const auto tenths = static_cast<std::uint32_t>(head * 10.0 + 1e-9);
        std::string out;
        char digits[12];
        out.append(digits, std::to_chars(digits, digits + sizeof digits, tenths / 10).ptr);
        if (orderIndex > 0 && tenths % 10 != 0) {
            out += '.';
            out += static_cast<char>('0' + tenths % 10);
        }
        out += Kelvane::Tools::NumberOrderName(static_cast<NumberOrder>(orderIndex));
        return out;
    }
};

// The same text from the integer's full decimal text, as the digits-first formatting does it.
std::string DecimalTextFormat(const BigInteger& n) {
    // The thirteen digits 1864297531864 give order (13 - 1) / 3 = 4 and a head of 13 % 3 = 1
    // digit, so the text is 1.8 and the order's name. The number must not be negative, as the sign
    // would count as a digit.
    const std::string digits = n.str();
    const auto length = static_cast<int>(digits.size());
    const int orderIndex = (length - 1) / 3;
    const int headLength = length % 3 == 0 ? 3 : length % 3;
    std::string out = digits.substr(0, static_cast<std::size_t>(headLength));
    // The order is tested first because a number of up to three digits has nothing after its head.
    if (orderIndex > 0 && digits[static_cast<std::size_t>(headLength)] != '0') {
        out += '.';
        out += digits[static_cast<std::size_t>(headLength)];
    }
    out += Kelvane::Tools::NumberOrderName(static_cast<NumberOrder>(orderIndex));
    return out;
}

// Deterministic digits of the given length with a non-zero lead; `offset` gives a second, different
// amount of the same length.
std::string Digits(int length, int offset) {
    // Each step adds 7 modulo 9, so digits run from 1 to 9 and never hit 0: offset 0 repeats
    // 186429753, offset 3 repeats 429753186.
    std::string digits;
    for (int i = 0; i < length; ++i)
        digits += static_cast<char>('1' + (i * 7 + offset) % 9);
    return digits;
}

// Each length is one more than a multiple of three, so the formatted text has a single digit
// before the point, in orders 4, 10, 20 and 30.
constexpr std::array<int, 4> kLengths = {13, 31, 61, 91};

// The three kinds, each with the same operations.
struct BigNumberKind {
    static constexpr const char* name = "BigNumber";
    using Type = BigNumber;
    static Type Make(const std::string& digits) { return BigNumber(std::string_view(digits)); }
    static Type Add(const Type& a, const Type& b) { return a + b; }
    // Taking b off again keeps the accumulator from growing with the number of iterations, which
    // would make later iterations work on longer numbers.
    static void AddThenSubtractInPlace(Type& acc, const Type& b) {
        acc += b;
        acc -= b;
    }
    static Type TimesDouble(const Type& a, double mul) { return a * mul; }
    static std::string Text(const Type& a) { return a.ToString(BigNumber::FORMAT_XXX_XC); }
};

template <class Integer> struct IntegerKind {
    using Type = Integer;
    static Type Make(const std::string& digits) { return Type(digits); }
    static Type Add(const Type& a, const Type& b) { return a + b; }
    static void AddThenSubtractInPlace(Type& acc, const Type& b) {
        acc += b;
        acc -= b;
    }
    // The integer part of the same step: multiply by the hundredths, divide by 100.
    static Type TimesDouble(const Type& a, double mul) {
        return a * static_cast<long long>(std::nearbyint(mul * 100.0)) / 100;
    }
    static std::string Text(const Type& a) { return DecimalTextFormat(BigInteger(a)); }
};
struct CppIntKind : IntegerKind<boost::multiprecision::cpp_int> {
    static constexpr const char* name = "cpp_int";
};
struct InPlaceIntKind : IntegerKind<BigInteger> {
    static constexpr const char* name = "its integer";
};

struct FloatPairKind {
    static constexpr const char* name = "float pair";
    using Type = FloatPair;
    static Type Make(const std::string& digits) { return FloatPair::FromDigits(digits); }
    static Type Add(const Type& a, const Type& b) { return a + b; }
    static void AddThenSubtractInPlace(Type& acc, const Type& b) {
        acc += b;
        acc -= b;
    }
    static Type TimesDouble(const Type& a, double mul) { return a * mul; }
    static std::string Text(const Type& a) { return a.ToString(); }
};

// Call this straight after the loop with the count taken just before it. The right side is
// evaluated before the counter's entry is created, so that entry's own allocation is not counted.
void CountAllocations(benchmark::State& state, std::uint64_t before) {
    state.counters["allocs_per_op"] =
        static_cast<double>(bench::AllocationCount() - before) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

template <class Kind> void Add(benchmark::State& state, int length) {
    // Operands are built before the count is read, so their allocations are not charged to the
    // operation.
    const auto a = Kind::Make(Digits(length, 0)), b = Kind::Make(Digits(length, 3));
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        auto sum = Kind::Add(a, b);
        benchmark::DoNotOptimize(sum);
    }
    CountAllocations(state, before);
}

template <class Kind> void AddInPlace(benchmark::State& state, int length) {
    auto acc = Kind::Make(Digits(length, 0));
    // One digit shorter than the accumulator, so b stays the smaller amount and the subtraction
    // does not run into zero.
    const auto b = Kind::Make(Digits(length - 1, 3));
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(b);
        Kind::AddThenSubtractInPlace(acc, b);
        benchmark::DoNotOptimize(acc);
    }
    CountAllocations(state, before);
}

template <class Kind> void TimesDouble(benchmark::State& state, int length) {
    const auto a = Kind::Make(Digits(length, 0));
    // Not const, and handed to DoNotOptimize in each pass, so the compiler cannot treat the factor
    // as a known 1.07.
    double mul = 1.07;
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(mul);
        auto product = Kind::TimesDouble(a, mul);
        benchmark::DoNotOptimize(product);
    }
    CountAllocations(state, before);
}

template <class Kind> void Text(benchmark::State& state, int length) {
    const auto a = Kind::Make(Digits(length, 0));
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        // The string is destroyed within the pass, so the time covers freeing it as well as
        // building it.
        std::string text = Kind::Text(a);
        benchmark::DoNotOptimize(text);
    }
    CountAllocations(state, before);
}

struct Operation {
    const char* name;
    std::array<void (*)(benchmark::State&, int), 4> runs; // in the order of kKindNames
};

const std::array<Operation, 4> kOperations = {{
    {"a + b", {&Add<BigNumberKind>, &Add<CppIntKind>, &Add<FloatPairKind>, &Add<InPlaceIntKind>}},
    {"a += b, a -= b",
     {&AddInPlace<BigNumberKind>, &AddInPlace<CppIntKind>, &AddInPlace<FloatPairKind>,
      &AddInPlace<InPlaceIntKind>}},
    {"a * 1.07",
     {&TimesDouble<BigNumberKind>, &TimesDouble<CppIntKind>, &TimesDouble<FloatPairKind>,
      &TimesDouble<InPlaceIntKind>}},
    {"XXX.XC text", {&Text<BigNumberKind>, &Text<CppIntKind>, &Text<FloatPairKind>, &Text<InPlaceIntKind>}},
}};

constexpr std::array<const char*, 4> kKindNames = {BigNumberKind::name, CppIntKind::name, FloatPairKind::name,
                                                   InPlaceIntKind::name};

// Serves both as the registered name and as the key for finding the time afterwards, such as "a +
// b | 13 digits | cpp_int". Building it in one place keeps the two equal.
std::string RunName(const Operation& op, int length, std::size_t kind) {
    return std::string(op.name) + " | " + std::to_string(length) + " digits | " + kKindNames[kind];
}

// Keeps each run's CPU time per iteration, and the median when repetitions are asked for.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        // The base class still prints the usual console lines; the loop below only collects times.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // The function name is the registered name without the repetition suffix the library
            // adds to the full name, so it matches RunName.
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[name] = run.GetAdjustedCPUTime();
            else if (run.run_type == Run::RT_Iteration)
                singles_[name] = run.GetAdjustedCPUTime();
        }
    }

    // Prefers the median and falls back to a single run. A benchmark that did not run, for
    // instance because of a filter, gives NaN, and its ratios print as nan.
    double TimeOf(const std::string& name) const {
        if (const auto it = medians_.find(name); it != medians_.end())
            return it->second;
        const auto it = singles_.find(name);
        return it != singles_.end() ? it->second : std::nan("");
    }

private:
    std::map<std::string, double> medians_, singles_;
};

void PrintRatios(const RatioReporter& reporter) {
    std::printf("\nRatios of CPU time (lower is faster)\n%-16s %-24s", "operation", "ratio");
    for (const int length : kLengths)
        std::printf(" %9d", length);
    std::printf("  digits\n");
    const std::array<std::pair<std::size_t, std::size_t>, 5> ratios = {
        {{0, 1}, {0, 3}, {3, 1}, {2, 1}, {0, 2}}};
    for (const Operation& op : kOperations) {
        for (const auto& [top, bottom] : ratios) {
            const std::string label = std::string(kKindNames[top]) + " / " + kKindNames[bottom];
            std::printf("%-16s %-24s", op.name, label.c_str());
            for (const int length : kLengths)
                std::printf(" %9.2f", reporter.TimeOf(RunName(op, length, top)) /
                                          reporter.TimeOf(RunName(op, length, bottom)));
            std::printf("\n");
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    // Four operations, four lengths and three kinds make 48 benchmarks, each repeated five times
    // so that the reporter receives a median.
    for (const Operation& op : kOperations)
        for (const int length : kLengths)
            for (std::size_t kind = 0; kind < kKindNames.size(); ++kind)
                benchmark::RegisterBenchmark(RunName(op, length, kind).c_str(), op.runs[kind], length)
                    ->Repetitions(5)
                    ->ReportAggregatesOnly(true);
    // Removes the flags the library knows from argv, so whatever is left over is an error.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Has to follow the run, which is what fills the reporter's times.
    PrintRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
