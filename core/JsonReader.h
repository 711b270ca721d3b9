#pragma once
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

// Saved text that does not have the shape the game writes at all: not an object where one is expected.
// The message names the place ("statesMap[2]: expected an object, found string").
class JsonReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What reading one text found besides its values: the members it could not take (faults) and the
// impossible values that were mended or made a state be refused (mends), each a line of its own.
struct JsonReadReport {
    // "statesMap[0].period: missing", "cryptoValue: BigNumber: member 'order' is missing", ...
    std::vector<std::string> faults;
    // "workshop 'ws_a': period 0 is not above 0, so the state is refused and starts afresh", ...
    std::vector<std::string> mends;
    // A state was dropped by a rule, so the text holds more than what will be saved.
    bool refusedState = false;

    // The text says more than the record now holds, so it must be kept beside it.
    bool mustKeepText() const { return !faults.empty() || refusedState; }
};

// The ids of the states of one list kept so far, for the rule that each id is held by one state.
struct SeenIds {
    std::unordered_set<std::string> ids;
};

// Reads the members of one JSON object by name, strictly by kind. A member of the wrong kind, or a
// required one that is absent, leaves the target as it was and is noted in the report, so that the rest
// is still read; an absent optional member (one added to the format later) is not a fault. Members the
// reader is not asked for are faults as well when the caller says so (RefuseOthers).
class JsonReader {
public:
    // Throws JsonReadError when `object` is not a JSON object. `path` prefixes fault lines.
    JsonReader(const nlohmann::json& object, std::string path, JsonReadReport& report);

    void Read(const char* name, int& out, bool required) const;
    void Read(const char* name, float& out, bool required) const;
    void Read(const char* name, bool& out, bool required) const;
    void Read(const char* name, std::string& out, bool required) const;

    // Calls read(JsonReader&) with the member, which must be an object.
    template <class F> void ReadObject(const char* name, bool required, F&& read) const {
        const nlohmann::json* member = Find(name, required);
        if (!member)
            return;
        if (!member->is_object())
            return Fault(name, std::string("expected an object, found ") + member->type_name());
        read(JsonReader(*member, MemberPath(name), report_));
    }
    // Calls read(JsonReader&) for each element of the member, which must be an array; an element that is
    // not an object is a fault and is skipped.
    template <class F> void ReadArray(const char* name, bool required, F&& read) const {
        const nlohmann::json* member = Find(name, required);
        if (!member)
            return;
        if (!member->is_array())
            return Fault(name, std::string("expected an array, found ") + member->type_name());
        for (std::size_t i = 0; i < member->size(); ++i) {
            const nlohmann::json& element = (*member)[i];
            const std::string path = MemberPath(name) + "[" + std::to_string(i) + "]";
            if (!element.is_object())
                report_.faults.push_back(path + ": expected an object, found " + element.type_name());
            else
                read(JsonReader(element, path, report_));
        }
    }
    // Runs convert(member); a failure it reports becomes a fault naming the member, and `out` of the
    // caller stays as it was as long as convert assigns only once it has succeeded.
    template <class F> void ReadWith(const char* name, bool required, F&& convert) const {
        const nlohmann::json* member = Find(name, required);
        if (!member)
            return;
        try {
            convert(*member);
        } catch (const std::exception& e) {
            Fault(name, e.what());
        }
    }

    // Notes every member whose name is not one of `names` (nor "isDefault" in the top-level object, which
    // reading ignores, as long as it is true or false) as a fault: dropping it silently would lose what
    // the text holds.
    template <class Names> void RefuseOthers(const Names& names) const {
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            const std::string& key = it.key();
            if (path_.empty() && key == "isDefault") {
                if (!it->is_boolean())
                    Fault("isDefault", std::string("expected true or false, found ") + it->type_name());
                continue;
            }
            bool known = false;
            for (const auto& name : names)
                known = known || key == name;
            if (!known)
                Fault(key.c_str(), "not a member of this record");
        }
    }

    // Whether the object holds a member of that name that is a text.
    bool HoldsString(const char* name) const;

    const std::string& path() const { return path_; }
    JsonReadReport& report() const { return report_; }

private:
    // The member, or null when it is absent (a fault when it is required).
    const nlohmann::json* Find(const char* name, bool required) const;
    std::string MemberPath(const char* name) const;
    void Fault(const char* name, const std::string& problem) const;

    const nlohmann::json& object_;
    std::string path_;
    JsonReadReport& report_;
};
