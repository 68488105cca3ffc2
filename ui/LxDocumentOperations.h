// Document operations that the menu actions and some orders share. They run their orders
// directly on the main thread (remote false): nobody waits for them.
#pragma once
#include <cstdint>
#include <string>

class LxDocument;
class LxOrden;

// The outcome of an order run directly: code 0 is success.
struct LxOrderResult {
    int32_t code = 0;
    std::wstring text;
};

// Checks in the document's EIs in use (layout or content checked out) and the pages whose
// page EI is among them, with an LxODepositarPagina (keep checked out, layout, content),
// then shows its failure (ShowOrderResult). Nothing is run or shown when no EI is in use.
// The change-stage dialog is not offered: the stages stay as they are.
LxOrderResult CheckInDocument(const LxDocument& document, bool keepCheckedOut, bool layout, bool content);

// Shows a failed order's code text and result text in a warning titled "Tern"; nothing
// for an order without error.
void ShowOrderResult(const LxOrden& order);

// The logged-in user's Temp folder joined with "p<id>(00000).<extension>" (the zeros are
// literal).
std::wstring MakeTempDocumentPath(int32_t id, const std::wstring& extension);
