// What one undo step records: the earlier states of the objects it changed.
#pragma once

#include "core/ObjectModel.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace host {

// The states of the objects one undo step changed; swapping them in and out
// undoes and redoes the step.
struct UndoEntry {
    UID uid = kInvalidUID;
    ClassID cls;
    bool existed = false;
    std::vector<uint8_t> state;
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
    std::unordered_set<UID> seen;
    // Run after the step is undone (true) or redone (false).
    std::vector<std::function<void(bool undoing)>> replays;
};

} // namespace host
