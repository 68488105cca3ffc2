/*
 * Finds placed images without a known binary id, matches or imports them, and writes the resulting
 * ids to their frames. Run drives it: it sorts the frames into bound ones and candidates, asks the
 * server which bound ids exist, reuses confirmed ids for frames with the same link and passes the
 * rest to CollectImages. That fills mRecords, one entry per file, and mFramesByUri, one entry per
 * frame. The dialog settles the choice for each record, and ImportImages then acts on both
 * containers.
 */
#include "OvDAMImageProcess.h"

#include "InsertImagesDialogComp.h"
#include "TernBinaryServerActions.h"

#include "OvMessageBoxes.h"
#include "OvProgressManager.h"
#include "OvTranslate.h"
#include "SCBinaryCommands.h"
#include "TernErrorManager.h"
#include "TernServerCall.h"
#include "document/TernPlacedFileUri.h"
#include "OvPathConv.h"

#include <filesystem>
#include <set>
#include <unordered_map>

OvDAMImageProcess::OvDAMImageProcess(const LxDocument& document) : mDocument(document) {}

OvDAMImageProcess::~OvDAMImageProcess() = default;

bool OvDAMImageProcess::Run(bool showMessages)
{
    // CollectImages appends to its containers, so a second Run would otherwise offer the files of
    // the first one again.
    mBoundFrames.clear();
    mFramesByUri.clear();
    mRecords.clear();
    std::set<int32_t> checkedOut;
    mDocument.GetCheckedOutEiIds(checkedOut);
    SCCheckBinaryExist command;
    std::set<int32_t> asked;
    bool askServer = false;

    std::vector<LxPageItem> items;
    mDocument.GetPageItems(items, true, false, true, true);
    std::vector<LxPageItem> candidates;
    for (LxPageItem& frame : items) {
        if (!frame.IsGraphicFrame()) continue;
        const int32_t binary = frame.GetBinaryId();
        if (binary != 0) {
            // Several frames may carry one binary id; the set keeps it from being asked twice.
            if (asked.insert(binary).second) command.AddBinaryId(binary);
            // Kept even when the frame's EI is not checked out, because its link may still supply
            // a confirmed id to another frame.
            mBoundFrames.push_back(frame);
            askServer = true;
        }
        const int32_t ei = frame.GetEiId();
        if (ei != 0 && checkedOut.count(ei) == 0) continue;
        if (binary != 0) continue;
        candidates.push_back(frame);
    }
    if (candidates.empty()) return true;

    // Binary ids the server confirmed, by the link URI of a frame that carries them.
    std::map<std::wstring, int32_t> confirmed;
    if (askServer) {
        TernServerCall call;
        if (call.Execute(command, nullptr, ShowErrors::Yes)) {
            // Maps a binary id to the indexes of its frames. With ids 7, 7 and 9 and a server that
            // confirms 7, frames 0 and 1 are released and mBoundFrames keeps frame 2 alone.
            std::unordered_multimap<int32_t, size_t> boundById;
            for (size_t i = 0; i < mBoundFrames.size(); ++i) boundById.emplace(mBoundFrames[i].GetBinaryId(), i);
            std::vector<bool> released(mBoundFrames.size(), false);
            for (int i = 0; i < command.GetExistingCount(); ++i) {
                int32_t id = 0;
                if (!command.GetExisting(i, id) || id == 0) continue;
                auto [first, last] = boundById.equal_range(id);
                for (auto it = first; it != last; ++it) {
                    const std::wstring uri = TernGetPlacedFileUri(mBoundFrames[it->second]);
                    if (!uri.empty()) confirmed[uri] = id;
                    released[it->second] = true;
                }
                boundById.erase(id);
            }
            std::vector<LxPageItem> stillBound;
            for (size_t i = 0; i < mBoundFrames.size(); ++i)
                if (!released[i]) stillBound.push_back(mBoundFrames[i]);
            mBoundFrames.swap(stillBound);
        }
    }
    for (LxPageItem& frame : mBoundFrames)
        if (checkedOut.count(frame.GetEiId()) != 0) candidates.push_back(frame);

    std::vector<LxPageItem> remaining;
    for (LxPageItem& frame : candidates) {
        const std::wstring uri = confirmed.empty() ? std::wstring() : TernGetPlacedFileUri(frame);
        auto known = uri.empty() ? confirmed.end() : confirmed.find(uri);
        // Such a frame takes the id at once, without an upload, and keeps it even if the dialog is
        // cancelled later.
        if (known != confirmed.end()) frame.SetBinaryId(known->second);
        else remaining.push_back(frame);
    }

    auto nothingToInsert = [&] {
        if (showMessages)
            TernErrorManager::Instance().ShowNotice(L"Tern", L"There are no images to insert.");
        return true;
    };
    if (remaining.empty()) return nothingToInsert();
    CollectImages(remaining);
    if (mFramesByUri.empty()) return nothingToInsert();

    InsertImagesDialogComp dialog(mRecords);
    if (RunModalDialog(dialog, std::wstring(), false) != 1) return false;
    // ImportImages reads the user's choices from mRecords, so they have to be copied back first.
    mRecords = dialog.GetRecords();
    ImportImages();
    return true;
}

// Three frames that show one file give one record and three multimap entries, so the user decides
// once and the result still reaches all three. A frame is left out when its record cannot be
// collected or its file is missing on disk.
void OvDAMImageProcess::CollectImages(const std::vector<LxPageItem>& frames)
{
    std::set<std::wstring> listed;
    for (const LxPageItem& frame : frames) {
        TernBinariesToDAM record;
        LxPageItem item(frame);
        if (!record.Collect(mDocument, item)) continue;
        std::error_code ec;
        if (!std::filesystem::exists(OvWideToFsPath(record.GetLocalPath()), ec)) continue;
        if (listed.insert(record.GetLinkUri()).second) mRecords.push_back(record);
        mFramesByUri.emplace(record.GetLinkUri(), record);
    }
}

void OvDAMImageProcess::ImportImages()
{
    StartRangeProgress(Translate(L"Importing images"), 0, static_cast<int32_t>(mRecords.size()));
    for (size_t j = 0; j < mRecords.size(); ++j) {
        TernBinariesToDAM& record = mRecords[j];
        SetRangeProgressValue(static_cast<int32_t>(j));
        SetRangeProgressText(Translate(L"Importing file ") + record.GetExchangeFileName());
        // Stays 0 when the choice is neither insert nor ignore, which leaves the frames unbound
        // for a later run; -1 is not 0 and so counts as bound.
        int32_t id = 0;
        if (record.GetChoice() == TernBinariesToDAM::kInsert)
            id = DAMImportFile(record.GetExchangeFileName(), record.GetLocalPath(), record.GetBinaryType(), 0, false, 0);
        else if (record.GetChoice() == TernBinariesToDAM::kIgnore)
            id = -1;
        LxPageItem(record.GetFrame()).SetBinaryId(id);
        auto [first, last] = mFramesByUri.equal_range(record.GetLinkUri());
        for (auto it = first; it != last; ++it) LxPageItem(it->second.GetFrame()).SetBinaryId(id);
    }
    EndRangeProgress();
}
