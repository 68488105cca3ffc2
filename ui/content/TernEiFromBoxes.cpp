/*
 * Turns the selected page items into a new EI in three stages: filter the selection, ask the user
 * and the server for the EI, then write it into the items and the document's EI table.
 * CreateEIFromSelection drives them and puts a temporary page check-out around the creation when
 * the filter reports page-EI boxes on pages held under another EI. The set of box ids carries that
 * report: a non-empty set leads to the check-out, an emptied one prevents it. The table's
 * checked-out and locked flags decide which items may be taken.
 */
#include "TernEiFromBoxes.h"
#include "TernProtocol.h"

#include "document/LxDocument.h"
#include "document/LxPage.h"
#include "document/LxPageItem.h"
#include "document/TernItemHelpers.h"
#include "LxDocumentOperations.h"
#include "LxODepositarPagina.h"
#include "LxORetirarPagina.h"
#include "OvMessageBoxes.h"
#include "TernContentPalette.h"
#include "TernContentText.h"
#include "OvTranslate.h"
#include "SCObjectCommands.h"
#include "TernCreateEIComponent.h"
#include "TernErrorManager.h"
#include "TernLoginData.h"
#include "TernServerCall.h"
#include "app/LayoutSelection.h"
#include "core/Database.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

constexpr int32_t kAnswerYes = 1;
constexpr int32_t kDialogOk = 1;

void NewEiInform(const wchar_t* text) { TernErrorManager::Instance().ShowNotice(L"Tern", Translate(text)); }

bool NewEiCheckedOutAndLocked(const LxDocument& document, int32_t eiId)
{
    bool checkedOut = false, locked = false;
    document.GetEiCheckedOut(eiId, checkedOut);
    document.GetEiLayoutCheckedOut(eiId, locked);
    return checkedOut && locked;
}

// A page-EI box that is not checked out on a page whose page EI is.
bool OnCheckedOutPageOfOtherEi(const LxDocument& document, const LxPageItem& item)
{
    if (item.GetEiType() != tern::eitype::kPage || NewEiCheckedOutAndLocked(document, item.GetEiId()))
        return false;
    LxPage page;
    if (!item.GetPage(page))
        return false;
    const int32_t pageEi = page.GetExtraEiId();
    return pageEi != 0 && NewEiCheckedOutAndLocked(document, pageEi);
}

// Takes `items` out of the front document's layout selection.
void NewEiDeselect(const std::vector<LxPageItem>& items)
{
    host::LayoutSelection* selection = host::LayoutSelection::Get();
    if (!selection)
        return;
    // Works on a copy of the selection and selects the remainder in one step; an item absent from
    // the list has a negative location and is skipped.
    host::UIDList kept = selection->SelectedItems();
    for (const LxPageItem& item : items)
        if (const int at = kept.Location(item.GetUIDRef().GetUID()); at >= 0)
            kept.Remove(static_cast<size_t>(at));
    if (kept.empty())
        selection->Deselect();
    else if (!selection->Select(kept))
        selection->Deselect(); // the kept items are the selection's own: never refused
}

} // namespace

void CollectBoxesForNewEI(host::UIDList& boxes, std::set<int32_t>* otherEiBoxIds)
{
    host::Database* db = boxes.GetDataBase();
    const LxDocument document(db ? host::UIDRef(db, db->GetRootUID()) : host::UIDRef());
    std::vector<LxPageItem> candidates;
    document.GetSelectedPageItems(candidates, true, false);
    if (candidates.empty()) {
        NewEiInform(L"You must select some items.");
        return;
    }
    // This pass must come before the foreign one: the boxes it moves into the set are not held
    // under their own EI, so the next filter would count them as foreign. Without a set they do
    // end up there.
    if (otherEiBoxIds)
        std::erase_if(candidates, [&](const LxPageItem& item) {
            if (item.GetEiId() == 0 || !OnCheckedOutPageOfOtherEi(document, item))
                return false;
            otherEiBoxIds->insert(item.GetBoxId());
            return true;
        });
    std::vector<LxPageItem> foreign;
    std::erase_if(candidates, [&](const LxPageItem& item) {
        const int32_t ei = item.GetEiId();
        if (ei == 0)
            return false;
        // An item of EI 7 with type 0 stays when EI 7 is checked out and locked; with either flag
        // missing, or with type 2, it is foreign.
        const int32_t type = item.GetEiType();
        if ((type == 0 || type == tern::eitype::kPage) && NewEiCheckedOutAndLocked(document, ei))
            return false;
        foreign.push_back(item);
        return true;
    });
    // Returns before anything is deselected, so a selection of only foreign boxes is left as it
    // was. A non-empty set lets the call go on without candidates, because the caller can still
    // add boxes from it.
    if (candidates.empty() && (!otherEiBoxIds || otherEiBoxIds->empty())) {
        NewEiInform(L"You can not do this operation selected items belongs to other ei.");
        return;
    }
    if (!foreign.empty()) {
        NewEiDeselect(foreign);
        const std::wstring question =
            Translate(L"You have selected boxes that belongs to other ei.\nWe have deselected, Do you want to continue?");
        if (AskYesNo(kOvIconQuestion, "Tern", juce::String(question.c_str())) != kAnswerYes) {
            // The box list has not been filled yet, so both results are empty and
            // CreateEIFromSelection checks no pages out after the user declined.
            if (otherEiBoxIds)
                otherEiBoxIds->clear();
            return;
        }
    }
    if (!boxes.GetDataBase())
        boxes.SetDataBase(db);
    for (const LxPageItem& item : candidates)
        boxes.push_back(item.GetUIDRef().GetUID());
}

