/*
 * Fills a zone with piles once the game has started, either by drawing templates for a grid or by
 * adopting the piles already under it, and then finds the nearest free one on request. The cleared
 * count ties the parts together: Initialise reads it from the record before Build, which leaves
 * that many leading cells bare, and SaveClearedRubbish raises it for the next build. The pool
 * holds references to the piles, which are themselves children of the zone.
 */
#include "robots/RubbishZone.h"

#include "core/GameManager.h"
#include "core/GameStart.h"
#include "core/GameStorage.h"
#include "core/RubbishData.h"
#include "engine/CharConv.h"
#include "engine/LoadCheck.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace {
// Whole numbers as a designer writes them (100000, not 1e+05); others in their shortest form.
template <class Number> std::string NumberText(Number value) {
    char text[32];
    // The limit keeps the cast within long long. Infinity fails it and NaN fails the equality, so
    // both take the shortest form below.
    if (value == std::floor(value) && std::fabs(value) < Number(1e15))
        return std::to_string(static_cast<long long>(value));
    return std::string(text, engine::ShortestChars(text, text + sizeof text, value));
}

std::string SizeText(glm::vec2 size) {
    return "[" + NumberText(size.x) + ", " + NumberText(size.y) + "]";
}
} // namespace

// Null piles are skipped, so the states may be fewer than the piles and their indexes need not
// match.
RubbishZoneState::RubbishZoneState(const std::vector<Rubbish*>& piles, bool unlocked) : isUnlocked(unlocked) {
    for (const Rubbish* pile : piles)
        if (pile)
            rubbishStates.push_back(pile->state());
}

void RubbishZone::Reflect(engine::FieldList<RubbishZone>& f) {
    f.Add("rubbishTemplates2x2", &RubbishZone::rubbishTemplates2x2)
        .Add("chance2x2", &RubbishZone::chance2x2)
        .Add("rubbishTemplates2x4", &RubbishZone::rubbishTemplates2x4)
        .Add("chance2x4", &RubbishZone::chance2x4)
        .Add("rubbishTemplates4x4", &RubbishZone::rubbishTemplates4x4)
        .Add("chance4x4", &RubbishZone::chance4x4)
        .Add("buildAtStart", &RubbishZone::buildAtStart)
        .Add("gridSize", &RubbishZone::gridSize)
        .Add("stepSize", &RubbishZone::stepSize)
        .Add("chanceForEmptyCell", &RubbishZone::chanceForEmptyCell);
}

double RubbishZone::GridCells(glm::vec2 size) {
    const double rows = std::floor(static_cast<double>(size.x));
    const double columns = std::floor(static_cast<double>(size.y)) - 1;
    // Written as negations so that NaN, which fails every comparison, also gives 0. A size of
    // [3.7, 5.2] has 3 rows of 4 cells, so 12.
    if (!(rows >= 1) || !(columns >= 1))
        return 0;
    return rows * columns;
}

void RubbishZone::Validate(engine::LoadCheck& check) const {
    // The cell limit below cannot replace this test: GridCells gives 0 for a NaN side, which is
    // under the limit.
    if (!std::isfinite(gridSize.x) || !std::isfinite(gridSize.y))
        check.Fail("gridSize", "must be finite numbers, found " + SizeText(gridSize));
    const double cells = GridCells(gridSize);
    if (cells > kMaxGridCells)
        check.Fail("gridSize", SizeText(gridSize) + " lays out " + NumberText(cells) +
                                   " cells, more than the " + std::to_string(kMaxGridCells) +
                                   " a grid may have");
    if (buildAtStart && cells == 0)
        check.Warn("gridSize",
                   SizeText(gridSize) +
                       " builds no piles: a grid needs gridSize.x of 1 or more and gridSize.y of 2 "
                       "or more");
}

void RubbishZone::Awake() {
    isInitialized_ = false;
    WhenGameStarted(this, [this] {
        // Build and the template lookups report bad content by throwing. Caught here, that becomes
        // one logged error; isInitialized_ stays false, and piles laid out before the throw
        // remain.
        try {
            Initialise();
        } catch (const std::exception& e) {
            engine::LogError(e.what(), this);
        }
    });
}

