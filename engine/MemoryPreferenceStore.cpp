#include "engine/MemoryPreferenceStore.h"

#include <algorithm>

namespace engine {

std::string MemoryPreferenceStore::GetString(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return {};
    const auto* text = std::get_if<std::string>(&it->second);
    return text ? *text : std::string{};
}

int MemoryPreferenceStore::GetInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return 0;
    const auto* number = std::get_if<int>(&it->second);
    return number ? *number : 0;
}

bool MemoryPreferenceStore::HasKey(const std::string& key) const {
    return values_.contains(key);
}

bool MemoryPreferenceStore::HoldsString(const std::string& key) const {
    const auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<std::string>(it->second);
}

void MemoryPreferenceStore::SetString(const std::string& key, const std::string& value) {
    values_.insert_or_assign(key, value);
}

void MemoryPreferenceStore::SetInt(const std::string& key, int value) {
    values_.insert_or_assign(key, value);
}

void MemoryPreferenceStore::DeleteKey(const std::string& key) {
    values_.erase(key);
}

void MemoryPreferenceStore::SetStrings(std::span<const std::pair<std::string, std::string>> pairs) {
    // In place when every key holds a text already (a game's frame-end save): room for the new texts
    // is made first, the only step that may fail, and the copies into it then cannot.
    const auto text = [this](const std::string& key) -> std::string* {
        const auto it = values_.find(key);
        return it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    };
    if (std::all_of(pairs.begin(), pairs.end(),
                    [&](const auto& pair) { return text(pair.first) != nullptr; })) {
        for (const auto& [key, value] : pairs)
            text(key)->reserve(value.size());
        for (const auto& [key, value] : pairs)
            *text(key) = value;
        return;
    }
    // Otherwise on a copy, so that a failed allocation half-way leaves the store as it was.
    auto updated = values_;
    for (const auto& [key, value] : pairs)
        updated.insert_or_assign(key, value);
    values_.swap(updated);
}

void MemoryPreferenceStore::SetBatch(std::span<const PreferenceWrite> writes) {
    auto updated = values_;
    for (const PreferenceWrite& write : writes)
        std::visit([&](const auto& value) { updated.insert_or_assign(write.key, value); }, write.value);
    values_.swap(updated);
}

} // namespace engine
