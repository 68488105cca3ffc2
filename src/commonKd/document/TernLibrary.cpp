/*
 * Finds an open library by the server id stored in it and closes read-only copies together with
 * their files.
 */
#include "document/TernLibrary.h"

#include "output/Library.h"

using namespace host;

TernLibrary::TernLibrary(int32_t serverId, bool readOnly)
{
    for (Library* library : Libraries::OpenLibraries()) {
        Database* db = library->GetDatabase();
        const KdLibrary candidate(UIDRef(db, db->GetRootUID()));
        int32_t value = 0;
        if (!candidate.GetIntValue(readOnly ? kReadOnlyKey : kIdKey, value, 0)) value = 0;
        if (value == serverId) {
            mLibrary = candidate.GetUIDRef();
            return;
        }
    }
}

int32_t TernLibrary::GetReadOnlyId() const
{
    int32_t value = 0;
    return GetIntValue(kReadOnlyKey, value, 0) ? value : 0;
}

void TernLibrary::CloseReadOnly()
{
    // Set before closing, because the file's deletion is part of the close.
    SetDeleteFileOnClose(true);
    Close();
}
