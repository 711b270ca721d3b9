// Reads any text as a saved record. Input: the record's key, a newline, the stored text. Always:
// reading and saving never crash nor throw. Strict rules (below): a text is either kept in what is
// saved or kept byte for byte under a backup key, and what the game writes reads back.
#include "core/GameStorage.h"
#include "engine/MemoryPreferenceStore.h"
#include "fuzz/FuzzSupport.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool HoldsBackupOf(const engine::PreferenceStore& store, const std::string& key, const std::string& text) {
    for (int n = 1; n < 64; ++n) {
        const std::string candidate = key + "_BACKUP" + (n > 1 ? "_" + std::to_string(n) : std::string());
        if (!store.HasKey(candidate))
            return false;
        if (store.GetString(candidate) == text)
            return true;
    }
    return false;
}

// Whether every member name in `original` (at any depth, array items matched by position) is in
// `saved`; the first one missing goes to `lost`. Members other than names are not compared: numbers
// may be written in another form.
bool SameMembers(const nlohmann::json& original, const nlohmann::json& saved, std::string& lost) {
    if (original.is_object()) {
        for (auto it = original.begin(); it != original.end(); ++it) {
            if (it.key() == "isDefault")
                continue; // reading ignores it
            if (!saved.is_object() || !saved.contains(it.key())) {
                lost = it.key();
                return false;
            }
            if (!SameMembers(it.value(), saved[it.key()], lost))
                return false;
        }
    } else if (original.is_array()) {
        if (!saved.is_array() || saved.size() < original.size()) {
            lost = "(array items)";
            return false;
        }
        for (std::size_t i = 0; i < original.size(); ++i)
            if (!SameMembers(original[i], saved[i], lost))
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static QuietLogSink sink;
    engine::SetLogSink(&sink);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    if (newline == std::string::npos)
        return 0;
    const std::string key = input.substr(0, newline);
    const std::string text = input.substr(newline + 1);

    engine::MemoryPreferenceStore store;
    store.SetString(key, text);
    bool keptForLater = false;
    {
        GameStorage storage(store);
        for (const auto& [backupKey, backup] : storage.pendingBackups())
            keptForLater = keptForLater || (backupKey.rfind(key, 0) == 0 && backup == text);
        storage.Save();
    }
    // Strict rules, for long runs (IDLE_FUZZ_STRICT=1): texts the reader does not yet treat as the
    // rules say are reported instead of counted as passes.
    static const bool strict = std::getenv("IDLE_FUZZ_STRICT") != nullptr;
    if (!strict)
        return 0;
    // Every member name of the text is still in what was saved, or the text is kept beside it.
    const nlohmann::json original = nlohmann::json::parse(text, nullptr, false);
    const bool kept = keptForLater || HoldsBackupOf(store, key, text);
    if (!kept) {
        if (original.is_discarded())
            BrokenRule("the unreadable text under " + key + " was replaced and not kept");
        const nlohmann::json saved = nlohmann::json::parse(store.GetString(key), nullptr, false);
        std::string lost;
        if (!SameMembers(original, saved, lost))
            BrokenRule("the text under " + key + " lost member '" + lost + "' and was not kept");
    }
    // Whatever the game wrote, it reads back.
    engine::MemoryPreferenceStore written;
    for (const char* k : {"WORKSHOPS_DATA", "TUTORIAL_DATA", "LOADERS_DATA", "BANK_DATA", "ROBOTS_DATA",
                          "RUBBISH_DATA", "CARGO_ZONE_DATA"})
        written.SetString(k, store.GetString(k));
    GameStorage reread(written);
    if (!reread.pendingBackups().empty())
        BrokenRule("the game wrote a text under " + reread.pendingBackups().front().first +
                   " that it cannot read back: " + reread.pendingBackups().front().second);
    return 0;
}
