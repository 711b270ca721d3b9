#pragma once
// Pieces every level-up of a workshop or a loader shares. Each level-up has one shape: pay the price
// (PayForLevel; nothing happens when it cannot be paid), change the state, refresh the upgrade popup,
// raise the owner's change events, then save the owner's record and report the new level sum
// (ReportLevelProgress; a loader reports before it saves, a workshop after). Workshop::LevelUp and
// Loader::LevelUp follow it.
#include "economy/BigNumber.h"

// True when the bank holds `price`; with `spend` the price is then paid, and false when that fails (no
// bank record), so that nothing is levelled up for free.
bool PayForLevel(const Kelvane::Tools::BigNumber& price, bool spend = true);

// The analytics progress event: the sum of every workshop's, loader's and robot's levels, with the
// placement that raised it.
void ReportLevelProgress(const char* placement);

// A countdown in whole seconds for display: the float rounded (halves to even), 0 once it has run out
// (a long last frame overshoots), and the largest int for anything beyond it.
int SecondsLeft(float seconds);
