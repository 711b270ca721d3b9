// The browser build's entry: installs the page's back ends, starts the game and answers the page
// script (web/page/game.js), which drives frames, input and the save dialog through these calls.
#include "web/PageServices.h"
#include "web/WebGame.h"

#include "app/GameModule.h"
#include "engine/InputSource.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/StoreError.h"
#include "engine/TextPreferenceStore.h"

#include <emscripten.h>

#include <memory>

namespace {

// The one item of the page's local storage that holds every preference: one write per batch.
constexpr const char* kStorageKey = "idlegame.preferences";

std::unique_ptr<engine::TextPreferenceStore> store;
std::unique_ptr<WebGame> game;
std::string answer; // the text of the latest call that returns one; valid until the next such call

std::unique_ptr<engine::TextPreferenceStore> OpenStore() {
    auto writer = [](const std::string& text) { return page::WriteStorage(kStorageKey, text); };
    const std::string text = page::ReadStorage(kStorageKey).value_or("");
    try {
        return std::make_unique<engine::TextPreferenceStore>(text, writer);
    } catch (const engine::StoreError& e) {
        // Never written over: the text stays under its own item, and the game starts afresh.
        const std::string backup = std::string(kStorageKey) + ".unreadable";
        if (!page::ReadStorage(backup))
            page::WriteStorage(backup, text);
        engine::LogError(std::string(e.what()) + "; the text is kept under " + backup +
                         " and the game starts anew");
        return std::make_unique<engine::TextPreferenceStore>("", writer);
    }
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void idle_frame(double now) {
    if (game)
        game->Frame(now);
}

EMSCRIPTEN_KEEPALIVE void idle_resize(float width, float height) {
    if (game)
        game->Resize({width, height});
}

EMSCRIPTEN_KEEPALIVE void idle_hidden(int hidden) {
    if (game)
        game->SetHidden(hidden != 0);
}

// Kinds as engine::InputSource::Kind; positions in device pixels from the bottom left.
EMSCRIPTEN_KEEPALIVE void idle_pointer(int kind, int fingerId, float x, float y, float amount) {
    engine::InputSource* input = game ? game->input() : nullptr;
    if (!input || kind < 0 || kind > static_cast<int>(engine::InputSource::Kind::Pinch))
        return;
    input->Push({static_cast<engine::InputSource::Kind>(kind), fingerId, {x, y}, amount});
}

EMSCRIPTEN_KEEPALIVE const float* idle_draw_buffer() {
    return game ? game->drawBuffer().data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE const char* idle_draw_text() {
    return game ? game->drawText().data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE const float* idle_draw_points() {
    return game ? game->drawPoints() : nullptr;
}

EMSCRIPTEN_KEEPALIVE const char* idle_export() {
    answer = game ? game->ExportSave() : std::string();
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* idle_import(const char* text) {
    answer = game ? game->ImportSave(text) : std::string("the game is not running");
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* idle_locate(const char* path) {
    answer = game ? game->Locate(path) : std::string("null");
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* idle_status() {
    answer = game ? game->Status() : std::string("{}");
    return answer.c_str();
}

} // extern "C"

int main() {
    static page::ConsoleLogSink logSink;
    engine::SetLogSink(&logSink);
    // The console shows warnings and errors; the page's address asks for the diagnostic lines
    // with ?log=all.
    const bool logAll =
        EM_ASM_INT({ return new URLSearchParams(location.search).get("log") == "all" ? 1 : 0; }) != 0;
    engine::SetLogLevel(logAll ? engine::LogLevel::Info : engine::LogLevel::Warning);
    static page::ConsoleAnalyticsClient analytics;
    engine::Platform::SetAnalytics(&analytics);
    static page::PageAudioOutput audio;
    engine::Platform::SetAudio(&audio);
    engine::Platform::SetUrlOpener(page::OpenTab);
    engine::Platform::SetSaveTransferOpener(page::OpenSaveDialog);
    engine::Platform::SetWallClock(page::WallClockMilliseconds);

    store = OpenStore();
    engine::Platform::SetPreferences(store.get());
    RegisterGameTypes();
    game = std::make_unique<WebGame>("/assets/main_scene.json", *store, page::SceneCopies());
    // For tests only: ?speed=N steps the game N frames for each frame of the page.
    const int speed =
        EM_ASM_INT({ return parseInt(new URLSearchParams(location.search).get("speed") || "1", 10) || 1; });
    game->SetSpeed(speed);
    game->Start();
    // The page drives the frames from here on; the program stays loaded after main returns.
    return 0;
}
