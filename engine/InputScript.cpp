/*
 * Turns a JSON array of timed pointer events into a list in time order, then replays it into an
 * InputSource. LoadFile reads a whole file and hands its text to Parse, which checks each event
 * against the table of types and throws a LoadError at the first problem it reports. Feed walks
 * the finished list with a cursor that only moves forward, and it relies on the time order that
 * Parse enforces.
 */
#include "engine/InputScript.h"

#include "engine/LoadError.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>
#include <unordered_map>

namespace engine {

namespace {
using Json = nlohmann::json;
using Kind = InputSource::Kind;

// What each event type carries; a wheel's steps are read as pinch spread.
struct TypeInfo {
    Kind kind;
    bool finger;   // takes "finger"
    bool position; // needs "x" and "y"
    bool amount;   // needs "amount"
    // Three wheel steps become 3 * 40 = 120 pixels of spread, while a pinch keeps its pixels.
    float scale;   // of the amount
};

const std::unordered_map<std::string, TypeInfo>& Types() {
    static const std::unordered_map<std::string, TypeInfo> types = {
        {"down", {Kind::FingerDown, true, true, false, 1}},
        {"move", {Kind::FingerMove, true, true, false, 1}},
        {"up", {Kind::FingerUp, true, true, false, 1}},
        {"cancel", {Kind::FingerCancel, true, false, false, 1}},
        {"mouseDown", {Kind::MouseDown, false, true, false, 1}},
        {"mouseMove", {Kind::MouseMove, false, true, false, 1}},
        {"mouseUp", {Kind::MouseUp, false, true, false, 1}},
        {"wheel", {Kind::Pinch, false, true, true, InputSource::kWheelStepPixels}},
        {"pinch", {Kind::Pinch, false, true, true, 1}},
    };
    return types;
}
} // namespace

InputScript InputScript::Parse(const std::string& text, const std::string& fileName) {
    // Every call throws, so the code after a failed check never runs. An empty `where` drops the
    // middle part of the message, for faults of the text as a whole.
    auto fail = [&](const std::string& where, const std::string& problem) -> void {
        throw LoadError(fileName + ": " + (where.empty() ? "" : where + ": ") + problem);
    };
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        fail("", std::string("not valid JSON (") + e.what() + ")");
    }
    if (!root.is_array())
        fail("", "an input script must be a JSON array of events");
    InputScript script;
    double last = 0;
    for (std::size_t i = 0; i < root.size(); ++i) {
        const Json& e = root[i];
        const std::string where = "event " + std::to_string(i);
        if (!e.is_object())
            fail(where, "expected an object");
        // A missing field fails or gives `fallback`, but one that is present must be a finite
        // number even when it is optional: a null "finger" is refused, not read as 0.
        auto number = [&](const char* field, bool required, double fallback) {
            if (!e.contains(field)) {
                if (required)
                    fail(where + ", field '" + field + "'", "missing");
                return fallback;
            }
            const Json& v = e[field];
            if (!v.is_number() || !std::isfinite(v.get<double>()))
                fail(where + ", field '" + field + "'", "expected a number, found " + v.dump());
            return v.get<double>();
        };
        // Asks contains first because operator[] on a const Json must not be given a missing key.
        if (!e.contains("type") || !e["type"].is_string())
            fail(where + ", field 'type'", "expected a string");
        const auto type = Types().find(e["type"].get<std::string>());
        if (type == Types().end())
            fail(where + ", field 'type'", "unknown event type '" + e["type"].get<std::string>() + "'");
        // Refuses fields this type does not take, so that a misspelt or misplaced one is reported
        // and not silently ignored: "amount" on a "down" event fails here.
        for (auto it = e.begin(); it != e.end(); ++it) {
            const std::string& key = it.key();
            const bool known = key == "at" || key == "type" || (key == "finger" && type->second.finger) ||
                               ((key == "x" || key == "y") && type->second.position) ||
                               (key == "amount" && type->second.amount);
            if (!known)
                fail(where + ", field '" + key + "'", "not a field of a '" + type->first + "' event");
        }
        const double at = number("at", true, 0);
        // As `last` starts at 0, a negative first time is refused too. Equal times pass and keep
        // their order in the file.
        if (at < last)
            fail(where + ", field 'at'", "events must be in time order");
        last = at;
        InputSource::Event event{type->second.kind};
        if (type->second.finger) {
            const double finger = number("finger", false, 0);
            // Checked while still a double, because converting a value outside int's range would
            // be undefined. 2.5 fails the floor test.
            if (finger != std::floor(finger) || finger < 0 || finger > 1e6)
                fail(where + ", field 'finger'", "expected a whole number from 0 to 1000000");
            event.fingerId = static_cast<int>(finger);
        }
        if (type->second.position)
            event.position = {static_cast<float>(number("x", true, 0)),
                              static_cast<float>(number("y", true, 0))};
        if (type->second.amount)
            event.amount = static_cast<float>(number("amount", true, 0)) * type->second.scale;
        script.events_.push_back({at, event});
    }
    return script;
}

InputScript InputScript::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw LoadError(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

// With events at 0.5 and 1.0, a call for 0.7 pushes the first and leaves next_ at 1, so a later
// call for 1.0 starts with the second. Stopping at the first event not yet due is enough because
// times never decrease.
void InputScript::Feed(InputSource& source, double time) {
    while (next_ < events_.size() && events_[next_].at <= time)
        source.Push(events_[next_++].event);
}

} // namespace engine
