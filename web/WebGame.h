#pragma once
#include "engine/AssetLibrary.h"
#include "engine/World.h"
#include "engine/draw/DrawList.h"
#include "engine/draw/DrawListBuilder.h"

#include <glm/vec2.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class PreferenceStore;
}

// The game as the page runs it: one world on the default scene, stepped once per animation frame
// of the page, drawn into a flat buffer that the page's canvas renderer reads.
class WebGame {
public:
    // With copies above 1, the scene's plant is laid out that many times (sim/SceneCopies), for figures
    // of the game on more content.
    WebGame(std::filesystem::path scene, engine::PreferenceStore& store, int copies = 1);
    ~WebGame();

    // Loads the scene into a new world; false (with the reason logged) when it cannot be loaded.
    bool Start();

    // One frame at the page's clock (milliseconds): input, the game's step, then the draw list.
    void Frame(double nowMilliseconds);
    // The canvas's size in device pixels.
    void Resize(glm::vec2 pixels);
    // The tab went to the background (the game pauses and saves) or came back.
    void SetHidden(bool hidden);
    engine::InputSource* input();
    // Game frames stepped for each frame of the page (1 to 64; tests speed the game up with it).
    void SetSpeed(int framesPerPageFrame);

    std::string ExportSave() const;
    // "" when the save was taken and a new game started on it, else why it was refused.
    std::string ImportSave(const std::string& text);
    // What the page's tests and figures read: clocks, play time, camera, crypto and frame costs.
    std::string Status() const;
    // Where an object is on the screen (device pixels from the bottom left) and whether it is active:
    // an interface element's rectangle, or a world object's point through the main camera.
    std::string Locate(const std::string& path) const;

    // The frame's drawing: a header (background colour, screen size, item count, touch area
    // count), then one row of kFloatsPerItem numbers per item (a text's measured box last), then
    // kFloatsPerTouchArea numbers per touch area; texts are byte ranges of drawText().
    static constexpr int kHeaderFloats = 8;
    static constexpr int kFloatsPerItem = 26;
    static constexpr int kFloatsPerTouchArea = 5;
    const std::vector<float>& drawBuffer() const { return drawBuffer_; }
    const std::string& drawText() const { return drawText_; }
    // The paths' points, x and y in turn (an item's firstPoint and pointCount index them).
    const float* drawPoints() const { return list_.points().empty() ? nullptr : &list_.points().front().x; }

private:
    engine::View CurrentView();
    // A hint or an overlay lies over an open popup (an overlay whose button is on it aside).
    bool TutorialCoversPopup() const;
    void Stop();
    void Pack();

    std::filesystem::path scene_;
    engine::PreferenceStore& store_;
    int copies_ = 1;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::AssetLibrary> assets_;
    engine::DrawListBuilder builder_;
    engine::DrawList list_;
    std::vector<float> drawBuffer_;
    std::string drawText_;
    glm::vec2 screen_{1080.0f, 1920.0f};
    double lastFrame_ = -1.0;
    int speed_ = 1;
    bool hidden_ = false;
    double logicMilliseconds_ = 0.0; // the latest frame's step
    double buildMilliseconds_ = 0.0; // the latest frame's draw list
    // Touches the game has seen begin, from fingers and from the mouse.
    int fingersBegan_ = 0;
    int mouseBegan_ = 0;
};
