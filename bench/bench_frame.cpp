// Frame cost of a scene of 1,000 objects with one updating component each, and whether a
// steady-state frame allocates. Global operator new is replaced to count allocations; the
// count over the timed frames, divided by the frames, is reported as allocs_per_frame
// (it should be 0).
#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/World.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

namespace {
std::atomic<std::uint64_t> gAllocations{0};

void* Allocate(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

// Typical per-frame work: read the frame time, turn the object.
class Spinner : public engine::Component {
public:
    float degreesPerSecond = 90;
    void Update() override {
        angle_ += degreesPerSecond * time().deltaTime;
        transform().SetLocalEulerAngles({0, angle_, 0});
    }

private:
    float angle_ = 0;
};

// The same, plus a routine per object that wakes every frame.
class TickingSpinner : public Spinner {
public:
    int ticks = 0;
    void Start() override { StartRoutine(Tick()); }

private:
    engine::Routine Tick() {
        for (;;) {
            co_await engine::NextFrame{};
            ++ticks;
        }
    }
};

constexpr int kObjects = 1000;
constexpr float kFrame = 1.0f / 60.0f;

template <class C> void Frames(benchmark::State& state) {
    const std::uint64_t atStart = gAllocations.load();
    engine::World world;
    for (int i = 0; i < kObjects; ++i) {
        engine::SceneObject& object = world.CreateObject("Object" + std::to_string(i));
        object.AddComponent<C>();
    }
    for (int i = 0; i < 10; ++i) // warm-up: Start, first routine waits, buffers grown
        world.Step(kFrame);

    const std::uint64_t built = gAllocations.load();
    // Shows that the counter sees allocations at all: building the scene makes thousands.
    state.counters["setup_allocs"] = static_cast<double>(built - atStart);

    // Counted around each frame only, so that the benchmark library's own bookkeeping
    // (which allocates now and then between batches) is not charged to the frame.
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = gAllocations.load(std::memory_order_relaxed);
        world.Step(kFrame);
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
    }

    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["objects"] = kObjects;
}

void BM_Frame1000Updates(benchmark::State& state) {
    Frames<Spinner>(state);
}
void BM_Frame1000UpdatesAndRoutines(benchmark::State& state) {
    Frames<TickingSpinner>(state);
}

} // namespace

BENCHMARK(BM_Frame1000Updates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame1000UpdatesAndRoutines)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
