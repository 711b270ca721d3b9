#pragma once
#include <cstdint>
#include <functional>
#include <span>

namespace engine {

// Cryptographically strong random bytes from the operating system.
class CryptoRandom {
public:
    using Source = std::function<void(std::span<std::uint8_t>)>;

    // Fills every byte; throws std::runtime_error when the system source fails.
    static void Fill(std::span<std::uint8_t> bytes);

    // Replaces the system source so tests can script the bytes; an empty source restores it.
    static void SetSourceForTesting(Source source);
};

} // namespace engine
