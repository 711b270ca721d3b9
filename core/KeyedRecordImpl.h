/*
 * Gives a keyed record its loading, saving and lookup by id. Reading and writing share the one
 * member table below, so both use the same JSON names. Lookups walk the list from the front and
 * hand out the shared object itself, so changes made to it reach the next save.
 */
#pragma once
// The code of KeyedRecord; included by the one source file of each record, which instantiates it.
#include "core/KeyedRecord.h"
#include "core/SavedMembers.h"

#include <algorithm>
#include <stdexcept>

template <class S, std::string S::*Id, class Names> struct SavedForm<KeyedRecord<S, Id, Names>> {
    static constexpr auto members = std::tuple{Member("statesMap", &KeyedRecord<S, Id, Names>::statesMap)};
};

template <class S, std::string S::*Id, class Names>
void KeyedRecord<S, Id, Names>::ReadMembers(const JsonReader& reader) {
    // The loaded list replaces the old one whole, so a state obtained before a load is no longer
    // the record's.
    ReadRecord(*this, reader);
}

template <class S, std::string S::*Id, class Names>
void KeyedRecord<S, Id, Names>::WriteMembers(JsonWriter& writer) const {
    WriteRecord(writer, *this);
}

template <class S, std::string S::*Id, class Names>
std::shared_ptr<S> KeyedRecord<S, Id, Names>::FindState(const std::string& id) const {
    // Empty slots are skipped, since reading an id through one would dereference null.
    const auto it = std::find_if(statesMap.begin(), statesMap.end(),
                                 [&id](const std::shared_ptr<S>& s) { return s && (*s).*Id == id; });
    return it == statesMap.end() ? nullptr : *it;
}

template <class S, std::string S::*Id, class Names>
void KeyedRecord<S, Id, Names>::SaveState(std::shared_ptr<S> currentState) {
    if (!currentState)
        throw std::invalid_argument(std::string(Names::record) + "::SaveState: no state given");
    const std::string& id = (*currentState).*Id;
    const auto it = std::find_if(statesMap.begin(), statesMap.end(),
                                 [&id](const std::shared_ptr<S>& s) { return s && (*s).*Id == id; });
    // Replacing in place keeps the order: saving b into a, b, c gives a, the new b, c, while
    // saving d appends it.
    if (it != statesMap.end())
        *it = std::move(currentState);
    else
        statesMap.push_back(std::move(currentState));
    RaiseChanged();
}

template <class S, std::string S::*Id, class Names>
std::shared_ptr<S> KeyedRecord<S, Id, Names>::GetState(const std::string& id) const {
    std::shared_ptr<S> state = FindState(id);
    if (!state)
        throw std::out_of_range(std::string("No saved ") + Names::kind + " state with id '" + id + "'");
    return state;
}
