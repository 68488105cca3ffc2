// The documents an engine job takes from the server (a fetch, TernDocFromServer) and what
// the job does with them: undoes their fetch, puts them back, registers a document it
// built, makes page PDFs and the preview of a whole document. Main thread only.
#pragma once

#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "document/TernDocFromServer.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class TernEngineWorkSet : public TernDocFromServer {
public:
    TernEngineWorkSet() = default;
    // Forgets the documents (without closing them) and removes the temporary paths and
    // the EI packages sent.
    ~TernEngineWorkSet() override;

    // Limits the put's and the preview's PDFs to the presets added here (none: every preset).
    void AddPresetFilter(int32_t presetId) { mPresetFilter.insert(presetId); }
    void SetPagePreset(int32_t pageId, int32_t presetId) { mPagePresets[pageId] = presetId; }
    void SetPutFlag(bool on) { mPutFlag = on; }

    // Tells the server that the document's fetch is undone (the EIs it has checked out for
    // content or layout), then closes it as CloseDocument(id, 1). Throws OvSoapException
    // with the server's code and text when refused; the document then stays open and in
    // the map.
    void UndoGetDocument(LxDocument& document);
    // Undoes every open document in id order; a refused undo still closes the document
    // locally. Throws nothing of the program's.
    void UndoGetAll();
    // Exports `page` with the preset (empty: the host's first) to the repository's PDF
    // folder as PDF_<user>_<page>.pdf, or PDF_<user>_<page>OP_(P<preset>).pdf for a
    // further preset; `width` and `height` get the page size. The path, empty when the
    // export failed.
    std::wstring MakePdfName(const LxPage& page, const std::wstring& presetName, const std::wstring& exportText,
                             double& width, double& height, int32_t presetId, bool furtherPreset) const;
    // Joins the PDFs of the open server document's pages (each with the preset the server
    // gives the page, filtered by the preset filter) into PDF_U<logged-in user>_D<id>.pdf in
    // the repository's PDF folder and uploads it for `userId` as "DocumentPreview". Resets
    // the work set first; the page PDFs stay listed as temporary files. Returns the joined
    // file's name. Throws OvSoapException: 2 without the document, the server's code and
    // text when a request is refused, 20 when a preset cannot be installed, 36 when a page
    // PDF is missing or cannot be joined or saved.
    std::wstring MakeDocumentPreviewToUser(int32_t documentId, int32_t userId);
    std::wstring MakeDocumentPreview(int32_t documentId) { return MakeDocumentPreviewToUser(documentId, 0); }

    // Puts `document` back on the server (TernEngineWorkSetPut.cpp): saves it, synchronises
    // its pages (applying the answer to page and EI records), checks it when the server
    // asks, merges the server's version when sent, saves again, makes the page PDFs of
    // every preset (filtered by the preset filter) and uploads file, PDFs, EI states and
    // layouts, binary relations and, with `package` and a related editor document, the EI
    // package. `keep` keeps the document open with its new version; otherwise it is closed,
    // its folder removed and it leaves the map. Throws OvSoapException with the failure's
    // code and text (66 "No response from server" when the server did not answer); a
    // failure after the synchronisation first unlocks the document on the server.
    void PutDocument(LxDocument& document, bool keep, bool package);
    // Puts every open document in id order (keep false, package true); the first failure
    // ends the walk with its exception.
    void PutAll();

    // Registers a document the engine built from the server's page plan
    // (TernEngineWorkSetImport.cpp): its pages, and an EI to create for each EI of type
    // above 100 its boxes show; writes the answer into the document, page and item records,
    // enters the document under its new id and saves it as Paginas/<id>/<server name><host
    // name's extension>. Boxes lose their box id and preview name, and boxes of other EIs
    // their EI, before the server answers. Throws OvSoapException: the server's code and
    // text when it refuses, 36 when it does not answer or the answer lacks the document, 25
    // when the save fails (the document stays registered and entered).
    void ImportDocument(LxDocument& document, int32_t pubInstanceId, int32_t objFuncId);

    // Also removes the EI packages the puts sent.
    void ClearDocuments() override;

private:
    // Sends SCUnlockDocument for a put that failed after the synchronisation; its result
    // is only logged.
    void UnlockAfterFailure(int32_t documentId);

    std::set<int32_t> mPresetFilter;
    std::map<int32_t, int32_t> mPagePresets;
    bool mPutFlag = false;
    std::vector<std::wstring> mPackagePaths;
    int32_t mRelatedEditorDocumentId = 0;
};
