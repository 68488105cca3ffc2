// The batch of changes one outermost command makes, across databases.
#pragma once

#include "core/UndoStep.h"

#include <memory>
#include <string>
#include <vector>

namespace host {

// The batch of changes that one outermost command or command sequence makes. Each
// database touched during it gets one undo step, closed when the batch ends.
class UndoBatch {
public:
    static void Begin(ClassID cls, const std::string& name);
    static void End();
    static int Depth();
    static void SetName(const std::string& name);
    // The size of each touched database's open step (to roll back to it).
    static std::vector<UndoMark> Marks();
    static void Rollback(const std::vector<UndoMark>& marks);
    static void Forget(Database* db);
    // Opens the database's step `open` for the current batch on its first change
    // (called by the database).
    static void OpenFor(Database* db, std::unique_ptr<UndoStep>& open);
};

} // namespace host
