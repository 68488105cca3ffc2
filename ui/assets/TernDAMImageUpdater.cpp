#include "TernDAMImageUpdater.h"

#include "TernDAMUpdateDlg.h"

#include "OvMessageBoxes.h"
#include "OvTranslate.h"
#include "document/ITernModelUtils.h"
#include "document/TernPlacingScope.h"
#include "TernErrorManager.h"

#include "app/Session.h"
#include "ui/LinksPanelSelection.h"

#include <map>
#include <set>
#include <string>

TernDAMImageUpdater::TernDAMImageUpdater(const LxDocument& document) : mDocument(document) {}

TernDAMImageUpdater::~TernDAMImageUpdater() = default;

void TernDAMImageUpdater::Run()
{
    TernDAMUpdateDlg dialog;
    if (RunModalDialog(dialog, std::wstring(), false) != 1) return;
    Update(dialog.GetScope(), dialog.GetImageType());
}

void TernDAMImageUpdater::Update(int32_t scope, int32_t imageType)
{
    const TernPlacingScope placing;

    std::vector<LxPageItem> frames;
    switch (scope) {
    case TernDAMUpdateDlg::kSelectedItems: mDocument.GetSelectedPageItems(frames, true, false); break;
    case TernDAMUpdateDlg::kAllItems: mDocument.GetPageItems(frames, true, false, true, true); break;
    case TernDAMUpdateDlg::kLinksPanelSelection: CollectLinksPanelSelection(frames); break;
    default: break;
    }

    std::set<int32_t> checkedOut;
    mDocument.GetCheckedOutEiIds(checkedOut);
    const bool systemDocument = mDocument.GetDocumentId() != 0 && !mDocument.IsReadOnly();
    std::map<int32_t, std::wstring> downloaded; // binary id -> interchange file (empty: none)
    std::vector<LxPageItem> toUpdate;
    for (LxPageItem& frame : frames) {
        const int32_t ei = frame.GetEiId();
        if ((ei != 0 || frame.IsContentLocked()) && systemDocument && checkedOut.count(ei) == 0) continue;
        const int32_t binary = frame.GetBinaryId();
        if (binary == 0) continue;
        if (imageType == TernDAMUpdateDlg::kEpsImages && !frame.HasLinkOfType()) continue;
        if (downloaded.count(binary) == 0) downloaded[binary] = mDocument.DownloadBinaryInterchange(binary);
        toUpdate.push_back(frame);
    }

    for (LxPageItem& frame : toUpdate) {
        const std::wstring& path = downloaded[frame.GetBinaryId()];
        if (path.empty()) continue;
        if (!frame.HasLink()) {
            frame.SetBinaryId(0);
            continue;
        }
        if (frame.Relink(path, true)) continue;
        const std::wstring text = Translate(L"Error placing: ") + path + L"\n" + frame.GetLastError(true);
        TernErrorManager::Instance().ShowWarning(Translate(L"Tern"), text);
    }
}

void TernDAMImageUpdater::CollectLinksPanelSelection(std::vector<LxPageItem>& frames)
{
    const host::UIDList links = host::LinksPanelSelection::SelectedLinks();
    for (size_t i = 0; i < links.size(); ++i) {
        const host::UIDRef frame = host::LinksPanelSelection::FrameOfLink(links.GetRef(i));
        if (!frame.IsNull()) frames.push_back(LxPageItem(frame));
    }
}
