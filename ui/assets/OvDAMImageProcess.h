// The import of a document's placed images into the DAM (the menu's "DAM images"). Finds
// the graphic frames whose image the DAM does not know (no binary id; or an id the server
// does not confirm on a frame of an EI the document holds checked out; never a frame of an
// EI not checked out), gives the frames showing a file another frame's confirmed binary
// already holds that binary id, lets the user decide per file (InsertImagesDialogComp)
// and imports the chosen files as new binaries, writing each result (the new id, -1 for
// "Ignore", 0 for "Nothing" or a failed import) on every frame that shows the file.
//
// Frames are grouped by their image's link URI; a frame without a linked file has none and
// never takes another frame's binary id. Main thread only.
#pragma once
#include "TernBinariesToDAM.h"

#include "document/LxDocument.h"
#include "document/LxPageItem.h"

#include <map>
#include <string>
#include <vector>

class OvDAMImageProcess {
public:
    explicit OvDAMImageProcess(const LxDocument& document);
    ~OvDAMImageProcess();
    OvDAMImageProcess(const OvDAMImageProcess&) = delete;
    OvDAMImageProcess& operator=(const OvDAMImageProcess&) = delete;

    // False only when the user cancels the dialog. With `showMessages` a document with
    // unknown images but none to offer says so.
    bool Run(bool showMessages);
    // Fills the records (one per link URI, in frame order) and the frames by link URI from
    // the frames whose image is a linked file present on disk.
    void CollectImages(const std::vector<LxPageItem>& frames);
    // Imports the records' files as the records say and writes the ids on their frames.
    void ImportImages();

    const std::vector<TernBinariesToDAM>& GetRecords() const { return mRecords; }

private:
    LxDocument mDocument;
    std::vector<LxPageItem> mBoundFrames;
    std::multimap<std::wstring, TernBinariesToDAM> mFramesByUri;
    std::vector<TernBinariesToDAM> mRecords;
};
