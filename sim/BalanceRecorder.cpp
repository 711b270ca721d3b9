/*
 * Listens to bank, build and merge events between frames and turns them into report rows and
 * moments. Bank events move the running totals of earned and spent, while builds and merges go
 * straight into the report. AfterFrame decides from game time which minutes are due, and Sample
 * writes each one from the totals and the current object states. The constructor fixes the column
 * order, which Sample has to repeat value for value.
 */
#include "sim/BalanceRecorder.h"

#include "core/GameManager.h"
#include "core/GameStorage.h"
#include "core/LoaderState.h"
#include "core/RobotState.h"
#include "core/WorkshopState.h"
#include "economy/Bank.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "production/Loader.h"
#include "production/Workshop.h"
#include "robots/RoboBehavior.h"
#include "robots/Robot.h"
#include "robots/RobotInfo.h"
#include "tutorial/TutorialPipeline.h"

#include <algorithm>

using Kelvane::Tools::BigNumber;

namespace {
std::string Full(const BigNumber& n) {
    return n.ToString(BigNumber::FORMAT_FULL);
}
} // namespace

BalanceRecorder::BalanceRecorder(engine::World& world, BalanceReport& report)
    : world_(world), report_(report), last_(0), earned_(0), spent_(0), earnedAtLastRow_(0) {
    workshops_ = world.FindObjectsOfType<Workshop>(true);
    loaders_ = world.FindObjectsOfType<Loader>(true);
    // The longest level list among the robots sets the number of robot columns; the starting value
    // of 1 keeps one column even when no robot has info.
    for (const Robot* r : world.FindObjectsOfType<Robot>(true))
        if (r->info())
            robotLevels_ = std::max(robotLevels_, static_cast<int>(r->info()->levelsInfo.size()));
    // Column order is a contract with Sample: three per workshop, three per loader, then one per
    // robot level. Two workshops, one loader and three levels make 6 + 3 + 3 = 12 columns.
    report_.levelColumns.clear();
    for (const Workshop* w : workshops_) {
        report_.levelColumns.push_back(w->sceneObject().name() + ".built");
        report_.levelColumns.push_back(w->sceneObject().name() + ".speed");
        report_.levelColumns.push_back(w->sceneObject().name() + ".income");
    }
    for (const Loader* l : loaders_) {
        report_.levelColumns.push_back(l->sceneObject().name() + ".active");
        report_.levelColumns.push_back(l->sceneObject().name() + ".speed");
        report_.levelColumns.push_back(l->sceneObject().name() + ".capacity");
    }
    for (int level = 1; level <= robotLevels_; ++level)
        report_.levelColumns.push_back("robots.level" + std::to_string(level));

    // The handlers capture this recorder's address, so it must stay where it is in memory while
    // the subscriptions live.
    bank_ = Bank::instance().OnBankStateChangedEvent.SubscribeScoped([this](Bank& b) { OnBankChanged(b); });
    built_ = Workshop::OnWorkshopBuildedEvent.SubscribeScoped([this](Workshop& w) {
        report_.moments.push_back({world_.time().time, "build", w.sceneObject().name()});
    });
    merged_ = Robot::OnRobotsMergedEvent.SubscribeScoped([this](Robot& kept, Robot&) {
        const int level = kept.state() ? kept.state()->level : 0;
        report_.moments.push_back({world_.time().time, "merge", "level " + std::to_string(level)});
    });
}

// Works from the net difference between two successive balances: from 100 to 130 adds 30 to
// earned, then from 130 to 90 adds 40 to spent.
void BalanceRecorder::OnBankChanged(Bank& bank) {
    const BigNumber& now = bank.cryptoValue();
    // The value read from the save at start-up is neither earned nor spent.
    if (bankSeen_) {
        if (now > last_)
            earned_ += now - last_;
        else if (now < last_)
            spent_ += last_ - now;
    }
    last_ = now;
}

void BalanceRecorder::AfterFrame() {
    // The balance found after the first frame is the baseline; changes before it count neither
    // way.
    if (!bankSeen_) {
        last_ = Bank::instance().cryptoValue();
        bankSeen_ = true;
    }
    // A long frame can cross several minutes, and each gets its row. At 125 seconds with minute 1
    // due, rows 1 and 2 are written and the second shows no income. The tiny margin lets a time
    // just under the boundary count.
    while (world_.time().time + 1e-9 >= nextMinute_ * 60.0)
        Sample(nextMinute_++);
}

// At 150 seconds with row 2 last, 150 > 121 adds row 3 for the part minute; at 120.4 nothing is
// added. A second call at the same time finds row 3 and adds nothing.
void BalanceRecorder::Finish() {
    // A second's slack: frame times summed in floats overshoot a whole minute a little.
    if (report_.rows.empty() || world_.time().time > report_.rows.back().minute * 60.0 + 1.0)
        Sample(nextMinute_++);
}

void BalanceRecorder::Sample(int minute) {
    BalanceReport::Row row;
    row.minute = minute;
    row.crypto = Full(Bank::instance().cryptoValue());
    row.earned = Full(earned_);
    row.incomePerMinute = Full(earned_ - earnedAtLastRow_);
    row.spent = Full(spent_);
    // Has to follow the income line above, which needs the old mark: 500 at the last row and 800
    // now give 300.
    earnedAtLastRow_ = earned_;

    row.tutorial = "none";
    if (GameManager* manager = GameManager::instance.get(); manager && manager->gameStorage) {
        const TutorialData& t = manager->gameStorage->tutorialData;
        // The second part is looked at only once the first has run through its steps, so "2.0"
        // means the first is over.
        if (t.firstPartStep < TutorialPipeline::FIRST_PART_STEPS)
            row.tutorial = "1." + std::to_string(t.firstPartStep);
        else if (t.secondPartStep < TutorialPipeline::SECOND_PART_STEPS)
            row.tutorial = "2." + std::to_string(t.secondPartStep);
        else
            row.tutorial = "done";
    }

    for (const Workshop* w : workshops_) {
        // Missing state still yields three zeros, otherwise later values would slide under the
        // wrong columns.
        const WorkshopState* s = w->state();
        row.levels.push_back(s && s->isBuilt ? 1 : 0);
        row.levels.push_back(s ? s->levelSpeed : 0);
        row.levels.push_back(s ? s->levelIncome : 0);
    }
    for (const Loader* l : loaders_) {
        const LoaderState* s = l->state().get();
        row.levels.push_back(s && s->isActive ? 1 : 0);
        row.levels.push_back(s ? s->levelSpeed : 0);
        row.levels.push_back(s ? s->capacityLevel : 0);
    }
    // Robots are looked up anew for each row, unlike the workshops and loaders. Level 3 counts in
    // slot 2, and a level outside 1 to robotLevels_ is skipped because it has no slot.
    std::vector<int> robots(robotLevels_, 0);
    // Robots in play: out of storage, whatever their saved flag says.
    for (const Robot* r : world_.FindObjectsOfType<Robot>())
        if (r->state() && r->myBehavior() &&
            std::string_view(r->myBehavior()->className()) != "RoboBehaviorInactive" &&
            r->state()->level >= 1 && r->state()->level <= robotLevels_)
            ++robots[r->state()->level - 1];
    row.levels.insert(row.levels.end(), robots.begin(), robots.end());
    report_.rows.push_back(std::move(row));
}
