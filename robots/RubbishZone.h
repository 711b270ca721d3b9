#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"
#include "engine/TemplateRef.h"
#include "robots/Rubbish.h"

#include <glm/vec2.hpp>

#include <vector>

class GameManager;
class RubbishData;

// The states of a zone's piles. Nothing in the game makes one yet; a zone's state stays empty.
struct RubbishZoneState {
    std::vector<RubbishState> rubbishStates;
    bool isUnlocked = false;

    RubbishZoneState() = default;
    explicit RubbishZoneState(const std::vector<Rubbish*>& piles, bool unlocked = false);
};

// A field of rubbish piles. At game start it either lays out a fresh grid of piles from templates
// chosen by chance (leaving as many cells empty as piles were cleared in all), or takes the piles
// placed under it in the scene.
class RubbishZone : public engine::Component {
public:
    engine::Event<RubbishZone&> OnZoneBuiltEvent;
    engine::Event<RubbishZone&> OnStateChangedEvent;

    std::vector<engine::TemplateRef> rubbishTemplates2x2;
    float chance2x2 = 80;
    std::vector<engine::TemplateRef> rubbishTemplates2x4;
    float chance2x4 = 15;
    std::vector<engine::TemplateRef> rubbishTemplates4x4;
    float chance4x4 = 5;
    bool buildAtStart = false;
    // x counts rows (along world z), y counts columns (along world x); whole parts only.
    glm::vec2 gridSize{0.0f};
    // x is the spacing along world x, y along world z.
    glm::vec2 stepSize{1.0f};
    float chanceForEmptyCell = 4;
    // The cleared count as last read from or written to the rubbish record.
    int rubbishCeared = 0;

    // The most cells one grid may have (512 rows of 512): far beyond any real content, and each
    // cell may become a pile. A scene with a larger grid is refused at load.
    static constexpr int kMaxGridCells = 512 * 512;
    // The cells a build visits: floor(x) rows of floor(y) - 1 cells (column 0 is never visited);
    // 0 when either falls short. Not finite for a size that is not.
    static double GridCells(glm::vec2 gridSize);

    static void Reflect(engine::FieldList<RubbishZone>& f);
    // Refuses a grid size that is not finite or has more than kMaxGridCells cells. A zone that
    // builds at start from a grid of no cells loads, and says so in one warning.
    void Validate(engine::LoadCheck& check) const override;

    RubbishData* rubbishStorageData() const;
    const std::vector<engine::Ref<Rubbish>>& rubbishPool() const { return rubbishPool_; }
    const RubbishZoneState& state() const { return state_; }
    bool isInitialized() const { return isInitialized_; }

    // Clears the zone and lays out a fresh grid of piles. A grid above kMaxGridCells cells (set in
    // code: loading refuses it) throws std::length_error and leaves the zone as it was.
    void Build();
    // The nearest pile nobody has claimed, within 10000 units; ties go to the later pile. nullptr
    // when none qualifies.
    Rubbish* GetNearestFreeRubbish(const engine::Transform& origin) const;
    // One more cleared pile, written to the rubbish record.
    void SaveClearedRubbish();
    void SetState(RubbishZoneState newState);

    // Adds one to the record's cleared count (the count is one number for the whole game, whichever
    // zone cleared the pile). Does nothing before the game has started.
    static void CountClearedInRecord();

    enum class TemplateSet { Set2x2, Set2x4, Set4x4 };
    // The set a draw r of 0..100 falls in under the zone's chances.
    TemplateSet TemplateSetFor(float r) const;
    // The template drawn for one cell; `GetRandomTemplate` picks within a set.
    engine::SceneObject& GetTemplate();
    engine::SceneObject& GetRandomTemplate(const std::vector<engine::TemplateRef>& set, const char* setName);

    void Awake() override;
    void OnDestroy() override;

private:
    void Initialise();
    void FindAllRubbish();

    std::vector<engine::Ref<Rubbish>> rubbishPool_;
    RubbishZoneState state_;
    bool isInitialized_ = false;
    engine::Ref<GameManager> dataOwner_;
};
