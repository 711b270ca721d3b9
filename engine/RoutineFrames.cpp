#include "engine/RoutineFrames.h"

#include <array>
#include <new>

namespace engine {

namespace {

struct FreeFrame {
    FreeFrame* next;
};

constexpr std::size_t kClasses = RoutineFrames::kLargest / RoutineFrames::kGranule;

// The head of each class's list of frames given back; a frame's first bytes link it to the next.
// Plain pointers, so nothing is torn down at exit before a world that still gives frames back.
std::array<FreeFrame*, kClasses>& Heads() {
    static std::array<FreeFrame*, kClasses> heads{};
    return heads;
}

// The class of a size: 1..64 bytes is class 0, 65..128 class 1, and so on.
std::size_t ClassOf(std::size_t size) {
    return (size - 1) / RoutineFrames::kGranule;
}

} // namespace

void* RoutineFrames::Allocate(std::size_t size) {
    if (!kPooled || size == 0 || size > kLargest)
        return ::operator new(size);
    const std::size_t c = ClassOf(size);
    FreeFrame*& head = Heads()[c];
    if (FreeFrame* frame = head) {
        head = frame->next;
        return frame;
    }
    // The whole class's size, so that any frame of the class can reuse the block.
    return ::operator new((c + 1) * kGranule);
}

void RoutineFrames::Release(void* frame, std::size_t size) noexcept {
    if (!frame)
        return;
    if (!kPooled || size == 0 || size > kLargest) {
        ::operator delete(frame);
        return;
    }
    FreeFrame*& head = Heads()[ClassOf(size)];
    head = new (frame) FreeFrame{head};
}

} // namespace engine
