/*
 * Turns the selected boxes, or the whole document, into sets of EI ids and hands these to orders,
 * tag utilities or the server, telling the user when a precondition is not met. Nothing is kept
 * between calls except one table from document id to current EI: one action fills an entry, and
 * making an insertion point uses it up. The actions check their input first and change the
 * document or contact the server afterwards, so an early return leaves things as they were.
 */
#include "LxEiActions.h"

#include "document/IOvLxTextSuite.h"
#include "document/ITernModelUtils.h"
#include "document/ITernTagUtils.h"
#include "document/LxDocument.h"
#include "LxDocumentOperations.h"
#include "LxORetirarPagina.h"
#include "document/LxPageItem.h"
#include "LxTagVerifier.h"
#include "OvTranslate.h"
#include "SCObjectCommands.h"
#include "TernCEManager.h"
#include "document/TernItemHelpers.h"
#include "TernErrorManager.h"
#include "TernLog/TernLog.h"
#include "TernOrderCalls.h"
#include "TernServerCall.h"
#include "TernUrlOpener.h"

#include "app/LayoutSelection.h"
#include "app/Session.h"
#include "ui/Alerts.h"
#include "ui/ToolBox.h"

#include <set>
#include <vector>

namespace {

void Inform(const wchar_t* message)
{
    TernErrorManager::Instance().ShowNotice(L"Tern", message);
}

void InformTranslated(const wchar_t* message)
{
    TernErrorManager::Instance().ShowNotice(Translate(L"Tern"), Translate(message));
}

std::vector<LxPageItem> SelectedBoxes(const LxDocument& document)
{
    std::vector<LxPageItem> boxes;
    document.GetSelectedPageItems(boxes, true, false);
    return boxes;
}

// Asks the current workspace for the interface on each call. The result can be null, so callers
// test it before use.
host::InterfacePtr<ITernTagUtils> SessionTagUtils()
{
    return host::InterfacePtr<ITernTagUtils>(host::Session::CurrentWorkspace());
}

host::InterfacePtr<ITernModelUtils> SessionModelUtils()
{
    return host::InterfacePtr<ITernModelUtils>(host::Session::CurrentWorkspace());
}

} // namespace

std::map<int32_t, int32_t>& LxEiActions::CurrentEis()
{
    // Created on the first call and then shared by all callers. There is no lock, which is why the
    // main-thread rule matters.
    static std::map<int32_t, int32_t> table;
    return table;
}

int32_t LxEiActions::CurrentEi(int32_t documentId)
{
    // Uses find and not operator[], because a mere question must not add an entry:
    // CreateInsertionPoint takes the presence of an entry as a choice made by the user.
    const auto it = CurrentEis().find(documentId);
    return it == CurrentEis().end() ? 0 : it->second;
}

void LxEiActions::CheckOutSelection(const host::UIDRef& documentRef, int32_t /*documentId*/, bool layout,
                                    bool content)
{
    const LxDocument document(documentRef);
    const std::vector<LxPageItem> boxes = SelectedBoxes(document);
    if (boxes.empty()) {
        Inform(L"You must select some items to checkout.");
        return;
    }
    // The set drops duplicates and sorts: boxes with EIs 7, 3 and 7 put 3 and then 7 into the
    // order. Boxes of type 1 or below, or with id 0, are passed over without ending the action.
    std::set<int32_t> eiIds;
    for (const LxPageItem& box : boxes)
        if (box.GetEiType() > 1 && box.GetEiId() != 0)
            eiIds.insert(box.GetEiId());
    if (eiIds.empty()) {
        Inform(L"Selected items does not belongs to any EI.");
        return;
    }
    LxORetirarPagina order(false);
    order.SetCheckoutLayout(layout);
    order.SetCheckoutContent(content);
    for (int32_t eiId : eiIds)
        order.AddEi(eiId);
    order.Ejecutar();
    ShowOrderResult(order);
}

void LxEiActions::CommitEI(const host::UIDRef& documentRef)
{
    // The repair comes before the push so that the texts are taken from items already in line.
    // Without the interface the repair is skipped and the push still runs.
    if (host::InterfacePtr<ITernTagUtils> tags = SessionTagUtils())
        tags->RepairEiData(documentRef);
    LxTagVerifier verifier(documentRef);
    (void)verifier.PushTagTexts(); // always 0
    host::Alert alert;
    alert.icon = host::AlertIcon::kInformation;
    alert.message = host::PMString(L"0x186200kCommitCompletedStringKey");
    alert.buttons = {host::PMString(L"OK")};
    (void)host::ModalAlert(alert); // one button: nothing to decide
}

void LxEiActions::SelectCurrentEI(const host::UIDRef& /*document*/, int32_t documentId)
{
    host::UIDList items;
    TernGetSelectionItems(items);
    int32_t eiType = 0;
    const int32_t eiId = TernGetCommonStoredEiOfList(items, eiType);
    // The limit is stricter than the type > 1 used for check-out and detach: a common EI of type
    // 100 is refused, one of type 101 accepted. A new choice replaces the document's earlier one.
    if (eiId != 0 && eiType > 100) {
        CurrentEis()[documentId] = eiId;
        return;
    }
    InformTranslated(L"You must select one entity information.");
}

