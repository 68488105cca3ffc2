/*
 * Runs server orders for the palettes behind virtual methods that a replacement can override. The
 * page check-out and the check-in configure an order object, run it with Ejecutar and turn its
 * state into a Result; the other two methods forward to free functions of the same name.
 */
#include "TernOrderCalls.h"

#include "LxDocumentOperations.h"
#include "LxLibraryCheckout.h"
#include "LxODepositarPagina.h"
#include "LxORetirarPagina.h"
#include "LxTagVerifier.h"
#include "TernErrorManager.h"

namespace {
// Not owned: an installed object must stay alive until another Install call takes it out.
TernOrderCalls* gInstalled = nullptr;
} // namespace

TernOrderCalls& TernOrderCalls::Get()
{
    static TernOrderCalls orders;
    return gInstalled ? *gInstalled : orders;
}

TernOrderCalls* TernOrderCalls::Install(TernOrderCalls* calls)
{
    // Passing the returned pointer to a later Install restores the earlier state, so nested
    // replacements can be undone in reverse order.
    TernOrderCalls* previous = gInstalled;
    gInstalled = calls;
    return previous;
}

TernOrderCalls::Result TernOrderCalls::CheckOutPages(const std::vector<int32_t>& pageIds, bool readOnly)
{
    LxORetirarPagina order(false);
    order.SetCheckoutLayout(true);
    order.SetCheckoutContent(true);
    order.SetSoloLectura(readOnly);
    order.SetAllEis(true);
    for (int32_t id : pageIds)
        order.AddPage(id);
    order.Ejecutar();
    return {order.HasError(), order.GetResultText()};
}

void TernOrderCalls::CheckOutLibraries(const std::set<int32_t>& ids, bool readOnly, bool showErrors)
{
    ::CheckOutLibraries(ids, readOnly, false, showErrors);
}

void TernOrderCalls::ShowServerErrorText(int32_t code, const std::wstring& text)
{
    ::ShowServerErrorText(code, text);
}

TernOrderCalls::Result TernOrderCalls::CheckInKeepingCheckedOut(const host::UIDRef& document,
                                                                      const std::set<int32_t>& eiIds)
{
    // The texts must be pushed before Ejecutar, or the check-in would run on contents without
    // them.
    LxTagVerifier verifier(document);
    (void)verifier.PushTagTexts(); // always 0
    LxODepositarPagina order(false, true, true, true);
    for (int32_t eiId : eiIds)
        order.AddEi(eiId);
    order.Ejecutar();
    if (!order.HasError())
        return {false, std::wstring()};
    return {true, TernErrorManager::Instance().GetErrorText(order.GetResultCode(), order.GetResultText())};
}
