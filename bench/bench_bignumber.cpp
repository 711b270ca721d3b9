// Big-number operations beside the same work on the bare integer, to show what the saved pair, the
// clamping and the formatting cost on top of the arithmetic.
#include "economy/BigNumber.h"
#include "economy/BigNumberInteger.h"

#include <benchmark/benchmark.h>

#include <string>

using Kelvane::Tools::BigInteger;
using Kelvane::Tools::BigNumber;

namespace {

// Arg 0: an amount that fits in 64 bits; arg 1: a 60-digit amount.
std::string Digits(std::int64_t size) {
    return size == 0 ? "1234567890123" : std::string(60, '7');
}

void BM_BigNumberAdd(benchmark::State& state) {
    const BigNumber a(Digits(state.range(0))), b(Digits(state.range(0)));
    for (auto _ : state) {
        BigNumber sum = a + b;
        benchmark::DoNotOptimize(sum);
    }
}

void BM_CppIntAdd(benchmark::State& state) {
    const BigInteger a(Digits(state.range(0))), b(Digits(state.range(0)));
    for (auto _ : state) {
        BigInteger sum = a + b;
        benchmark::DoNotOptimize(sum);
    }
}

void BM_BigNumberMulDouble(benchmark::State& state) {
    const BigNumber a(Digits(state.range(0)));
    double mul = 1.07;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mul);
        BigNumber product = a * mul;
        benchmark::DoNotOptimize(product);
    }
}

// The integer part of the same step: multiply by the hundredths, divide by 100.
void BM_CppIntMulHundredths(benchmark::State& state) {
    const BigInteger a(Digits(state.range(0)));
    long long hundredths = 107;
    for (auto _ : state) {
        benchmark::DoNotOptimize(hundredths);
        BigInteger product = a * hundredths / 100;
        benchmark::DoNotOptimize(product);
    }
}

void BM_BigNumberToString(benchmark::State& state) {
    const BigNumber a(Digits(state.range(0)));
    for (auto _ : state) {
        std::string text = a.ToString(BigNumber::FORMAT_XXX_XC);
        benchmark::DoNotOptimize(text);
    }
}

void BM_CppIntToDecimal(benchmark::State& state) {
    const BigInteger a(Digits(state.range(0)));
    for (auto _ : state) {
        std::string text = a.str();
        benchmark::DoNotOptimize(text);
    }
}

} // namespace

BENCHMARK(BM_BigNumberAdd)->Arg(0)->Arg(1);
BENCHMARK(BM_CppIntAdd)->Arg(0)->Arg(1);
BENCHMARK(BM_BigNumberMulDouble)->Arg(0)->Arg(1);
BENCHMARK(BM_CppIntMulHundredths)->Arg(0)->Arg(1);
BENCHMARK(BM_BigNumberToString)->Arg(0)->Arg(1);
BENCHMARK(BM_CppIntToDecimal)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
