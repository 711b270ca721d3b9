#pragma once
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A record's list of shared states looked up by an id member (loaders by loaderId, workshops by
// workshopId). Ids are compared as exact strings; the first match wins.
template <class S, std::string S::*Id> struct KeyedStates {
    using List = std::vector<std::shared_ptr<S>>;

    // Works on a const or a changeable list, giving the matching kind of iterator.
    template <class L> static auto Find(L& states, const std::string& id) {
        return std::ranges::find_if(states,
                                    [&id](const std::shared_ptr<S>& s) { return s && (*s).*Id == id; });
    }
    static bool Has(const List& states, const std::string& id) { return Find(states, id) != states.end(); }
    // Replaces the state with the same id where it stands, or appends it. `record` names the caller when
    // no state is given.
    static void Put(List& states, std::shared_ptr<S> state, const char* record) {
        if (!state)
            throw std::invalid_argument(std::string(record) + "::SaveState: no state given");
        const auto it = Find(states, (*state).*Id);
        if (it != states.end())
            *it = std::move(state);
        else
            states.push_back(std::move(state));
    }
    // Throws std::out_of_range naming the id when no state has it.
    static std::shared_ptr<S> Get(const List& states, const std::string& id, const char* kind) {
        const auto it = Find(states, id);
        if (it == states.end())
            throw std::out_of_range(std::string("No saved ") + kind + " state with id '" + id + "'");
        return *it;
    }
};
