#pragma once
#include <nlohmann/json.hpp>

#include <string>

namespace engine {
class SceneObject;
class World;
} // namespace engine

// A parsed scene with its plant laid out several times, for measuring the game on more content
// than the default scene holds. The plant is every root object but the game's singletons (the
// game manager, the registers, the camera rig, the interface and tutorial, and the empty markers
// they point at, like the map's corners). Copy k (from 2) is placed beside the others, k-1 strides
// along x; its root names, the saved keys of its records (cargo zone ids, and the ids of its own
// copies of the workshop and loader infos) and its references to them get the suffix "_ck", so
// references stay inside their copy and the records keep the copies apart. The singletons' lists
// of plant objects (registers, the rubbish map) name every copy; their single references stay on
// the original. Copies come before the original in the object list: where the game keeps the last
// one created (the robot storage), that is the original, as in the single scene.
class SceneCopies {
public:
    // Game types must be registered: which fields are references is asked of them. A scene whose
    // shape is not a scene's is returned as it is, for the loader to refuse with its own message.
    // Throws std::invalid_argument when copies is below 1.
    static nlohmann::json Make(const nlohmann::json& scene, int copies);

    // The suffix of copy k (1 is the original and has none).
    static std::string Suffix(int copy);
    // The copy an object of the laid-out scene belongs to, from its root's name ("W1_c3/Bar": 3).
    static int CopyOf(const std::string& objectPath);
    // The same for a live object, kept on its root (SceneObject::group): given to every root by
    // MarkCopies once the laid-out scene is loaded, and to a root made later at its first look.
    static int CopyOf(engine::SceneObject& object);
    static void MarkCopies(const engine::World& world);
};
