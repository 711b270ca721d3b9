#pragma once
#include <filesystem>
#include <string>

namespace engine {

class World;
class AssetLibrary;

// Loads JSON scene files into a world. A scene file:
//   {"assets": ["file.json" | {asset definition}, ..],
//    "templates": [{"id": "..", "object": {object}}, ..],
//    "objects": [{object}, ..]}
// An object: {"name", "active", "layer", "position", "rotation" (Euler degrees), "scale",
//             "components": [{"type": "..", "fields": {..}}], "children": [{object}, ..]}.
// All or nothing: bad data throws LoadError naming the file, object path and field, and the
// world and library are left as they were.
class SceneLoader {
public:
    static void LoadFile(World& world, AssetLibrary& assets, const std::filesystem::path& file);
    static void LoadText(World& world, AssetLibrary& assets, const std::string& text,
                         const std::string& fileName, const std::filesystem::path& baseFolder = {});
    // A file holding only {"assets": [..]}.
    static void LoadAssetFile(World& world, AssetLibrary& assets, const std::filesystem::path& file);
};

} // namespace engine
