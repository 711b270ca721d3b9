#pragma once
// A preference store that passes every read and write to a store in memory, for test stores that
// watch or refuse some writes: each derives from it and overrides only those. The batch and the
// store's other operations keep the base class's behaviour, which goes through these.
#include "engine/MemoryPreferenceStore.h"
#include "engine/PreferenceStore.h"

#include <span>
#include <string>
#include <utility>

class ForwardingStore : public engine::PreferenceStore {
public:
    std::string GetString(const std::string& key) const override { return inner.GetString(key); }
    int GetInt(const std::string& key) const override { return inner.GetInt(key); }
    bool HasKey(const std::string& key) const override { return inner.HasKey(key); }
    void SetString(const std::string& key, const std::string& value) override { inner.SetString(key, value); }
    void SetInt(const std::string& key, int value) override { inner.SetInt(key, value); }
    void DeleteKey(const std::string& key) override { inner.DeleteKey(key); }
    void SetStrings(std::span<const std::pair<std::string, std::string>> pairs) override {
        inner.SetStrings(pairs);
    }

    engine::MemoryPreferenceStore inner;
};
