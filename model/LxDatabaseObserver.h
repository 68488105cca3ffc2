// TernCore's observer of a document's database, on the document under
// IID_ILXDATABASEOBSERVER: a change of a tagged frame or story (or of anything inside or
// anchored in one) queues the tag's text for the tagged-text update; new frames go to the
// placement processor. Nothing while TernCore's observers are locked. Main thread only;
// no exception leaves it.
#pragma once

#include "core/IDatabaseObserver.h"

class LxDatabaseObserver : public host::CPMUnknown<host::IDatabaseObserver> {
public:
    using host::CPMUnknown<host::IDatabaseObserver>::CPMUnknown;

    void Changing(host::Database* db, host::UID uid, host::ClassID cls, host::ImplementationID changer) override;
    void Created(host::Database* db, host::UID uid, host::ClassID cls, host::ImplementationID) override;
    void Deleting(host::Database*, host::UID, host::ClassID, host::ImplementationID) override {}
};