void RubbishZone::OnDestroy() {
    GameManager::OnGameStartedEvent.UnsubscribeAll(this);
}

// Null until Initialise has set dataOwner_. The record is looked up through the manager on each
// call, so no pointer into its storage is kept here.
RubbishData* RubbishZone::rubbishStorageData() const {
    GameManager* manager = dataOwner_.get();
    return manager && manager->gameStorage ? &manager->gameStorage->rubbishData : nullptr;
}

void RubbishZone::Initialise() {
    dataOwner_ = GameManager::instance;
    RubbishData* data = rubbishStorageData();
    // Without a record the zone neither builds nor adopts piles, and isInitialized_ stays false.
    if (!data)
        return;
    rubbishCeared = data->rubbishCleared;
    if (rubbishCeared < 0) {
        // Only an edited or damaged record can hold this; the grid then skips nothing.
        engine::LogError("RUBBISH ZONE (" + name() + "): the saved cleared count " +
                             std::to_string(rubbishCeared) + " is below 0; counting from 0",
                         this);
        rubbishCeared = 0;
    }
    if (buildAtStart)
        Build();
    else
        FindAllRubbish();
}

engine::SceneObject& RubbishZone::GetRandomTemplate(const std::vector<engine::TemplateRef>& set,
                                                    const char* setName) {
    if (set.empty())
        throw std::out_of_range("RUBBISH ZONE (" + sceneObject().path() + "): the template set " + setName +
                                " is empty");
    // The upper bound is exclusive, so the draw is a valid index; the empty set was ruled out
    // above.
    const int index = engine::Random::Range(0, static_cast<int>(set.size()));
    engine::SceneObject* root = set[static_cast<std::size_t>(index)].get();
    if (!root)
        throw std::logic_error("RUBBISH ZONE (" + sceneObject().path() + "): template " +
                               std::to_string(index) + " of the set " + setName + " is missing");
    return *root;
}

// The chances are added up in order and each bound belongs to the earlier set. With 80, 15 and 5,
// a draw of 80 gives 2x2, 81 to 95 give 2x4, and 96 to 100 give 4x4.
RubbishZone::TemplateSet RubbishZone::TemplateSetFor(float r) const {
    if (chance2x2 >= r)
        return TemplateSet::Set2x2;
    if (chance2x2 + chance2x4 >= r)
        return TemplateSet::Set2x4;
    if (chance2x2 + chance2x4 + chance4x4 >= r)
        return TemplateSet::Set4x4;
    // Chances that add up to less than the draw end here: with 10, 10 and 10, a draw of 50 still
    // yields 2x2.
    return TemplateSet::Set2x2;
}

engine::SceneObject& RubbishZone::GetTemplate() {
    switch (TemplateSetFor(static_cast<float>(engine::Random::Range(0, 101)))) {
    case TemplateSet::Set2x4:
        return GetRandomTemplate(rubbishTemplates2x4, "rubbishTemplates2x4");
    case TemplateSet::Set4x4:
        return GetRandomTemplate(rubbishTemplates4x4, "rubbishTemplates4x4");
    case TemplateSet::Set2x2:
        break;
    }
    return GetRandomTemplate(rubbishTemplates2x2, "rubbishTemplates2x2");
}

