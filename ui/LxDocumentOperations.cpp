/*
 * Runs a check-in on the calling thread, reports failed orders in a warning box and builds file
 * paths in the user's Temp folder. The EIs in use drive the check-in: they go into the order and
 * also select its pages.
 */
#include "LxDocumentOperations.h"

#include "LxDocument.h"
#include "LxODepositarPagina.h"
#include "LxOrden.h"
#include "LxRepositorioLocal.h"
#include "OvMessageBoxes.h"
#include "OvTranslate.h"
#include "TernErrorManager.h"
#include "TernLoginData.h"

#include <boost/filesystem.hpp>

#include <set>
#include <vector>

LxOrderResult CheckInDocument(const LxDocument& document, bool keepCheckedOut, bool layout, bool content)
{
    LxODepositarPagina order(false, keepCheckedOut, layout, content);
    std::set<int32_t> inUse;
    // One set takes both kinds, so an EI with layout and content both checked out enters the order
    // once.
    document.GetLayoutCheckedOutEiIds(inUse);
    document.GetCheckedOutEiIds(inUse);
    // The default result has code 0, so the caller reads this as success although no order ran.
    if (inUse.empty())
        return {};
    for (int32_t eiId : inUse)
        order.AddEi(eiId);
    std::vector<LxPage> pages;
    document.GetPagesOfEis(inUse, pages);
    for (const LxPage& page : pages)
        if (const int32_t pageId = page.GetPageId(); pageId != 0)
            order.AddRequestedPage(pageId);
    order.Ejecutar();
    ShowOrderResult(order);
    return {order.GetResultCode(), order.GetResultText()};
}

void ShowOrderResult(const LxOrden& order)
{
    if (!order.HasError())
        return;
    const std::wstring text = TernErrorManager::Instance().GetErrorText(order.GetResultCode(), order.GetResultText());
    ShowMessage(kOvIconWarning, juce::String(Translate(L"Tern").c_str()), juce::String(text.c_str()));
}

std::wstring MakeTempDocumentPath(int32_t id, const std::wstring& extension)
{
    const LxRepositorioLocal repository(GetLocalDataPath(TernLoginData::Instance().GetUserName()));
    // The dot is added here: id 12 with extension "txt" gives "p12(00000).txt".
    const std::wstring name = L"p" + std::to_wstring(id) + L"(00000)." + extension;
    return (boost::filesystem::path(repository.GetTempPath()) / boost::filesystem::path(name)).wstring();
}
