#pragma once
#include "engine/InputSource.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Timed raw input for the runner and the simulator: a JSON array of events, each
//   {"at": seconds, "type": "down" | "move" | "up" | "cancel" | "mouseDown" | "mouseMove" |
//    "mouseUp" | "wheel" | "pinch", "finger": id, "x": pixels, "y": pixels, "amount": n}
// where "at" is real time since the start, not earlier than the event before it; "finger"
// (default 0) is for finger events, "x"/"y" for all but "cancel", and "amount" is wheel steps
// or pinch spread in pixels. Bad text fails with a LoadError naming the file, the event and the
// field.
class InputScript {
public:
    static InputScript Parse(const std::string& text, const std::string& fileName);
    static InputScript LoadFile(const std::filesystem::path& file);

    // Hands `source` every event due by `time`, each once.
    void Feed(InputSource& source, double time);
    bool finished() const { return next_ >= events_.size(); }
    std::size_t size() const { return events_.size(); }

private:
    struct Timed {
        double at;
        InputSource::Event event;
    };
    std::vector<Timed> events_;
    std::size_t next_ = 0;
};

} // namespace engine
