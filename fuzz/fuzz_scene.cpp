// Loads any text as a scene file with every game type registered. The rules: it loads, or it is
// refused with a LoadError and nothing of it is kept; nothing else escapes, nothing crashes; what
// loads holds no rubbish grid beyond the documented cap.
#include "app/GameModule.h"
#include "engine/AssetLibrary.h"
#include "engine/LoadError.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"
#include "fuzz/FuzzSupport.h"
#include "robots/RubbishZone.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static QuietLogSink sink;
    engine::SetLogSink(&sink);
    RegisterGameTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::MemoryPreferenceStore store;
    engine::Platform::SetPreferences(&store);
    {
        engine::World world;
        engine::AssetLibrary assets;
        bool loaded = false;
        try {
            engine::SceneLoader::LoadText(world, assets, text, "fuzz.json");
            loaded = true;
        } catch (const engine::LoadError&) {
            if (world.objectCount() != 0 || assets.size() != 0)
                BrokenRule("a refused scene left " + std::to_string(world.objectCount()) + " objects and " +
                           std::to_string(assets.size()) + " assets behind");
        }
        if (loaded) {
            for (const RubbishZone* zone : world.FindObjectsOfType<RubbishZone>(true))
                if (!(RubbishZone::GridCells(zone->gridSize) <= RubbishZone::kMaxGridCells))
                    BrokenRule("a scene loaded with a rubbish grid of more than " +
                               std::to_string(RubbishZone::kMaxGridCells) + " cells");
            // A loaded scene must also survive its first frames.
            for (int frame = 0; frame < 3; ++frame)
                world.Step(1.0f / 30.0f);
        }
    }
    engine::Platform::SetPreferences(nullptr);
    return 0;
}
