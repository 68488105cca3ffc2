/*
 * Offers two check-out entries for documents and carries them out in two stages. One server call
 * turns the selected documents into a list of pages; the ids of those pages then go to the order
 * calls in a single request. The read-only choice matters only to the second stage, and a failed
 * call or an empty page list ends the work before it.
 */
#include "TernMenuActionDocument.h"
#include "TernProtocol.h"

#include "TernBrowserText.h"
#include "SCCheckOutCommands.h"
#include "SoapData.h"
#include "TernErrorManager.h"
#include "TernItemKinds.h"
#include "TernPrivileges.h"
#include "TernServerCall.h"
#include "TernOrderCalls.h"

#include <juce_gui_basics/juce_gui_basics.h>

void TernMenuActionDocument::FillMenu(const std::vector<TernItem*>&, juce::PopupMenu& menu)
{
    const TernPrivileges& privileges = TernPrivileges::Instance();
    // Both entries are always added; the privilege only decides whether each is enabled, whatever
    // is selected.
    menu.addItem(kCheckOut, TernText(L"Check out"), privileges.HasPrivilege(tern::priv::kCheckOutDocument, 0, 0));
    menu.addItem(kCheckOutReadOnly, TernText(L"Check out read only"),
                 privileges.HasPrivilege(tern::priv::kCheckOutDocumentReadOnly, 0, 0));
}

void TernMenuActionDocument::Execute(int32_t id, const std::vector<TernItem*>& items)
{
    if (id == kCheckOut || id == kCheckOutReadOnly)
        Checkout(items, id == kCheckOutReadOnly);
}

void TernMenuActionDocument::Checkout(const std::vector<TernItem*>& items, bool readOnly)
{
    SCGetPagesToCheckout command;
    for (TernItem* item : items)
        if (tern::isa<TernItemDocument>(item))
            command.AddObject(item->GetId(), kObjDocument);
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return;
    if (command.GetPageCount() < 1) {
        TernErrorManager::Instance().ShowWarning(Translate(L"Tern"), Translate(L"The documents has no pages"));
        return;
    }
    std::vector<int32_t> pages;
    for (int i = 0; i < command.GetPageCount(); ++i) {
        SDPagesToCheckout page;
        // A page that cannot be read is left out, so fewer ids than GetPageCount may be sent.
        if (command.GetPage(i, page))
            pages.push_back(page.GetPageId());
    }
    const TernOrderCalls::Result result = TernOrderCalls::Get().CheckOutPages(pages, readOnly);
    // Text can come with a success too: it is then shown as a notice, not a warning.
    if (result.error)
        TernErrorManager::Instance().ShowWarning(Translate(L"Tern"), result.text);
    else if (!result.text.empty())
        TernErrorManager::Instance().ShowNotice(Translate(L"Tern"), result.text); // a notice of the check-out
}
