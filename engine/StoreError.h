#pragma once

#include <stdexcept>

namespace engine {

// A preference store could not be opened, read or written. The message names the file and the reason.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace engine
