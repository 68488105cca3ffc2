/*
 * Turns the shell's check-out and message requests into order runs and free-function calls,
 * handing back the page order's outcome as a Result.
 */
#include "TernDeskShellOrders.h"

#include "LxDocumentOperations.h"
#include "LxLibraryCheckout.h"
#include "LxORetirarPagina.h"

TernShellOrders::Result TernDeskShellOrders::CheckOutPages(const std::vector<int32_t>& pageIds, bool readOnly)
{
    LxORetirarPagina order(false);
    order.SetCheckoutLayout(true);
    order.SetCheckoutContent(true);
    order.SetSoloLectura(readOnly);
    order.SetAllEis(true);
    for (int32_t id : pageIds)
        order.AddPage(id);
    // The flags and pages are set before this run, and the error and text are read after it.
    order.Ejecutar();
    return {order.HasError(), order.GetResultText()};
}

void TernDeskShellOrders::CheckOutLibraries(const std::set<int32_t>& ids, bool readOnly, bool showErrors)
{
    ::CheckOutLibraries(ids, readOnly, false, showErrors);
}

// Without the leading :: this method would call itself without end.
void TernDeskShellOrders::ShowServerErrorText(int32_t code, const std::wstring& text)
{
    ::ShowServerErrorText(code, text);
}
