/*
 * Runs check-in, undo of a check-out, style import and the deleted-object check on documents. The
 * functions for the front document attach to it first and branch on its kind: pages work through
 * the EIs in use, styles through one shared styles order. An order is filled, run with Ejecutar
 * and then handed to ShowOrderResult, which stays silent unless the order has an error. The
 * check-out and privilege queries change nothing. The only state kept here is the check-in hook,
 * which CheckInDocument runs before it gathers the EIs.
 */
#include "LxDocumentOperations.h"
#include "TernProtocol.h"

#include "document/KdDocument.h"
#include "document/LxDocument.h"
#include "LxOCheckinDocStyles.h"
#include "LxODepositarPagina.h"
#include "LxODeshacerRetirarPagina.h"
#include "LxOImportDocStyles.h"
#include "LxOrden.h"
#include "LxRepositorioLocal.h"
#include "OvMessageBoxes.h"
#include "OvTranslate.h"
#include "SCObjectCommands.h"
#include "TernChangeStageDialog.h"
#include "TernErrorManager.h"
#include "TernIDs.h"
#include "TernLoginData.h"
#include "TernPrivileges.h"
#include "TernServerCall.h"
#include "TernUserRepositoryPath.h"
#include "OvPathConv.h"

#include <boost/filesystem.hpp>

#include <map>
#include <set>
#include <vector>

namespace {


// Merges layout and content check-outs into one set, so an EI that is out for both is handled
// once.
std::set<int32_t> EisInUse(const LxDocument& document)
{
    std::set<int32_t> inUse;
    document.GetLayoutCheckedOutEiIds(inUse);
    document.GetCheckedOutEiIds(inUse);
    return inUse;
}

// Runs a document-styles check-in or undo of the document as the menu does.
void RunDocStylesCheckin(const LxDocument& document, bool undo, bool keepCheckedOut)
{
    LxOCheckinDocStyles order(true);
    order.SetDocumentId(document.GetDocumentId());
    order.SetUndo(undo);
    order.SetKeepCheckedOut(keepCheckedOut);
    order.Ejecutar();
    ShowOrderResult(order);
}

// Shows the change-stage dialog when it has rows; on "Ok" the stages changed there go with
// the check-in. Closing it checks in without stage changes.
void OfferStageChange(const LxDocument& document, const std::set<int32_t>& pageIds, const std::set<int32_t>& eiIds,
                      LxODepositarPagina& order)
{
    TernChangeStageDialog dialog(document.GetDocumentId(), pageIds, eiIds);
    // HasRows is tested first, so a dialog without rows is never opened. Any result other than 1
    // returns before the order is touched, and the check-in goes on without stage changes.
    if (!dialog.HasRows() || RunModalDialog(dialog, std::wstring(), false) != 1)
        return;
    std::map<int32_t, int32_t> pageStages, eiStages;
    dialog.GetChosenPageStages(pageStages);
    dialog.GetChosenEIStages(eiStages);
    order.SetPageStages(std::move(pageStages));
    order.SetEiStages(std::move(eiStages));
}

// Null means no preparation; CheckInDocument tests it before the call.
LxCheckInPreparation gCheckInPreparation = nullptr;

} // namespace

void SetCheckInPreparation(LxCheckInPreparation preparation) { gCheckInPreparation = preparation; }

LxCheckInPreparation GetCheckInPreparation() { return gCheckInPreparation; }

LxOrderResult CheckInDocument(const LxDocument& document, bool keepCheckedOut, bool layout, bool content)
{
    // This comes before EisInUse, so the EIs gathered below are those the document holds after the
    // preparation.
    if (gCheckInPreparation && document.IsValid() && !TernLoginData::Instance().GetPrefBool52()) {
        gCheckInPreparation(document.GetUIDRef());
        LxDocument(document).SaveData();
    }
    LxODepositarPagina order(false, keepCheckedOut, layout, content);
    const std::set<int32_t> inUse = EisInUse(document);
    // The default result has code 0, so a caller cannot tell "nothing in use" from a successful
    // check-in. The preparation above may already have run by then.
    if (inUse.empty())
        return {};
    std::set<int32_t> stageEis, stagePages; // what the change-stage dialog offers
    for (int32_t eiId : inUse) {
        order.AddEi(eiId);
        // Status 1 keeps an EI out of the dialog but not out of the check-in: with EI 5 at status
        // 1 and EI 8 at status 2, both are added to the order and only 8 is offered.
        if (document.GetEiStatus(eiId) != 1)
            stageEis.insert(eiId);
    }
    std::vector<LxPage> pages;
    document.GetPagesOfEis(inUse, pages);
    for (const LxPage& page : pages)
        if (const int32_t pageId = page.GetPageId(); pageId != 0) {
            // Pages with ID 0 are left out of both the order and the dialog.
            order.AddRequestedPage(pageId);
            stagePages.insert(pageId);
        }
    // IsEngineMode is the model-started flag: TernCore has started, in either mode.
    if (TernLoginData::Instance().IsEngineMode() && !keepCheckedOut)
        OfferStageChange(document, stagePages, stageEis, order);
    // The order must be complete here: EIs, pages and any stages chosen in the dialog are set
    // before it runs.
    order.Ejecutar();
    ShowOrderResult(order);
    return {order.GetResultCode(), order.GetResultText()};
}

