// The observer of a database's changes.
#pragma once

#include "core/ObjectModel.h"

namespace host {

class Database;

// Told about changes of a database's objects, as they happen (not during undo and
// redo, which restore earlier states).
class IDatabaseObserver : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDATABASEOBSERVER;
    // Before an object changes; `changer` is the implementation that changes, 0 for
    // the object's built-in state.
    virtual void Changing(Database* db, UID uid, ClassID cls, ImplementationID changer) = 0;
    virtual void Created(Database* db, UID uid, ClassID cls, ImplementationID) = 0;
    virtual void Deleting(Database* db, UID uid, ClassID cls, ImplementationID) = 0;
};

} // namespace host
