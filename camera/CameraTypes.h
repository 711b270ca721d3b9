#pragma once

// Registers the camera subsystem's component types and installs its hooks.
void RegisterCameraTypes();

// Points the production (and robots) hooks at the map scroller and the input guard. Idempotent;
// tests that empty the hooks call it again.
void InstallCameraHooks();
