/*
 * Fills a buffer from the test source when one is set, otherwise from getentropy, piece by piece.
 */
#include "engine/CryptoRandom.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>

namespace engine {

namespace {
CryptoRandom::Source& TestSource() {
    // Built on first use and shared by Fill and the setter.
    static CryptoRandom::Source source;
    return source;
}

// getentropy refuses requests above 256 bytes.
constexpr std::size_t kMaxChunk = 256;
} // namespace

void CryptoRandom::Fill(std::span<std::uint8_t> bytes) {
    if (TestSource()) {
        TestSource()(bytes);
        return;
    }
    for (std::size_t done = 0; done < bytes.size();) {
        // A request for 600 bytes is read as 256, 256 and 88; an empty span makes no call.
        const std::size_t chunk = std::min(kMaxChunk, bytes.size() - done);
        if (getentropy(bytes.data() + done, chunk) != 0)
            throw std::runtime_error(std::string("getentropy failed: ") + std::strerror(errno));
        done += chunk;
    }
}

void CryptoRandom::SetSourceForTesting(Source source) {
    TestSource() = std::move(source);
}

} // namespace engine
