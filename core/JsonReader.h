#pragma once
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

// Saved text that does not have the shape the game writes: a member of the wrong kind, a list that is
// not a list. The message names the member ("statesMap[2].levelSpeed: expected an integer, found string").
class JsonReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the members of one JSON object by name, strictly by kind. A member that is absent leaves the
// target as it was (older texts may lack members added since); one of the wrong kind throws JsonReadError.
// Members the reader is not asked for are ignored.
class JsonReader {
public:
    // Throws JsonReadError when `object` is not a JSON object. `path` prefixes error messages.
    JsonReader(const nlohmann::json& object, std::string path);

    void Read(const char* name, int& out) const;
    void Read(const char* name, float& out) const;
    void Read(const char* name, bool& out) const;
    void Read(const char* name, std::string& out) const;

    // Calls read(JsonReader&) with the member, which must be an object.
    template <class F> void ReadObject(const char* name, F&& read) const {
        if (const nlohmann::json* member = Find(name))
            read(JsonReader(*member, MemberPath(name)));
    }
    // Calls read(JsonReader&) for each element of the member, which must be an array of objects.
    template <class F> void ReadArray(const char* name, F&& read) const {
        const nlohmann::json* member = Find(name);
        if (!member)
            return;
        if (!member->is_array())
            Fail(name, std::string("expected an array, found ") + member->type_name());
        for (std::size_t i = 0; i < member->size(); ++i)
            read(JsonReader((*member)[i], MemberPath(name) + "[" + std::to_string(i) + "]"));
    }
    // Runs convert(member) and turns any failure it reports into a JsonReadError naming the member.
    template <class F> void ReadWith(const char* name, F&& convert) const {
        const nlohmann::json* member = Find(name);
        if (!member)
            return;
        try {
            convert(*member);
        } catch (const JsonReadError&) {
            throw;
        } catch (const std::exception& e) {
            Fail(name, e.what());
        }
    }

    const nlohmann::json* Find(const char* name) const;
    const std::string& path() const { return path_; }

private:
    std::string MemberPath(const char* name) const;
    [[noreturn]] void Fail(const char* name, const std::string& problem) const;

    const nlohmann::json& object_;
    std::string path_;
};