bool CreateEIFromBoxes(const host::UIDRef& documentRef, const host::UIDList& boxes, int32_t* newEiId)
{
    int32_t pageId = 0, firstEi = 0;
    std::wstring pageName;
    TernGetFirstPageOfList(boxes, pageId, firstEi, pageName);
    TernCreateEIComponent dialog;
    dialog.SetTarget(documentRef, pageId, pageName);
    if (RunModalDialog(dialog, Translate(L"Create EI"), false) != kDialogOk)
        return false;

    LxDocument document(documentRef);
    TernLoginData& login = TernLoginData::Instance();
    const int32_t typeId = dialog.GetTypeId();
    SCCreateEI command;
    command.SetClientKind(login.GetClientKind());
    command.SetName(dialog.GetName());
    command.SetEiTypeId(typeId);
    command.SetSchemaId(dialog.GetSchemaId());
    command.SetCreatorId(login.GetUserId());
    command.SetPubInstanceId(document.GetPubInstanceId());
    command.SetPageId(pageId);
    command.SetAsTemplate(dialog.IsTemplate());
    command.SetFixedFlags();
    TernServerCall call;
    // Items and the EI table are touched only after the server has accepted, so a refusal leaves
    // the document as it was.
    if (!call.Execute(command, nullptr, ShowErrors::Yes)) {
        if (command.HasError())
            TernErrorManager::Instance().ShowWarning(L"Create EI", Translate(L"Error for creation information Item."));
        return false;
    }
    const int32_t eiId = command.GetNewEiId();
    const int32_t originalId = command.GetOriginalId();
    // Items keep the original id, which the document's EI table maps to the EI.
    TernSetItemsEi(boxes, typeId, originalId);
    // The two true values record the EI as checked out and locked, the state the filter above
    // requires of an EI whose boxes may be taken again.
    document.SetEiInfo(eiId, originalId, pageId, true, true);
    document.SetEiStatus(eiId, typeId);
    document.SaveData();
    TernErrorManager::Instance().ShowNotice(L"Create EI",
                                            Translate(L"The information Item was successfully inserted."));
    if (newEiId)
        *newEiId = eiId;
    return true;
}

int32_t CreateEIFromSelection(const host::UIDRef& documentRef)
{
    LxDocument document(documentRef);
    if (!document.IsValid())
        return 0;
    host::UIDList boxes(documentRef.db);
    std::set<int32_t> otherEiBoxIds;
    CollectBoxesForNewEI(boxes, &otherEiBoxIds);

    // Boxes of page EIs on pages whose page EI is checked out: their pages are checked
    // out for the time of the creation, and their boxes join.
    std::set<int32_t> pageIds;
    bool failed = false;
    if (!otherEiBoxIds.empty()) {
        LxORetirarPagina checkOut(false);
        checkOut.SetCheckoutLayout(true);
        checkOut.SetCheckoutContent(true);
        std::vector<LxPage> pages;
        document.GetPages(pages);
        for (const LxPage& page : pages) {
            const int32_t pageEi = page.GetExtraEiId();
            if (pageEi == 0)
                continue; // a page without page EI has nothing to check out
            bool checkedOut = false, locked = false;
            document.GetEiCheckedOut(pageEi, checkedOut);
            document.GetEiLayoutCheckedOut(pageEi, locked);
            if (checkedOut && locked)
                continue;
            // Only pages this call checks out are remembered, so the check-in at the end leaves
            // alone those already held. With page EIs 5 (held) and 9 (not held), only the page of
            // 9 is added.
            pageIds.insert(page.GetPageId());
            checkOut.AddEi(pageEi);
        }
        checkOut.Ejecutar();
        if (checkOut.HasError()) {
            ShowOrderResult(checkOut);
            failed = true;
        } else {
            std::vector<LxPageItem> items;
            document.GetPageItems(items, true, false, true, false);
            // The set holds box ids while the list holds UIDs, so the document's items are read
            // again to match them; Contains keeps a box already collected from being added twice.
            for (const LxPageItem& item : items)
                if (otherEiBoxIds.count(item.GetBoxId()) && !boxes.Contains(item.GetUIDRef().GetUID()))
                    boxes.push_back(item.GetUIDRef().GetUID());
        }
    }

    std::vector<LxPageItem> items, grouped;
    for (host::UID uid : boxes)
        items.emplace_back(host::UIDRef(documentRef.db, uid));
    TernGroupItemsByEi(items, grouped, true);
    host::UIDList chosen(documentRef.db);
    for (const LxPageItem& item : grouped)
        chosen.push_back(item.GetUIDRef().GetUID());

    int32_t newEiId = 0;
    // A failed check-out or an empty choice skips the dialog and leaves the id 0, which also skips
    // the palette below.
    if (!chosen.empty() && !failed && !CreateEIFromBoxes(documentRef, chosen, &newEiId))
        newEiId = 0;
    if (newEiId != 0)
        if (TernContentPalette* palette = TernContentPalette::GetInstance())
            palette->ShowNewEi(newEiId);
    document.ApplyEiLockStates();

    // Runs even when the dialog was cancelled and no EI was made, so pages checked out just for
    // this call are handed back then too.
    if (!pageIds.empty() && !failed) {
        LxODepositarPagina checkIn(false, false, true, true);
        checkIn.SetSkipChecks(true);
        for (int32_t pageId : pageIds)
            checkIn.AddRequestedPage(pageId);
        checkIn.Ejecutar();
        ShowOrderResult(checkIn);
    }
    return newEiId;
}

// A check-out found by either HasCheckOuts call is enough; validity is tested first, so the later
// tests see only a valid document.
bool CanCreateEI(const LxDocument& document)
{
    return document.IsValid() && document.GetKind() == tern::doc::kPages &&
           HasPrivilege(tern::priv::kCreateEi, document) &&
           (HasCheckOuts(document, true, false) || HasCheckOuts(document, false, true));
}
