#pragma once
#include "engine/Object.h"

#include <string>

namespace engine {

class LoadCheck;

// A configuration asset: designer-set data shared by scene components, loaded from JSON.
class Asset : public Object {
public:
    ~Asset() override = default;
    const std::string& id() const { return id_; }

    // Runs once after all fields of every asset in the same load are read; throw to reject the data.
    virtual void OnLoaded() {}
    // Load check, before OnLoaded: refuses values the game cannot run with (check.Fail names the
    // field) and claims ids that must be unique.
    virtual void Validate(LoadCheck& /*check*/) const {}

private:
    friend class AssetLibrary;
    std::string id_;
};

// A reference to an asset by id. Assets live as long as their library, and as long as any world
// that loaded a scene or an asset file with it (AssetLibrary::ShareWith).
template <class T> class AssetRef {
public:
    AssetRef() = default;
    AssetRef(T* asset) : asset_(asset) {}
    T* get() const { return asset_; }
    T* operator->() const { return asset_; }
    T& operator*() const { return *asset_; }
    explicit operator bool() const { return asset_ != nullptr; }
    bool operator==(const AssetRef&) const = default;

private:
    T* asset_ = nullptr;
};

} // namespace engine