void CheckInFrontDocument(bool keepCheckedOut, bool layout, bool content)
{
    LxDocument document;
    if (!document.AttachToFrontDocument())
        return;
    switch (document.GetKind()) {
    case tern::doc::kPages:
        static_cast<void>(CheckInDocument(document, keepCheckedOut, layout, content));
        break;
    case tern::doc::kStyles:
        RunDocStylesCheckin(document, false, keepCheckedOut);
        break;
    default:
        break;
    }
}

void UndoCheckOutFrontDocument()
{
    LxDocument document;
    if (!document.AttachToFrontDocument())
        return;
    if (document.GetKind() == tern::doc::kPages) {
        const std::set<int32_t> inUse = EisInUse(document);
        // Returns before an order exists, so an undo with nothing in use neither runs nor shows
        // anything.
        if (inUse.empty())
            return;
        LxODeshacerRetirarPagina order(false);
        for (int32_t eiId : inUse)
            order.AddEi(eiId);
        order.Ejecutar();
        ShowOrderResult(order);
    } else if (document.GetKind() == tern::doc::kStyles) {
        RunDocStylesCheckin(document, true, false);
    }
}

void ImportDocumentStyles(const LxDocument& document)
{
    LxOImportDocStyles order(document, true);
    order.Ejecutar();
    ShowOrderResult(order);
}

void CheckDeletedObjects(LxDocument& document)
{
    std::set<int32_t> ids;
    document.GetEiIds(ids);
    SCCheckDeletedObjects command;
    for (int32_t id : ids)
        command.AddObject(id, kObjEi);
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return;
    // Collected in a set, so an ID the server answers twice is removed once; records that cannot
    // be read are skipped.
    std::set<int32_t> deleted;
    for (int i = 0; i < command.GetDeletedCount(); ++i) {
        SDObject object;
        if (command.GetDeleted(i, object))
            deleted.insert(object.GetObjectId());
    }
    // The document is touched only when the server named at least one deleted EI.
    if (!deleted.empty())
        document.RemoveDeletedEis(deleted);
}

void ShowServerErrorText(int32_t code, const std::wstring& text)
{
    TernErrorManager::Instance().ShowError(code, text, {});
}

void ShowOrderResult(const LxOrden& order)
{
    if (!order.HasError())
        return;
    // The message is built from both the code and the order's own text, so an order should set
    // both when it fails.
    const std::wstring text = TernErrorManager::Instance().GetErrorText(order.GetResultCode(), order.GetResultText());
    TernErrorManager::Instance().ShowWarning(Translate(L"Tern"), text);
}

std::wstring MakeTempDocumentPath(int32_t id, const std::wstring& extension)
{
    const LxRepositorioLocal repository(TernUserRepositoryPath());
    // The extension is passed without its dot: id 42 and "xml" give "p42(00000).xml".
    const std::wstring name = L"p" + std::to_wstring(id) + L"(00000)." + extension;
    return OvPathToWide(OvWideToPath(repository.GetTempPath()) / OvWideToPath(name));
}

bool HasCheckOuts(const LxDocument& document, bool layout, bool content)
{
    if (!document.IsValid() || document.GetKind() != tern::doc::kPages || (!layout && !content))
        return false;
    std::set<int32_t> locked, checkedOut;
    document.GetLayoutCheckedOutEiIds(locked);
    document.GetCheckedOutEiIds(checkedOut);
    // A flag that is not set passes its half of the test; with both set, both sets must be
    // non-empty. One layout lock and no content check-out gives true for layout alone and false
    // for layout with content.
    return (!layout || !locked.empty()) && (!content || !checkedOut.empty());
}

bool FrontDocumentHasCheckOuts(bool layout, bool content)
{
    LxDocument front;
    // AttachToFrontDocument must succeed first, as HasCheckOuts then reads the attached document.
    return front.AttachToFrontDocument() && HasCheckOuts(front, layout, content);
}

bool AnyOpenDocumentHasCheckOuts(bool layout, bool content)
{
    std::vector<KdDocument> open;
    KdDocument::GetOpenDocuments(open);
    for (const KdDocument& document : open)
        if (HasCheckOuts(LxDocument(document), layout, content))
            return true;
    return false;
}

bool HasPrivilege(int32_t privilege, const LxDocument& document)
{
    // Tested once for both arguments, so CE and stage are either both read from the document or
    // both 0.
    const bool valid = document.IsValid();
    return TernPrivileges::Instance().HasPrivilege(privilege, valid ? document.GetCeId() : 0,
                                                   valid ? document.GetStageId() : 0);
}
