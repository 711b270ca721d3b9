#pragma once
#include <cstddef>

namespace engine {

// What one scene or asset load may hold: far beyond any real content, small enough for a phone's
// memory and stack. Beyond them the load is refused with the one message, never attempted.
struct LoadLimits {
    static constexpr std::size_t kMaxFileBytes = 16u << 20;
    // Nesting of the JSON text itself (objects and arrays).
    static constexpr int kMaxJsonDepth = 256;
    // Nesting of scene objects through "children".
    static constexpr int kMaxObjectDepth = 64;
    // Objects one load creates: the file's own (templates included) and those its pools plan to copy.
    static constexpr std::size_t kMaxObjects = 100000;
    static constexpr std::size_t kMaxComponentsPerObject = 256;
    // Items of one array field.
    static constexpr std::size_t kMaxArrayItems = 100000;
};

} // namespace engine
