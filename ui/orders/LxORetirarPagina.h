// The check-out of pages and EIs: asks the server to lock them for the user (or for
// read-only copies), downloads the document files the local copies lack into the user's
// repository, opens every document, writes the server's document, page and EI
// information into it, merges newer server versions into local copies, compares the
// document styles and saves. Main thread only.
//
// A failure (refused or unanswered check-out, a failed download, a failed move or open)
// is shown to the user and becomes the order's result, so a remote requester sees it too.
// The check-out fetches no linked file: when frames of the opened documents show
// binaries of the digital assets whose files are missing, a successful check-out ends
// with a notice as its result (code 0) that names their count and Tern > Update DAM
// Images, which fetches them.
#pragma once
#include "LxOrden.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class LxDocument;
class SDInfoDoc;

class LxORetirarPagina : public LxOrden {
public:
    // Type 1; a remote order unless `remote` is false (a direct run from a UI action).
    explicit LxORetirarPagina(bool remote = true);

    void SetSoloLectura(bool on) { mReadOnly = on; }
    void SetCheckoutLayout(bool on) { mLayout = on; }
    void SetCheckoutContent(bool on) { mContent = on; }
    void SetAllEis(bool on) { mAllEis = on; }
    void SetStageId(int32_t id) { mStageId = id; }
    void AddPage(int32_t pageId) { mPages.push_back(pageId); }
    void AddEi(int32_t eiId) { mEis.push_back(eiId); }

    // Runs the check-out; signals last when remote.
    void Ejecutar() override;

    // The local copy the server knows of: Paginas/<id>/<field 12>.indd, or
    // p<id>(<field 11, 5 digits>).indd; empty when field 12 is not a bare file name.
    static std::wstring GetLocalCopyPath(const SDInfoDoc& info);
    // The styles report collected by the last run (empty when no styles changed).
    const std::wstring& GetStylesReport() const { return mStylesReport; }

    // What every check-out runs once it is over, failed or not (before a remote order
    // signals): the shell installs the refresh of the views that show checked-out
    // documents; none is installed by default.
    using ViewsRefresh = std::function<void()>;
    static void SetViewsRefresh(ViewsRefresh refresh);

private:
    void Run();
    // Moves Temp/<field 2> into the document's SoloLectura or Paginas folder as field 4
    // plus the download's extension (field 2 when field 4 is empty); the target path, or
    // empty when a name is not a bare file name or the move fails (then shown).
    std::wstring MoveDownloadToRepository(const SDInfoDoc& info, const std::wstring& tempFolder);
    void CompleteOpenedDocument(LxDocument& document, const SDInfoDoc& info, bool mergeNeeded);
    void StoreDocumentInfo(LxDocument& document, const SDInfoDoc& info);
    void CheckDocumentStyles(LxDocument& document, const SDInfoDoc& info, const std::wstring& tempFolder);
    void ShowStylesReport();
    void Fail(int32_t code, const std::wstring& text);

    bool mReadOnly = false, mLayout = false, mContent = false, mAllEis = false;
    int32_t mStageId = 0;
    std::vector<int32_t> mPages, mEis;
    std::wstring mStylesReport;
    bool mStylesChanged = false;
    int mMissingImages = 0; // frames of the opened documents with a binary whose file is missing
};
