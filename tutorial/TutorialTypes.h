#pragma once

// Registers the tutorial's component and asset types and installs its way to the interface.
void RegisterTutorialTypes();

// Points the tutorial at the interface's hint panels, overlay and popups.
void InstallTutorialInterface();
