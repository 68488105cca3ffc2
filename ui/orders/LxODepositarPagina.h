// The check-in of pages of a system document (kind 1): verifies the document, synchronises
// its pages with the server, merges a newer server version, keeps a local copy, makes the
// page PDFs, uploads the document, its content files and PDFs, and sends SCCheckIn with
// the document, EI, page, preview, content-file and binary records. The server holds the
// document locked from a successful synchronisation until SCCheckIn succeeds; every end in
// between unlocks it. Main thread only (LxOrden's contract).
#pragma once

#include "document/LxDocument.h"
#include "TernProtocol.h"
#include "LxOrden.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class SCCheckIn;
class SCSyncDocPages;
class TernServerCall;

class LxODepositarPagina : public LxOrden {
public:
    static constexpr int32_t kType = tern::order::kCheckIn;

    // A PDF preset a page is exported with, as the synchronisation names it.
    struct PresetEntry {
        int32_t id = 0;
        std::wstring name;
        int32_t version = 0;
        bool onlyWithPageEi = false;
    };

    LxODepositarPagina(bool remote, bool keepCheckedOut, bool checkInLayout, bool checkInContent);
    // Deletes the temporary files and the editor package that still exist.
    ~LxODepositarPagina() override;

    void AddEi(int32_t eiId) { mEiIds.insert(eiId); }
    void AddRequestedPage(int32_t pageId) { mPageIds.insert(pageId); }
    void SetPageStages(std::map<int32_t, int32_t> stages) { mPageStages = std::move(stages); }
    void SetEiStages(std::map<int32_t, int32_t> stages) { mEiStages = std::move(stages); }
    // Skips the problems check and the PDFs.
    void SetSkipChecks(bool skip) { mSkipChecks = skip; }

    void Ejecutar() override;

    // The steps, public for their callers in the order and its tests.
    // Asks the stage information of the pages and EIs (121): fills pagesToCheck and the
    // mandatory-styles flag; false when both sets are empty or the call failed.
    [[nodiscard]] bool CollectStageInfo(TernServerCall& call);
    // The image links of the checked pages' graphic frames, then their binaries (298).
    [[nodiscard]] bool CheckLinksAndBinaries(TernServerCall& call, bool& binariesProblem);
    // The problems check with its message; false: the user may not or will not go on.
    [[nodiscard]] bool CheckProblems(TernServerCall& call);
    // Downloads the document's styles master (140) and compares; false refuses.
    [[nodiscard]] bool CheckDocumentStyles(TernServerCall& call);
    // Synchronises the pages (53); false with the order's result set.
    [[nodiscard]] bool SyncPages(TernServerCall& call, SCSyncDocPages& sync, SCCheckIn& checkIn);
    // Deletes the boxes without EI that show a story first framed on a page of an EI that
    // is not checked out and locked; false (result 25) when the save after it fails.
    [[nodiscard]] bool CheckBoxes();
    // Saves with the check-outs cleared and copies the file to the next free
    // Copias/Paginas/<id>/<stem>-<n><ext>.
    [[nodiscard]] bool KeepLocalCopy();
    // The page PDFs (main preset, optimised copy, further presets); false with result 20.
    [[nodiscard]] bool MakePdfsAndPreviews(SCCheckIn& checkIn);
    // The local document after a successful check-in.
    void UpdateAfterCheckIn(const SCCheckIn& checkIn);
    // Deletes the PDFs and the content package that exist (the list is kept).
    void DeleteTemporaryFiles();

    const std::set<int32_t>& GetEiIds() const { return mEiIds; }
    // The pages the requester named (AddRequestedPage).
    const std::set<int32_t>& GetRequestedPages() const { return mPageIds; }
    const std::set<int32_t>& GetPagesToCheck() const { return mPagesToCheck; }
    const std::map<int32_t, PresetEntry>& GetPagePresets() const { return mPagePresets; }
    const std::map<int32_t, std::vector<PresetEntry>>& GetPageAltPresets() const { return mPageAltPresets; }
    const std::vector<std::wstring>& GetTemporaryFiles() const { return mTemporaryFiles; }
    // The document the steps work on (Ejecutar finds its own).
    void SetDocumentForSteps(const LxDocument& document)
    {
        mDocument = document;
        mDocumentId = document.GetDocumentId();
    }
    void SetDocumentPath(const std::wstring& path) { mDocumentPath = path; }

private:
    bool Run(TernServerCall& call);
    void SetDocIdResult(int32_t code);
    bool UploadFile(TernServerCall& call, const std::wstring& path, const char* attachment);

    LxDocument mDocument;
    int32_t mDocumentId = 0;
    std::wstring mDocumentPath;
    std::set<int32_t> mEiIds;
    std::set<int32_t> mPageIds;
    std::map<int32_t, int32_t> mPageStages;
    std::map<int32_t, int32_t> mEiStages;
    bool mKeepCheckedOut;
    bool mCheckInLayout;
    bool mCheckInContent;
    std::vector<std::wstring> mTemporaryFiles;
    double mResolution = 72.0;
    double mScale = 1.0;
    int32_t mPreviewWidth = 0;
    std::map<int32_t, PresetEntry> mPagePresets;
    std::map<int32_t, std::vector<PresetEntry>> mPageAltPresets;
    std::map<int32_t, std::wstring> mPagePdfLabels;
    bool mSkipChecks = false;
    std::set<int32_t> mPagesToCheck;
    bool mStylesMandatory = false;
    bool mUnlockNeeded = false;
    bool mAllPages = false;
    int32_t mRelatedEditorMode = 0;
    std::wstring mEditorPackagePath;
    // The document's content package in Temp, sent as a content file; deleted with the
    // temporary files.
    std::wstring mContentPackagePath;
};
