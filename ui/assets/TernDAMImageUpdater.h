// The DAM image update of a document (the menu's "update DAM images"): asks which frames
// and which kind of images to update (TernDAMUpdateDlg), downloads the current
// interchange file of every binary those frames carry (once per binary and run) and
// relinks each frame's placed image to it. Frames without a single placed link lose their
// binary id; a binary without interchange file is passed over; each failed relink shows
// its own warning ("Error placing: " the path, then the frame's error text on a second
// line) and the run goes on. While the relinks run TernCore's placing flag is set, so
// that its document observer keeps the frames' binary ids; it is cleared on every exit.
//
// Frames of EIs the document does not hold checked out are left alone in a checked-out
// system document (one with a server id that is not read-only); there a content-locked
// frame without EI is left alone too. Main thread only.
#pragma once
#include "document/LxDocument.h"
#include "document/LxPageItem.h"

#include <vector>

class TernDAMImageUpdater {
public:
    explicit TernDAMImageUpdater(const LxDocument& document);
    ~TernDAMImageUpdater();
    TernDAMImageUpdater(const TernDAMImageUpdater&) = delete;
    TernDAMImageUpdater& operator=(const TernDAMImageUpdater&) = delete;

    // Shows the dialog and, after "Ok", updates the frames it names.
    void Run();
    // The updates of Run for the dialog's choices (TernDAMUpdateDlg's scope and image type),
    // without the dialog.
    void Update(int32_t scope, int32_t imageType);

    // Appends the frames of the links selected in the host's links panel, in the order
    // of the selection (a link listed twice gives its frame twice).
    static void CollectLinksPanelSelection(std::vector<LxPageItem>& frames);

private:
    LxDocument mDocument;
};
