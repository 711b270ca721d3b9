#pragma once

#include "engine/PreferenceStore.h"

#include <functional>
#include <map>
#include <string>
#include <variant>

namespace engine {

// Keeps every value in memory and hands the whole set, as one text, to a writer after each change.
// A storage that replaces one value at a time atomically (the page's local storage) thereby makes
// every batch atomic: a reload in the middle finds the old text or the new one, never a mix.
class TextPreferenceStore final : public PreferenceStore {
public:
    // Stores `text` somewhere; false when it could not (the store then keeps its old values).
    using Writer = std::function<bool(const std::string& text)>;

    // `text` is what the writer last stored ("" for nothing yet). Throws StoreError, naming what is
    // wrong, when it is not a text this store wrote.
    TextPreferenceStore(const std::string& text, Writer writer);

    std::string GetString(const std::string& key) const override;
    int GetInt(const std::string& key) const override;
    bool HasKey(const std::string& key) const override;
    bool HoldsString(const std::string& key) const override;
    void SetString(const std::string& key, const std::string& value) override;
    void SetInt(const std::string& key, int value) override;
    void DeleteKey(const std::string& key) override;
    void SetStrings(std::span<const std::pair<std::string, std::string>> pairs) override;
    void SetBatch(std::span<const PreferenceWrite> writes) override;

    // The text of the current values, as handed to the writer.
    std::string ToText() const;

private:
    using Values = std::map<std::string, std::variant<std::string, int>, std::less<>>;
    static std::string TextOf(const Values& values);
    // Writes `updated` and, only when that worked, makes it the current set.
    void Commit(Values& updated);

    Values values_;
    Writer writer_;
};

} // namespace engine
