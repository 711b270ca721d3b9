#pragma once

// Registers the robots' and rubbish's component and asset types. Calling again is harmless.
void RegisterRobotsTypes();
