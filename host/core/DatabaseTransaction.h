// A scoped database transaction.
#pragma once

#include "core/Database.h"

namespace host {

// Scoped database transaction.
class DatabaseTransaction {
public:
    explicit DatabaseTransaction(Database* db) : mDb(db) { if (mDb) mDb->BeginTransaction(); }
    ~DatabaseTransaction() { if (mDb) mDb->EndTransaction(); }
    DatabaseTransaction(const DatabaseTransaction&) = delete;
    DatabaseTransaction& operator=(const DatabaseTransaction&) = delete;

private:
    Database* mDb;
};

} // namespace host
