// TernEngineWorkSet::ImportDocument: registering a document built by the engine.
#include "TernEngineWorkSet.h"

#include "LxRepositorioLocal.h"
#include "OvException.h"
#include "document/OvKdPageData.h"
#include "SCCatalogue.h"
#include "SCCheckInCommands.h"
#include "TernErrorCode.h"
#include "document/TernItemHelpers.h"
#include "TernLocalName.h"
#include "TernLog/TernLog.h"
#include "TernLoginData.h"
#include "document/TernRegisterEis.h"
#include "TernServerCall.h"
#include "TernUserRepositoryPath.h"
#include "OvPathConv.h"

#include <filesystem>
#include <map>

namespace terndocimport {

// KdPage::GetPagePosition (2 right, 3 left) to the server's side code (3 right, 2 left,
// 1 otherwise).
int32_t SideCode(int32_t position)
{
    return position == 2 ? 3 : position == 3 ? 2 : 1;
}

// The last part of a server name that may carry a folder ('/' or '\\').
std::wstring BareName(const std::wstring& name)
{
    // Whichever separator comes last counts: both "a/b" and "a\b" give "b", and a name without a
    // separator is returned whole.
    const size_t slash = name.find_last_of(L"/\\");
    return slash == std::wstring::npos ? name : name.substr(slash + 1);
}

void Warn(const std::wstring& text)
{
    BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << L"Register document: " << text;
}

} // namespace terndocimport