void RubbishZone::Build() {
    const double cells = GridCells(gridSize);
    // Checked before anything is destroyed, so a refused grid costs no piles. It also bounds both
    // sides, which keeps the casts to int below in range.
    if (!(cells <= kMaxGridCells))
        throw std::length_error("RUBBISH ZONE (" + sceneObject().path() + "): gridSize " +
                                SizeText(gridSize) + " has more than " + std::to_string(kMaxGridCells) +
                                " cells");
    engine::World& w = world();
    // A copy of the list, so that destroying children cannot disturb the loop.
    const std::vector<engine::Transform*> children = transform().children();
    for (engine::Transform* child : children)
        w.Destroy(child->sceneObject());

    // A grid of no cells may have any size (negative, or beyond int): it lays out nothing.
    const int nY = cells > 0 ? static_cast<int>(std::floor(gridSize.y)) : 0;
    const int nX = cells > 0 ? static_cast<int>(std::floor(gridSize.x)) : 0;
    rubbishPool_.clear();
    // Columns run along x and rows along z, hence nY with x and nX with z. For a size of [4, 6]
    // and steps of 1, the origin lies 3 and 2 units back: columns 5 to 1 land at x offsets 2 to
    // -2, rows 0 to 3 at z offsets -2 to 1.
    const glm::vec3 origin =
        transform().position() - glm::vec3(stepSize.x * static_cast<float>(nY) * 0.5f, 0.0f,
                                           stepSize.y * static_cast<float>(nX) * 0.5f);
    // The count is spent on cells in visiting order, wherever the cleared piles stood. With rows
    // of 5 cells and 7 cleared, row 0 and the first two cells of row 1 stay bare; a count of all
    // cells or more leaves no piles.
    int skip = rubbishCeared;
    for (int i = 0; i < nX; ++i) {
        // Column 0 is never visited: a row holds nY - 1 cells.
        for (int j = nY - 1; j >= 1; --j) {
            if (skip > 0) {
                --skip;
                continue;
            }
            // The draw is 0 to 99 and the bound counts as empty: a chance of 4 empties the cell on
            // 0 to 4, five values of the hundred.
            if (chanceForEmptyCell >= static_cast<float>(engine::Random::Range(0, 100)))
                continue;
            engine::SceneObject& copy = w.Instantiate(GetTemplate(), &transform());
            Rubbish* pile = copy.GetComponent<Rubbish>();
            // The faulty copy is destroyed before the throw, so no child is left that the pool
            // does not list.
            if (!pile) {
                w.Destroy(copy);
                throw std::logic_error("RUBBISH ZONE (" + sceneObject().path() + "): the template " +
                                       copy.name() + " has no Rubbish component");
            }
            pile->rubbishZone = this;
            rubbishPool_.emplace_back(pile);
            copy.transform().SetPosition(origin + glm::vec3(stepSize.x * static_cast<float>(j), 0.0f,
                                                            stepSize.y * static_cast<float>(i)));
        }
    }
    isInitialized_ = true;
}

// The cleared count plays no part here: placed piles are all taken, while only Build skips by it.
void RubbishZone::FindAllRubbish() {
    rubbishPool_.clear();
    for (Rubbish* pile : GetComponentsInChildren<Rubbish>(true)) {
        pile->rubbishZone = this;
        rubbishPool_.emplace_back(pile);
    }
    isInitialized_ = true;
}

Rubbish* RubbishZone::GetNearestFreeRubbish(const engine::Transform& origin) const {
    Rubbish* best = nullptr;
    // This is a squared distance, 10000 units squared, because the loop compares squares and needs
    // no root.
    float bestDistance = 100000000.0f;
    const glm::vec3 from = origin.position();
    for (const auto& entry : rubbishPool_) {
        Rubbish* pile = entry.get();
        // Build and FindAllRubbish alone rewrite the pool, so an entry may have outlived its pile
        // and must be tested for null.
        if (!pile || !pile->isFree())
            continue;
        const glm::vec3 d = pile->transform().position() - from;
        const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
        if (distance <= bestDistance) {
            best = pile;
            bestDistance = distance;
        }
    }
    return best;
}

void RubbishZone::CountClearedInRecord() {
    GameManager* manager = GameManager::instance.get();
    if (!manager || !manager->gameStorage)
        return;
    RubbishData& data = manager->gameStorage->rubbishData;
    // A negative count is taken as 0, so -3 becomes 1. The zones' own rubbishCeared copies are not
    // updated.
    data.SaveState(std::max(data.rubbishCleared, 0) + 1);
}

void RubbishZone::SaveClearedRubbish() {
    RubbishData* data = rubbishStorageData();
    // With no record the count goes on in this zone only; a later Build still skips by it.
    if (!data) {
        ++rubbishCeared;
        return;
    }
    // Counted from the record, not from this zone's copy: another zone may have cleared piles since.
    rubbishCeared = std::max(data->rubbishCleared, 0) + 1;
    data->SaveState(rubbishCeared);
}

void RubbishZone::SetState(RubbishZoneState newState) {
    // Stored before the event, so listeners reading state() see the new value. The event is raised
    // even when nothing differs.
    state_ = std::move(newState);
    OnStateChangedEvent.Raise(*this);
}
