#pragma once
// The integer inside a BigNumber, for the few places that compute with it directly. Kept apart from
// BigNumber.h because the multiprecision headers are heavy to compile.
#include "economy/BigNumber.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <memory>
#include <type_traits>
#include <utility>

namespace Kelvane::Tools {

// An arbitrary-precision integer that keeps up to 384 bits in place: every amount (at most 93 digits,
// 309 bits) and the sums and small products on the way to its clamp, without an allocation; longer
// ones (a product of two large amounts, a text of more digits) go to the heap as cpp_int's do.
using BigInteger = boost::multiprecision::number<boost::multiprecision::cpp_int_backend<
    384, 0, boost::multiprecision::signed_magnitude, boost::multiprecision::unchecked,
    std::allocator<boost::multiprecision::limb_type>>>;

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
