#pragma once

#include "engine/PreferenceStore.h"

#include <map>
#include <variant>

namespace engine {

// Keeps preferences in memory only; for tests and as the reference behaviour of the other back ends.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    std::string GetString(const std::string& key) const override;
    int GetInt(const std::string& key) const override;
    bool HasKey(const std::string& key) const override;
    bool HoldsString(const std::string& key) const override;
    void SetString(const std::string& key, const std::string& value) override;
    void SetInt(const std::string& key, int value) override;
    void DeleteKey(const std::string& key) override;
    void SetStrings(std::span<const std::pair<std::string, std::string>> pairs) override;
    void SetBatch(std::span<const PreferenceWrite> writes) override;

private:
    std::map<std::string, std::variant<std::string, int>, std::less<>> values_;
};

} // namespace engine
