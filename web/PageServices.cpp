/*
 * Bridges the game to the browser. The EM_JS functions run as JavaScript in the page, and the
 * functions and classes of the page namespace wrap them with C++ types. Strings go out as pointers
 * that the script decodes during the call, so temporaries will do. Only a storage read hands
 * memory back, and its wrapper frees it.
 */
#include "web/PageServices.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

// clang-format off
EM_JS(char*, idle_storage_read, (const char* key), {
    var value = null;
    try {
        // Reaching localStorage can itself throw where the browser forbids it; value then stays
        // null, which reads as an absent item.
        value = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
        console.error("local storage cannot be read: " + e);
    }
    if (value === null)
        return 0;
    var size = lengthBytesUTF8(value) + 1;
    var text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});

EM_JS(int, idle_storage_write, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        // setItem throws when it fails, so getting here means the item was stored.
        return 1;
    } catch (e) {
        console.error("local storage refused a write: " + e);
        return 0;
    }
});

// The page's clock; a test moves it by setting window.idleClockOffsetMs (before the page loads, with
// an init script, for a launch; at any time for a return to the tab).
EM_JS(double, idle_wall_clock, (), {
    return Date.now() + (Number(window.idleClockOffsetMs) || 0);
});

// A missing parameter becomes 0 and a word becomes NaN, and both give 1. 2.7 gives 2, while 25
// gives 1 rather than being cut to 20.
EM_JS(int, idle_scene_copies, (), {
    var copies = Number(new URLSearchParams(window.location.search).get("copies"));
    return copies >= 1 && copies <= 20 ? Math.floor(copies) : 1;
});

EM_JS(void, idle_open_tab, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});

// Does nothing on a page that has not defined the dialog.
EM_JS(void, idle_open_save_dialog, (), {
    if (window.Idle && window.Idle.openSaveDialog) window.Idle.openSaveDialog();
});

// The numbers must agree with the values of engine::LogLevel, which ConsoleLogSink casts to int.
EM_JS(void, idle_console, (int level, const char* message), {
    var text = UTF8ToString(message);
    if (level == 2) console.error(text);
    else if (level == 1) console.warn(text);
    else console.log(text);
});

// JSON.parse throws on malformed text, so the parameters must arrive as valid JSON.
EM_JS(void, idle_analytics, (const char* name, const char* parameters), {
    console.info("analytics", UTF8ToString(name), JSON.parse(UTF8ToString(parameters)));
});

// The id travels as a double, which holds whole numbers exactly up to 2^53.
EM_JS(void, idle_audio_play, (double id, const char* clip, double seconds, int loop, double volume), {
    if (window.IdleAudio) window.IdleAudio.play(id, UTF8ToString(clip), seconds, !!loop, volume);
});

EM_JS(void, idle_audio_stop, (double id), {
    if (window.IdleAudio) window.IdleAudio.stop(id);
});
// clang-format on

namespace page {

std::int64_t WallClockMilliseconds() {
    return static_cast<std::int64_t>(idle_wall_clock());
}

int SceneCopies() {
    return idle_scene_copies();
}

std::optional<std::string> ReadStorage(const std::string& key) {
    char* text = idle_storage_read(key.c_str());
    if (!text)
        return std::nullopt;
    // Copied before the script's buffer is freed. An empty item still has its terminator, so it
    // comes back as an empty string and not as nullopt.
    std::string value(text);
    std::free(text);
    return value;
}

bool WriteStorage(const std::string& key, const std::string& value) {
    return idle_storage_write(key.c_str(), value.c_str()) != 0;
}

void OpenSaveDialog() {
    idle_open_save_dialog();
}

void OpenTab(const std::string& url) {
    idle_open_tab(url.c_str());
}

void ConsoleLogSink::Write(engine::LogLevel level, std::string_view message, const engine::Object*) {
    // A string_view need not end in a zero byte, which the script relies on to find the end.
    const std::string line(message);
    idle_console(static_cast<int>(level), line.c_str());
}

void ConsoleAnalyticsClient::SendEvent(const std::string& name,
                                       const engine::AnalyticsParameters& parameters) {
    // The ordered object keeps the parameters in the order they are iterated. The replace handler
    // below swaps invalid UTF-8 for a replacement character, where the default would throw.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parameters)
        object[key] = value;
    idle_analytics(name.c_str(),
                   object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
}

void PageAudioOutput::Play(const engine::AudioVoice& voice) {
    if (voice.clip.empty())
        return;
    idle_audio_play(static_cast<double>(voice.id), voice.clip.c_str(), voice.length, voice.loop ? 1 : 0,
                    voice.volume);
}

void PageAudioOutput::Stop(const engine::AudioVoice& voice) {
    // Uses the same conversion as Play, so the page sees the same id.
    idle_audio_stop(static_cast<double>(voice.id));
}

} // namespace page
