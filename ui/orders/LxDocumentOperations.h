// Document operations that the menu actions and some orders share. They run their orders
// directly on the main thread (remote false): nobody waits for them.
#pragma once
#include "core/HostIds.h"

#include <cstdint>
#include <string>

class LxDocument;
class LxOrden;

// The outcome of an order run directly: code 0 is success.
struct LxOrderResult {
    int32_t code = 0;
    std::wstring text;
};

// What runs over a pages document before its check-in (CheckInDocument), unless the
// login preference 52 is set; the document's record is written after it. The shell sets
// the autotag engine here at start-up and clears it at shut-down; none at first.
using LxCheckInPreparation = void (*)(const host::UIDRef& document);
void SetCheckInPreparation(LxCheckInPreparation preparation);
LxCheckInPreparation GetCheckInPreparation();

// Runs the check-in preparation first (see above), then checks in the document's EIs in
// use (layout or content checked out) and the pages whose page EI is among them, with an
// LxODepositarPagina (keep checked out, layout, content), then shows its failure
// (ShowOrderResult). Nothing is run or shown when no EI is in use.
// Unless kept checked out, and once TernCore has started, the change-stage dialog offers
// those pages and the EIs whose status is not 1 (when it has rows); the stages changed
// there go with the check-in when it ends with "Ok", none when it is closed.
LxOrderResult CheckInDocument(const LxDocument& document, bool keepCheckedOut, bool layout, bool content);

// The front document's check-in: a pages document (kind 1) through CheckInDocument; a
// document-styles document (kind 9) through LxOCheckinDocStyles with `keepCheckedOut`
// only. Without a front document, or for another kind, nothing happens.
void CheckInFrontDocument(bool keepCheckedOut, bool layout, bool content);

// Gives the front document's check-out back: for kind 1 every EI in use (nothing runs
// when there is none), for kind 9 the styles check-out. Failures are shown.
void UndoCheckOutFrontDocument();

// Whether the document is a pages document whose EI sets are non-empty as asked: the EIs
// locked for layout (`layout`) and those checked out for content (`content`); false when
// neither is asked.
bool HasCheckOuts(const LxDocument& document, bool layout, bool content);
// The same of the front document; false without one.
bool FrontDocumentHasCheckOuts(bool layout, bool content);
// The same of any open document.
bool AnyOpenDocumentHasCheckOuts(bool layout, bool content);

// Whether the user holds `privilege` for the document's CE and stage (group and scope 0
// without a valid document).
bool HasPrivilege(int32_t privilege, const LxDocument& document);

// Imports the document's styles from the server (LxOImportDocStyles), showing a failure.
void ImportDocumentStyles(const LxDocument& document);

// Asks the server which of the document's EIs were deleted there and detaches those from
// the document. A failed call is shown by the server call and changes nothing.
void CheckDeletedObjects(LxDocument& document);

// Shows a failed order's code text and result text in a warning titled "Tern"; nothing
// for an order without error.
void ShowOrderResult(const LxOrden& order);

// Shows a server error (its code's text and `text`) without detail lines.
void ShowServerErrorText(int32_t code, const std::wstring& text);

// The logged-in user's Temp folder joined with "p<id>(00000).<extension>" (the zeros are
// literal).
std::wstring MakeTempDocumentPath(int32_t id, const std::wstring& extension);
