/*
 * Holds preferences in one map from key to string or int and passes the whole map, as JSON text,
 * to a writer on each change. The constructor checks and loads such a text. Every setter edits a
 * copy of the map and gives it to Commit, which serialises it, calls the writer and only then
 * swaps the copy in. A failed change therefore throws and leaves the values in memory as they
 * were.
 */
#include "engine/TextPreferenceStore.h"

#include "engine/StoreError.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace engine {

namespace {
// Strings and ints sit in two objects, so that a reader never has to guess a value's kind.
constexpr const char* kStrings = "strings";
constexpr const char* kInts = "ints";
} // namespace

TextPreferenceStore::TextPreferenceStore(const std::string& text, Writer writer)
    : writer_(std::move(writer)) {
    if (text.empty())
        return;
    // The last argument turns parse exceptions off; malformed text comes back as a discarded
    // value, which the next test turns into a StoreError.
    const nlohmann::json stored = nlohmann::json::parse(text, nullptr, false);
    if (stored.is_discarded() || !stored.is_object())
        throw StoreError("stored preferences: not a JSON object");
    for (const auto& [member, _] : stored.items())
        if (member != kStrings && member != kInts)
            throw StoreError("stored preferences: unknown member \"" + member + "\"");
    // Either member may be absent. The check has to come first because operator[] on a const JSON
    // object requires the key to exist.
    if (stored.contains(kStrings)) {
        if (!stored[kStrings].is_object())
            throw StoreError("stored preferences: \"strings\" is not an object");
        for (const auto& [key, value] : stored[kStrings].items()) {
            if (!value.is_string())
                throw StoreError("stored preferences: strings/" + key + " is not a string");
            values_.insert_or_assign(key, value.get<std::string>());
        }
    }
    // Ints load after strings into the same map, so a key present in both ends up as the int.
    if (stored.contains(kInts)) {
        if (!stored[kInts].is_object())
            throw StoreError("stored preferences: \"ints\" is not an object");
        for (const auto& [key, value] : stored[kInts].items()) {
            if (!value.is_number_integer() || value.get<long long>() < std::numeric_limits<int>::min() ||
                value.get<long long>() > std::numeric_limits<int>::max())
                throw StoreError("stored preferences: ints/" + key + " is not an int");
            values_.insert_or_assign(key, value.get<int>());
        }
    }
}

// Both members are written even when empty. A map with a = "x" and n = 3 gives
// {"ints":{"n":3},"strings":{"a":"x"}}.
std::string TextPreferenceStore::TextOf(const Values& values) {
    nlohmann::json strings = nlohmann::json::object(), ints = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        if (const auto* text = std::get_if<std::string>(&value))
            strings[key] = *text;
        else
            ints[key] = std::get<int>(value);
    }
    nlohmann::json all = nlohmann::json::object();
    all[kStrings] = std::move(strings);
    all[kInts] = std::move(ints);
    try {
        return all.dump();
    } catch (const nlohmann::json::exception& e) {
        // Only text that is not UTF-8 gets here; storing it mangled would lose it.
        throw StoreError(std::string("preferences cannot be stored: ") + e.what());
    }
}

std::string TextPreferenceStore::ToText() const {
    return TextOf(values_);
}

// Serialising and writing can both fail, so they come before the swap. Afterwards the caller's map
// holds the previous values.
void TextPreferenceStore::Commit(Values& updated) {
    const std::string text = TextOf(updated);
    if (!writer_(text))
        throw StoreError("preferences could not be stored (the storage refused the write)");
    values_.swap(updated);
}

std::string TextPreferenceStore::GetString(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return {};
    // get_if gives null when the key holds an int, so a value of the other kind reads like a
    // missing one. HoldsString tells the cases apart.
    const auto* text = std::get_if<std::string>(&it->second);
    return text ? *text : std::string{};
}

int TextPreferenceStore::GetInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return 0;
    const auto* number = std::get_if<int>(&it->second);
    return number ? *number : 0;
}

bool TextPreferenceStore::HasKey(const std::string& key) const {
    return values_.contains(key);
}

bool TextPreferenceStore::HoldsString(const std::string& key) const {
    const auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<std::string>(it->second);
}

// Replaces an int under the same key as well, which moves the key from "ints" to "strings" in the
// text. An equal value is still written again.
void TextPreferenceStore::SetString(const std::string& key, const std::string& value) {
    Values updated = values_;
    updated.insert_or_assign(key, value);
    Commit(updated);
}

void TextPreferenceStore::SetInt(const std::string& key, int value) {
    Values updated = values_;
    updated.insert_or_assign(key, value);
    Commit(updated);
}

void TextPreferenceStore::DeleteKey(const std::string& key) {
    // Deleting an absent key returns without calling the writer.
    if (!values_.contains(key))
        return;
    Values updated = values_;
    updated.erase(key);
    Commit(updated);
}

// One Commit covers the whole batch, so either all pairs take effect or none. A later pair wins
// over an earlier one with the same key.
void TextPreferenceStore::SetStrings(std::span<const std::pair<std::string, std::string>> pairs) {
    Values updated = values_;
    for (const auto& [key, value] : pairs)
        updated.insert_or_assign(key, value);
    Commit(updated);
}

void TextPreferenceStore::SetBatch(std::span<const PreferenceWrite> writes) {
    Values updated = values_;
    // visit passes on the value the variant currently holds, so each write keeps its own kind.
    for (const PreferenceWrite& write : writes)
        std::visit([&](const auto& value) { updated.insert_or_assign(write.key, value); }, write.value);
    Commit(updated);
}

} // namespace engine
