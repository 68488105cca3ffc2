// What one undo step records: the earlier states of the objects it changed.
#pragma once

#include "core/ObjectModel.h"
#include "core/UIDSet.h"
#include "core/UndoStates.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace host {

class HostObject;

// A change an object records itself instead of its whole state. Swap applies the
// recorded change to the object (undoing or redoing it) and keeps the change back.
class UndoDelta {
public:
    virtual ~UndoDelta() = default;
    virtual void Swap(HostObject& obj) = 0;
};

// The states of the objects one undo step changed; swapping them in and out
// undoes and redoes the step. An entry with a delta holds that change instead of a
// state. Entries are undone newest first and redone oldest first.
struct UndoEntry {
    UID uid = kInvalidUID;
    ClassID cls;
    bool existed = false;
    std::span<const uint8_t> state; // in its step's `states`
    std::unique_ptr<UndoDelta> delta;
};

class Database;

// How far a database's open step had got (to roll back to).
struct UndoMark {
    Database* db = nullptr;
    size_t entries = 0;
    size_t replays = 0;
};

struct UndoStep {
    ClassID cmdClass;
    std::string name;
    std::vector<UndoEntry> entries;
    // The bytes of the entries' states.
    UndoStates states;
    // Objects whose state is recorded since the last mark (their further changes need none).
    UIDSet seen;
    // Run after the step is undone (true) or redone (false).
    std::vector<std::function<void(bool undoing)>> replays;
};

} // namespace host
