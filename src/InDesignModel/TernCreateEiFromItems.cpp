/*
 * Has the server create a new EI for a list of page items, then brings the document, the content
 * manager and the items in line with the reply. The later steps need the ids from that reply, so a
 * failed call returns 0 before any of them runs. Problems after that undo nothing: a missing
 * content manager is passed over, and tags that were not moved only cause a warning.
 */
#include "TernProtocol.h"
#include "TernCreateEiFromItems.h"
#include "TernIDs.h"

#include "ContentManager/LxXMLContent.h"
#include "ITernContentManager.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "SCObjectCommands.h"
#include "document/TernDBObserverLocker.h"
#include "document/TernItemHelpers.h"
#include "TernLog/TernLog.h"
#include "TernLoginData.h"
#include "document/TernRetag.h"
#include "TernServerCall.h"
#include "app/Session.h"

namespace {
} // namespace

int32_t TernCreateEiFromItems(const host::UIDRef& documentRef, const host::UIDList& items, bool copyContent,
                              int32_t sourceEiId, int32_t param15)
{
    // Lives until the function returns, so it spans the server call and all changes below.
    TernDBObserverLocker locker;
    LxDocument document(documentRef);
    int32_t pageId = 0, firstEi = 0;
    std::wstring pageName;
    TernGetFirstPageOfList(items, pageId, firstEi, pageName);
    // A source given by the caller wins; with 0 and a first EI of 57 among the items, the source
    // is 57.
    const int32_t source = sourceEiId != 0 ? sourceEiId : firstEi;

    TernLoginData& login = TernLoginData::Instance();
    SCCreateEI command;
    command.SetParam15(param15);
    command.SetClientKind(login.GetClientKind());
    command.SetFixedFlags();
    command.SetCreatorId(login.GetUserId());
    command.SetPubInstanceId(document.GetPubInstanceId());
    command.SetPageId(pageId);
    command.SetSourceEiId(source);
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return 0;
    const int32_t eiId = command.GetNewEiId();
    const int32_t eiType = command.GetEiType();
    const int32_t originalId = command.GetOriginalId();

    document.SetEiOriginalId(eiId, originalId);
    document.SetEiStatus(eiId, eiType);
    document.SetEiLayoutFlags(eiId, false, true);
    document.SetEiFlags(eiId, false, true);
    document.SaveData();

    host::InterfacePtr<ITernContentManager> contents(host::Session::CurrentWorkspace());
    if (contents) {
        // The result may be null; otherwise it is released here once the document id has been
        // added.
        if (LxXMLContent* content = contents->GetContent(kObjEi, eiId, true, false)) {
            content->AddDocumentId(document.GetDocumentId());
            content->Release();
        }
        if (copyContent)
            contents->CopyContent(kObjEi, source, eiId);
    }

    for (host::UID uid : items) {
        LxPageItem item(host::UIDRef(items.GetDataBase(), uid));
        if (!item.GetPreviewName().empty())
            item.SetPreviewName(L"");
    }
    TernSetItemsEi(items, eiType, originalId);
    if (!TernRetagItems(items, originalId, kObjEi, nullptr))
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "New EI " << eiId << ": some tags were not moved";
    return eiId;
}
