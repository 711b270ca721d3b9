#pragma once
#include "engine/PreferenceStore.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// A save text that cannot be taken back. The message says what is wrong and where.
class SaveTransferError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The player's whole save as one text they can keep outside the game (a browser may clear its
// site data): the seven records exactly as stored, and the play time. Taking a text back checks
// every record with the same readers a launch uses before anything is written.
class SaveTransfer {
public:
    // Marks a text as a save of this game, so that any other text is refused by name.
    static constexpr const char* Format = "idlegame save";
    static constexpr int Version = 1;

    // The save held by `store`.
    static std::string Export(const engine::PreferenceStore& store);
    // The writes that put the save of `text` into a store: the seven records and the play time.
    // Throws SaveTransferError when the text is not such a save or a record cannot be read.
    static std::vector<engine::PreferenceWrite> Read(const std::string& text);
    // Checks `text` and, only when it is a good save: stops the running game (`stopWorld`, which may
    // still save what it holds), writes the save in one atomic batch that is on disk before it goes
    // on, and starts a new game on the store (`startWorld`). Returns "" then, else why the text was refused,
    // having changed nothing. A store that fails the write (engine::StoreError) also leaves it as it was; the
    // message says so.
    static std::string Import(const std::string& text, engine::PreferenceStore& store,
                              const std::function<void()>& stopWorld,
                              const std::function<void()>& startWorld);
};
