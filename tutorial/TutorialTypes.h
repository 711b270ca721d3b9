#pragma once

// Registers the tutorial's component and asset types.
void RegisterTutorialTypes();
