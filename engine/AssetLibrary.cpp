/*
 * Maps ids to assets behind a shared pointer, so a world given that pointer can keep the assets
 * alive after the library is gone.
 */
#include "engine/AssetLibrary.h"

#include "engine/LoadError.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"

namespace engine {

AssetLibrary::AssetLibrary() : assets_(std::make_shared<Assets>()) {}

Asset* AssetLibrary::Find(const std::string& id) const {
    auto it = assets_->find(id);
    return it == assets_->end() ? nullptr : it->second.get();
}

void AssetLibrary::AddAsset(const std::string& id, std::unique_ptr<Asset> asset) {
    // Without this check emplace would keep the old entry and drop the new asset, leaving Add's
    // returned reference dangling.
    if (assets_->count(id))
        throw LoadError("duplicate asset id '" + id + "'");
    asset->id_ = id;
    assets_->emplace(id, std::move(asset));
}

void AssetLibrary::ShareWith(World& world) const {
    world.KeepUntilTeardown(assets_);
}

void AssetLibrary::LoadFile(World& world, const std::filesystem::path& file) {
    SceneLoader::LoadAssetFile(world, *this, file);
}

} // namespace engine
