#pragma once
#include "engine/Asset.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class World;

// Owns the configuration assets by id. A world that loads a scene or an asset file with the
// library shares them: they stay alive until that world's teardown has ended, so that its
// components' last hooks may read them whichever of the two is destroyed first.
class AssetLibrary {
public:
    AssetLibrary();
    AssetLibrary(const AssetLibrary&) = delete;
    AssetLibrary& operator=(const AssetLibrary&) = delete;

    Asset* Find(const std::string& id) const;
    template <class T> T* Find(const std::string& id) const { return dynamic_cast<T*>(Find(id)); }

    // Loads a file of assets: {"assets": [{"id": .., "type": .., "fields": {..}}, ..]}.
    // All or nothing: on bad data it throws LoadError and keeps none of the file's assets.
    void LoadFile(World& world, const std::filesystem::path& file);

    // Adds an asset built in code (tests, tools); a duplicate id throws LoadError.
    template <class T> T& Add(const std::string& id, std::unique_ptr<T> asset) {
        T& ref = *asset;
        AddAsset(id, std::move(asset));
        return ref;
    }
    void AddAsset(const std::string& id, std::unique_ptr<Asset> asset);
    std::size_t size() const { return assets_->size(); }

    // Keeps every asset of this library, those added later included, alive until `world` is torn
    // down. Loading does this; holding them again is harmless.
    void ShareWith(World& world) const;

private:
    using Assets = std::unordered_map<std::string, std::unique_ptr<Asset>>;
    std::shared_ptr<Assets> assets_;
};

} // namespace engine
