/*
 * Builds the texts of the errors a pool throws when it has no free element, too few of them, or no
 * living template to copy.
 */
#include "economy/PoolMono.h"

namespace Kelvane::Utils::detail {

std::string EmptyPoolMessage(const char* typeName, std::size_t elements) {
    return std::string("The pool of type ") + typeName +
           " is empty. Current elements number is: " + std::to_string(elements);
}

// With 2 elements found and 5 wanted, the text ends in "Only 2/5".
std::string ShortPoolMessage(const char* typeName, std::size_t found, int wanted) {
    return std::string("Pool of type ") + typeName + " doesn't have so much free elements. Only " +
           std::to_string(found) + "/" + std::to_string(wanted);
}

std::string NoTemplateMessage(const char* typeName) {
    return std::string("The pool of type ") + typeName + " has no template left to copy";
}

} // namespace Kelvane::Utils::detail
