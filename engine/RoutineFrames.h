#pragma once
#include <cstddef>

// GCC names the address sanitizer with a macro, clang with a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define IDLE_ROUTINE_FRAMES_POOLED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define IDLE_ROUTINE_FRAMES_POOLED 0
#endif
#endif
#ifndef IDLE_ROUTINE_FRAMES_POOLED
#define IDLE_ROUTINE_FRAMES_POOLED 1
#endif

namespace engine {

// Where routines' coroutine frames live. A routine started every few frames (a pop-up's rise, a
// hold's repeat) would otherwise cost an allocation each time: a frame given back is kept in a list
// of its size class and handed to the next routine of that class. Sizes above the largest class, and
// every size in a build with the address sanitizer (so that it still sees a frame used after its
// end), go to the global allocator. Like the rest of the runtime, it is used from one thread.
class RoutineFrames {
public:
    static void* Allocate(std::size_t size);
    static void Release(void* frame, std::size_t size) noexcept;

    // Frames of this many bytes or fewer are kept, in classes of kGranule bytes.
    static constexpr std::size_t kGranule = 64;
    static constexpr std::size_t kLargest = 4096;
    static constexpr bool kPooled = IDLE_ROUTINE_FRAMES_POOLED != 0;
};

} // namespace engine