void LxEiActions::CreateInsertionPoint(const host::UIDRef& documentRef, int32_t documentId)
{
    const LxDocument document(documentRef);
    if (document.GetKind() != 1)
        return;
    const auto entry = CurrentEis().find(documentId);
    if (entry == CurrentEis().end()) {
        InformTranslated(L"You must select one entity information.");
        return;
    }
    // The id is copied first because erase invalidates the iterator. From here on the choice is
    // spent, so after any failure below the user must select the EI again.
    const int32_t eiId = entry->second;
    CurrentEis().erase(entry);

    host::LayoutSelection* selection = host::LayoutSelection::Get();
    if (!selection) {
        InformTranslated(L"You must select one text item.");
        return;
    }
    const host::ITool* textTool = host::GetToolBox().QueryTool(host::kTextSelectionSlot);
    if (!textTool || !textTool->IsActive()) {
        InformTranslated(L"The text selection tool must be active.");
        return;
    }
    host::InterfacePtr<IOvLxTextSuite> suite = selection->QuerySuite<IOvLxTextSuite>();
    // The tests run left to right, so the insertion is tried only with a suite present and a caret
    // that accepts it. A result of 0 means success; each of the three failures gives the same
    // message.
    if (!suite || !suite->CanInsertAtCaret() || suite->InsertInsPoint(eiId) != 0)
        InformTranslated(L"Cannot create insertion point.");
}

void LxEiActions::DetachEI(const host::UIDRef& documentRef, int32_t /*documentId*/)
{
    const LxDocument document(documentRef);
    const std::vector<LxPageItem> boxes = SelectedBoxes(document);
    if (boxes.empty()) {
        Inform(L"You must select some items to detach.");
        return;
    }
    std::set<int32_t> eiIds;
    // This pass only checks and collects. Changes wait for the second loop, so a box off the
    // master pages stops the action before any item is touched.
    for (const LxPageItem& box : boxes) {
        if (!box.IsOnMasterPage()) {
            Inform(L"You can only detach EI on master pages.");
            return;
        }
        if (box.GetEiType() > 1 && box.GetEiId() != 0)
            eiIds.insert(box.GetEiId());
    }
    if (eiIds.empty()) {
        Inform(L"Selected items does not belongs to any EI.");
        return;
    }
    // Candidates come from the document and not from the selection, so an unselected box that
    // carries one of the collected ids is detached too. Id 0 is never in the set, which keeps
    // items without an EI out.
    std::vector<LxPageItem> items;
    document.GetPageItems(items, true, true, true, false);
    host::InterfacePtr<ITernTagUtils> tags = SessionTagUtils();
    for (LxPageItem& item : items) {
        if (eiIds.count(item.GetEiId()) == 0)
            continue;
        item.SetLocked(false);
        item.SetPositionLocked(false);
        item.ResetData();
        // A failed tag removal is only logged; the item's data is already reset and the loop goes
        // on to the next item.
        if (tags && tags->RemoveStoryTags(item.GetUIDRef()) != 0)
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Detach EI: the data tags of an item stayed";
    }
}

void LxEiActions::RemoveBoxesFromEI(const host::UIDRef& documentRef, bool grouping)
{
    if (documentRef.IsNull())
        return;
    LxDocument document(documentRef);
    if (document.RemoveItemsFromEi(grouping ? 1 : 0))
        InformTranslated(L"The selected boxes have been correctly removed from the information entity.");
}

void LxEiActions::ExportAndOpen(const host::UIDRef& documentRef)
{
    LxDocument document(documentRef);
    document.MarkPreviewsPending();
    // Both queries fill one set, so an EI reported by both is handed to the check-in once.
    std::set<int32_t> eiIds;
    document.GetLayoutCheckedOutEiIds(eiIds);
    document.GetCheckedOutEiIds(eiIds);
    // The check-in must succeed before the export is requested; on an error its text is shown and
    // the server is not asked.
    if (const TernOrderCalls::Result checkIn = TernOrderCalls::Get().CheckInKeepingCheckedOut(documentRef, eiIds);
        checkIn.error) {
        TernErrorManager::Instance().ShowWarning(Translate(L"Tern"), checkIn.text);
        return;
    }

    const int32_t group = TernCEManager::Instance().GetCEField15(document.GetCeId());
    // Without an export group the action ends silently, with the check-in already done.
    if (group == 0)
        return;
    host::InterfacePtr<ITernModelUtils> model = SessionModelUtils();
    SCExportGroup command;
    command.SetExportGroupId(group);
    command.SetObjectType(3);
    command.SetObjectId(document.GetPubInstanceId());
    command.SetModelValue(model ? model->GetSelectedEi() : 0);
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return; // the server call reported it
    SDExportParam url;
    if (!command.FindExportParam(L"URL", url) || url.GetParamValue().empty())
        return;
    if (!TernUrlOpener::Open(url.GetParamValue()))
        return; // refused or not started: logged by the opener
}
