#pragma once

// Registers the interface's component types with the runtime's type registry and installs the
// production hooks through which clicks and level-ups reach the popups.
void RegisterUITypes();
void InstallUIHooks();
