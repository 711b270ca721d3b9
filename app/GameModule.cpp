#include "app/GameModule.h"

// Each subsystem lists its own types; add a subsystem's call here when it gains types.
void RegisterGameTypes() {}