void TernEngineWorkSet::ImportDocument(LxDocument& document, int32_t pubInstanceId, int32_t objFuncId)
{
    using namespace terndocimport;
    const std::wstring hostName = document.GetName();
    // Taken from the host's name, dot included, because it is appended to the server's name when
    // the local path is built at the end.
    const std::wstring extension = OvFsPathToWide(OvWideToFsPath(hostName).extension());

    SCRegisterDocPages command;
    command.SetClientKind(TernLoginData::Instance().GetClientKind());
    command.SetFileName(hostName);
    command.SetSlot0();
    command.SetIntParam(9, document.GetDocumentId());
    command.SetPubInstanceId(pubInstanceId);
    command.SetObjFuncId(objFuncId);
    command.SetNonOwnedTransaction(IsNonOwnedTransaction());
    if (GetTransactionId() != 0)
        command.ContinueTransaction(GetTransactionId());

    // The tags and stories are prepared before the pages and EIs are collected, so the command is
    // filled from the prepared document.
    document.ReloadAutotagData();
    document.PrepareStoriesForImport();
    document.SetStoriesOption(false);

    std::vector<LxPage> pages;
    document.GetPages(pages);
    for (const LxPage& page : pages) {
        SDInfoPages record;
        const int32_t pageId = page.GetPageId();
        record.SetPageId(pageId);
        // A page that already has a server id is sent with 3, a page without one (id 0) with 0.
        record.SetInsertPosition(pageId != 0 ? 3 : 0);
        record.SetPageNumber(page.GetPageIndex());
        record.SetPageSide(SideCode(page.GetPagePosition()));
        command.AddPage(record);
    }

    // The groups are kept across the call: they hold the items of each EI to create, which can get
    // their real EI ids only from the answer.
    const std::map<int32_t, host::UIDList> groups = TernCollectEisToRegister(document, command, false);

    // Lives until the end of the function, because the answer read through `command` further down
    // belongs to the call.
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::No)) {
        // A call that got no answer carries no code: it is still a failure.
        const int32_t code = command.GetErrorCode();
        std::wstring text = command.GetErrorText();
        if (code == 0 && text.empty())
            text = L"No response from server";
        BOOST_THROW_EXCEPTION(OvSoapException(code != 0 ? static_cast<SCErrorTypes>(code) : kSCErrorInternal, text));
    }

    SDInfoDoc info;
    // Nothing local has taken a new id yet; without this record there is no id to enter the
    // document under.
    if (!command.GetInfoDoc(info))
        BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal, L"No document in the server's answer"));
    const int32_t documentId = info.GetDocumentId();
    // A missing record is only logged, as the server has already registered the document.
    if (!document.SetDocumentId(documentId))
        Warn(L"the document has no record");
    document.SetCeId(info.GetStructConfigId());
    document.SetStageId(info.GetStageId());
    document.SetPubInstanceId(info.GetPubInstanceId());
    // The version is set to 0 and not read from the answer.
    document.SetDocumentVersion(0);
    document.SetKind(info.GetDocumentKind());
    document.SaveData();
    // Entered before the steps that can still throw, so that a failed save leaves the document in
    // the work set, where UndoGetAll finds it.
    KeepDocument(documentId, document);

    // Gives the collected items the ids of the EIs just created. Items whose tags resist are
    // reported one by one and do not stop the registration.
    for (int32_t itemId : TernRenumberRegisteredItems(groups, TernCreatedEis(command)))
        Warn(L"some tags of EI " + std::to_wstring(itemId) + L" could not be changed");
    TernStoreRegisteredEiInfo(document, info);

    for (int i = 0; i < info.GetPageCount(); ++i) {
        // Built over a null array, the record is an empty view that GetInfoPages sets on the
        // answer's entry.
        SDInfoPages record(static_cast<ovs__array*>(nullptr));
        if (!info.GetInfoPages(i, record))
            continue;
        // The answer numbers pages from 1: page 1 is pages[0]. Numbers outside the list collected
        // before the call are passed over, so a surplus entry cannot index past its end.
        const int32_t index = record.GetPageNumber() - 1;
        if (index >= 0 && index < static_cast<int32_t>(pages.size()) && pages[index].IsValid()) {
            OvKdPageData data(pages[index].GetUIDRef());
            data.SetPageId(record.GetPageId());
            data.SetPageNumber(index);
            data.SetExtraEiId(record.GetExtraEiId());
        }
        // The entry at position 0 gives the document its server reference, which a later put sends
        // back. This stands outside the range check, so it happens even when that entry matches no
        // local page.
        if (i == 0)
            document.SetServerRef(record.GetPageId());
    }

    SDArrayInfoEI eis;
    // The EI list is optional; without it the records stored so far stand. Only the EIs of the new
    // document are taken.
    if (command.GetArrayInfoEI(eis))
        for (const SDInfoEI& ei : eis.GetInfoEIsOfDocument(documentId)) {
            const int32_t eiId = ei.GetEiId();
            document.SetEiInfo(eiId, ei.GetOriginalId(), ei.GetPageId(), ei.GetContentCheckedOut(),
                               ei.GetLayoutCheckedOut());
            document.SetEiLayoutFlags(eiId, ei.GetServerFlag(), ei.GetLayoutCheckedOut());
            document.SetEiFlags(eiId, ei.GetServerFlag(), ei.GetContentCheckedOut());
            document.SetEiStatus(eiId, ei.GetStatus());
        }

    // Runs after the EI records are entered and the items renumbered, so the table is built from
    // the new ids.
    document.UpdateEiTableFromLayout();
    document.SetItemsDocumentId();

    std::wstring root;
    // A failure to find the repository is turned into an OvSoapException, the kind of failure this
    // method reports.
    try {
        root = TernUserRepositoryPath();
    } catch (const std::exception&) {
        BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal, L"No local repository"));
    }
    const std::wstring folder = LxRepositorioLocal(root).GetPagesPath(documentId);
    const std::wstring name = BareName(info.GetLocalName()) + extension;
    std::wstring path;
    // The name comes from the server and is refused when no local path can be made from it; the
    // message quotes the name.
    if (!MakeLocalPathFromServerName(folder, name, path))
        BOOST_THROW_EXCEPTION(OvSoapException(static_cast<SCErrorTypes>(kCouldNotSaveDocument),
                                              L"Invalid document name \"" + name + L"\""));
    std::error_code ec;
    // The error code overload does not throw; a folder that could not be made shows up as the
    // failed SaveAs that follows.
    std::filesystem::create_directories(OvWideToFsPath(folder), ec);
    if (!document.SaveAs(path))
        BOOST_THROW_EXCEPTION(OvSoapException(static_cast<SCErrorTypes>(kCouldNotSaveDocument)));
    // The first SaveData came before the page, EI and item records were filled in, so the data is
    // saved once more.
    document.SaveData();
}
