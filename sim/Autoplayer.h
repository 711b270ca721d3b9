#pragma once
#include "economy/BigNumber.h"
#include "engine/Event.h"
#include "engine/Ref.h"

#include <glm/vec2.hpp>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class Robot;
namespace engine {
class Component;
class InputSource;
class World;
} // namespace engine

// Plays the game as a player would: it looks at what the screen shows and acts only through
// touches fed to the world's input source, one gesture at a time. Each time it looks it does the
// first of these that applies:
//  1. a tutorial overlay is up: tap its button (the fake action's, else the hint's close);
//  2. a popup is open: build in the build popup; in the upgrade popup tap the cheapest line the
//     bank can pay, or close it when there is none; close any other popup;
//  3. an unbuilt workshop the bank can pay for: tap it;
//  4. unless merging is off, two robots well in view of one level below the top: drag the
//     closest pair together and lift once the partner shows ready (after a miss, that pair is
//     left for a minute); with no such pair, drag the map towards a close pair of one level
//     that is not yet well in view;
//  5. a robot waits in storage: tap its slot;
//  6. tap the built workshop or active loader whose cheapest upgrade is the cheapest the bank
//     can pay (as last seen in its popup; one never opened counts as affordable).
// Once the cheapest workshop not yet built is within two minutes of the income earned over the
// last minute, upgrades are paid only from crypto above its price, so the player saves up for it;
// a build further off leaves every crypto to upgrades. A robot is let out only while a rubbish pile
// is free for it. A level that costs nothing is bought once and noted.
// While a tutorial step waits to show, the autoplayer waits too.
// A target outside the screen's middle is brought in by dragging the map.
class Autoplayer {
public:
    struct Settings {
        double lookEvery = 0.5; // game seconds between looks when there was nothing to do
        bool merge = true;      // drags robots together
        // The objects it builds, upgrades and merges; empty: all. Others are left to run on their own.
        std::function<bool(const engine::Component&)> plays;
    };
    // What the autoplayer did, for the report's log.
    struct Action {
        double time;
        std::string what;
    };

    explicit Autoplayer(engine::World& world) : Autoplayer(world, Settings{}) {}
    Autoplayer(engine::World& world, Settings settings);

    // Call before each frame: pushes that frame's touch events.
    void BeforeFrame();

    // Every action so far, in order.
    const std::vector<Action>& actions() const { return actions_; }
    long long taps() const { return taps_; }

private:
    using Step = std::function<void(engine::InputSource&)>;

    bool Look();
    bool TutorialOverlay();
    bool OpenPopup();
    bool ClosePopup();
    bool BuildSomething();
    bool ReleaseRobot();
    bool MergeRobots();
    struct MergeGesture;
    Step CarryStep(std::shared_ptr<MergeGesture> gesture);
    const Robot* RobotUnder(glm::vec2 at) const;
    std::optional<glm::vec2> PressPoint(const Robot& robot) const;
    bool InMergeArea(glm::vec2 p) const;
    bool PairOnHold(const Robot& a, const Robot& b);
    bool BringPairIntoView(const std::vector<Robot*>& robots);
    bool OpenUpgrade();
    std::optional<Kelvane::Tools::BigNumber> NextBuildPrice() const;
    bool Affordable(const Kelvane::Tools::BigNumber& price) const;
    bool FreeRubbishLeft() const;

    // Taps the target when it is well on screen, else drags the map towards it; false when the
    // map cannot bring it in.
    // False while a target the map could not bring in (or that ignored taps) is left alone.
    bool Reachable(const engine::Component& target);
    bool Plays(const engine::Component& c) const { return !settings_.plays || settings_.plays(c); }
    bool TapWorld(const engine::Component& target, const std::string& what);
    void TapScreen(glm::vec2 at, const std::string& what);
    void DragMapTowards(glm::vec2 target);
    bool OnScreenMiddle(glm::vec2 p) const;
    glm::vec2 ScreenOf(const engine::Component& c) const;
    glm::vec2 screenSize() const;
    void Note(const std::string& what);
    double now() const;

    engine::World& world_;
    Settings settings_;
    std::deque<Step> steps_;
    double nextLook_ = 0;
    long long taps_ = 0;
    std::vector<Action> actions_;
    // The cheapest upgrade each object's popup showed when it was last closed unbought.
    // None: everything in it is at its top level.
    std::unordered_map<const engine::Component*, std::optional<Kelvane::Tools::BigNumber>> cheapestSeen_;
    const engine::Component* dragTarget_ = nullptr;
    const engine::Component* lastTapped_ = nullptr;
    double lastTapTime_ = -1e9;
    int repeatedTaps_ = 0;
    std::string lastUpgradeKey_;
    int lastUpgradeLevel_ = -1;
    std::set<std::string> freeLinesSeen_;
    // What the last gesture should have changed, checked at the next look.
    std::function<bool()> pendingCheck_;
    const engine::Component* checkTarget_ = nullptr;
    long long merges_ = 0;
    // Pairs whose merge missed, with the game time to try them again.
    struct PairHold {
        engine::Ref<Robot> first, second;
        double until;
    };
    std::vector<PairHold> pairsOnHold_;
    // The pair the map is being dragged towards, and how often it was.
    struct ViewPair {
        engine::Ref<Robot> first, second;
        int drags = 0;
    };
    ViewPair viewPair_;
    engine::Subscription merged_;
    int dragsTowardsTarget_ = 0;
    // Targets the map could not bring in, with the game time to try again.
    std::unordered_map<const engine::Component*, double> unreachableUntil_;
    // Crypto earned in the last minute, by the frame it came in, for the pace of saving up.
    void CountEarnings();
    Kelvane::Tools::BigNumber lastCrypto_;
    std::deque<std::pair<double, Kelvane::Tools::BigNumber>> earnings_;
    Kelvane::Tools::BigNumber earnedLastMinute_;
    bool countedOnce_ = false;
};
