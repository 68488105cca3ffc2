/*
 * Fetches the server's file types once and keeps them in a namespace-level vector. Later calls
 * return the same vector without a server call.
 */
#include "TernBinaryFileType.h"

#include "SCBinaryCommands.h"
#include "TernServerCall.h"

namespace {

std::vector<TernBinaryFileType> gFileTypes;
bool gFileTypesLoaded = false;

} // namespace

const std::vector<TernBinaryFileType>& LoadBinaryFileTypes()
{
    if (gFileTypesLoaded)
        return gFileTypes;
    gFileTypesLoaded = true;
    SCGetFileTypes command;
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return gFileTypes;
    const int count = command.GetFileTypeCount();
    for (int i = 0; i < count; ++i) {
        SDInfoBinaries record;
        // A record that cannot be read is skipped, so the list can be shorter than the reported
        // count.
        if (command.GetFileType(i, record))
            gFileTypes.emplace_back(record.GetFileTypeId(), record.GetFileTypeText());
    }
    return gFileTypes;
}
