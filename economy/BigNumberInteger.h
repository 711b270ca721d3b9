#pragma once
// The integer inside a BigNumber, for the few places that compute with it directly. Kept apart from
// BigNumber.h because the multiprecision headers are heavy to compile.
#include "economy/BigNumber.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <type_traits>
#include <utility>

namespace Kelvane::Tools {

using BigInteger = boost::multiprecision::cpp_int;

struct BigNumber::Integer {
    BigInteger value;

    Integer() = default;
    // From an integer or an expression of integers, so that BigNumber(BigNumber::Integer(a * b)) and
    // BigNumber(someCppInt) both work.
    template <class T>
    requires(boost::multiprecision::is_number<std::decay_t<T>>::value ||
             boost::multiprecision::is_number_expression<std::decay_t<T>>::value) Integer(T&& integer)
        : value(std::forward<T>(integer)) {}

    operator const BigInteger&() const noexcept { return value; }
};

} // namespace Kelvane::Tools
