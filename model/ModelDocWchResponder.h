// TernCore's responder to document signals: attaches its document, database and story
// observers when a document is made or opened and detaches them before it closes (after
// writing back pending tagged text and placements), then drops the document's record
// from the model utilities' cache (written when changed); on open converts a server document's
// legacy insertion points (hidden text "<@OvLEI@>" value) into insertion-point markers; records the files and folders the
// system asked to remove with the document and removes them after the close, only inside
// the user's local repository; saves the content cache after a save. Main thread only;
// no exception leaves it.
#pragma once

#include "app/Signals.h"

#include <string>
#include <vector>

class ModelDocWchResponder : public host::CPMUnknown<host::IResponder> {
public:
    using host::CPMUnknown<host::IResponder>::CPMUnknown;
    void Respond(host::SignalMgr* signal) override;

    // The paths waiting for the end of a close: files to delete, and files whose folder to delete.
    static std::vector<std::wstring>& FilesToDelete();
    static std::vector<std::wstring>& FoldersToDelete();

private:
    static void Opened(const host::UIDRef& document);
    // Every hidden text of the document's stories that holds a legacy insertion point is
    // replaced, at its anchor, by a marker with that value; story by story, back to front.
    // A value that does not parse leaves its hidden text in place.
    static void ConvertLegacyInsPoints(const host::UIDRef& document);
    static void Closing(const host::UIDRef& document);
    static void RecordCleanUp(const host::UIDRef& document);
    static void DeleteRequested();
    static void AttachStoryObservers(host::Database* db, bool attach);
};
