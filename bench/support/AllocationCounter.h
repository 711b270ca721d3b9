#pragma once

#include <cstdint>

namespace bench {

// Every benchmark program links a replacement of the global operator new that counts calls, so a
// benchmark can report allocations per frame (a steady frame should allocate nothing).
std::uint64_t AllocationCount();

} // namespace bench
