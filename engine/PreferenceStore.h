#pragma once

#include <span>
#include <string>
#include <utility>
#include <variant>

namespace engine {

// One write of a mixed batch: a string or an int under a key.
struct PreferenceWrite {
    std::string key;
    std::variant<std::string, int> value;
};

// Small persistent values by key. Each key holds either a string or an int, whichever was written last:
// reading it as the other type gives the default ("" or 0), as does reading a missing key.
// Back ends throw StoreError when their storage fails; a failed write changes nothing.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual std::string GetString(const std::string& key) const = 0; // missing key or int key -> ""
    virtual int GetInt(const std::string& key) const = 0;            // missing key or string key -> 0
    virtual bool HasKey(const std::string& key) const = 0;
    // Whether the key holds a string, empty or not (false for a missing key). This default tells a
    // number apart only when it is not 0; back ends that know a row's kind answer exactly.
    virtual bool HoldsString(const std::string& key) const {
        return HasKey(key) && (!GetString(key).empty() || GetInt(key) == 0);
    }
    // What the key holds, as a text, whatever its kind: a string as it is, an int in decimal, and for a
    // value of a kind this build does not read (a newer layout, an edited file) whatever text it carries;
    // "" for a missing key. For keeping a value that cannot be read, never for reading one.
    virtual std::string RawText(const std::string& key) const {
        if (!HasKey(key))
            return {};
        return HoldsString(key) ? GetString(key) : std::to_string(GetInt(key));
    }
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void DeleteKey(const std::string& key) = 0; // missing key: does nothing
    // All or nothing: after a crash either every pair is stored or none is. Pairs apply in order, so a
    // key given twice keeps its last value.
    virtual void SetStrings(std::span<const std::pair<std::string, std::string>> pairs) = 0;
    // The same promise for a batch of strings and ints (a whole save put back at once). A back end
    // that cannot keep it throws StoreError and writes nothing.
    virtual void SetBatch(std::span<const PreferenceWrite> writes);

    // A back end may store writes after they return (the SQLite file, on a thread of its own); reads
    // always see what was last set. These three let a caller wait for the storage itself.
    //
    // Waits until every write so far is stored. Throws StoreError when the latest attempt failed; the
    // writes are kept and tried again with the next write or Flush.
    virtual void Flush() {}
    // Why the latest attempt to store writes failed, or "" when it worked (or none was made yet).
    // Never waits.
    virtual std::string WriteFailure() const { return {}; }
    // SetBatch, stored before it returns (after every earlier write); a failure throws StoreError and
    // changes nothing, not even what reads see.
    virtual void SetBatchNow(std::span<const PreferenceWrite> writes) { SetBatch(writes); }
};

} // namespace engine
