/*
 * Removes EIs from the document in front or renames one on the server. The menu enables its
 * entries only after checking the selection against that document. Removal works on the document
 * alone: it marks the entries detached, clears the records of the page items that carry them, then
 * saves. Renaming goes through a server call, whose update group is applied locally once it
 * succeeds.
 */
#include "TernMenuActionEI.h"
#include "TernProtocol.h"

#include "OvMessageBoxes.h"
#include "TernBrowserText.h"
#include "SCObjectCommands.h"
#include "SoapData.h"
#include "TernItemKinds.h"
#include "TernPrivileges.h"
#include "TernServerCall.h"
#include "TernUpdateManager.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "document/OvKdItemData.h"
#include "document/TernItemHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>

namespace {

bool IsEi(const TernItem* item) { return tern::isa<TernItemEi>(item); }

} // namespace

// True only for a non-empty selection made up of EIs alone, each with both flags set in the front
// document; one failing item fails the whole selection.
bool TernMenuActionEI::PassesFrontDocumentCheck(const std::vector<TernItem*>& items)
{
    if (items.empty())
        return false;
    for (const TernItem* item : items)
        if (!IsEi(item))
            return false;
    LxDocument document;
    if (!document.AttachToFrontDocument())
        return false;
    // The entry's content flag is its "checked out", its layout flag its "locked".
    for (const TernItem* item : items) {
        // Both start false, so an item for which the document sets neither flag fails the check.
        bool checkedOut = false, locked = false;
        document.GetEiCheckedOut(item->GetId(), checkedOut);
        document.GetEiLayoutCheckedOut(item->GetId(), locked);
        if (!checkedOut || !locked)
            return false;
    }
    return true;
}

void TernMenuActionEI::FillMenu(const std::vector<TernItem*>& items, juce::PopupMenu& menu)
{
    const bool front = PassesFrontDocumentCheck(items);
    bool canRemove = false;
    if (front) {
        // The passed check means that the list is not empty and its first item is an EI, which
        // this cast relies on.
        const auto* first = static_cast<const TernItemEi*>(items.front());
        canRemove =
            TernPrivileges::Instance().HasPrivilege(tern::priv::kRemoveEi, first->GetCEId(), first->GetField10());
    }
    menu.addItem(kRemove, TernText(L"Remove"), canRemove);
    menu.addItem(kRename, TernText(L"Rename"), front && items.size() == 1);
}

void TernMenuActionEI::Execute(int32_t id, const std::vector<TernItem*>& items)
{
    if (id == kRemove)
        RemoveFromDocument(items);
    else if (id == kRename)
        Rename(items);
}

void TernMenuActionEI::RemoveFromDocument(const std::vector<TernItem*>& items)
{
    if (AskYesNo(kOvIconInformation, TernText(L"Tern"), TernText(L"Do you want to remove selected EI?")) != 1)
        return;
    // Attached after the question is answered, so the removal applies to the document in front at
    // that moment.
    LxDocument document;
    if (!document.AttachToFrontDocument())
        return;
    std::set<int32_t> ids;
    for (const TernItem* item : items)
        if (IsEi(item)) {
            document.SetEiDetached(item->GetId(), true);
            ids.insert(item->GetId());
        }
    std::vector<LxPageItem> carriers;
    document.GetPageItemsOfEis(ids, carriers, true, false);
    for (const LxPageItem& carrier : carriers) {
        std::vector<LxPageItem> group;
        // Widens each carrier to its group, which can bring in members of other EIs; the test
        // below leaves those untouched.
        TernGroupItemsByEi({carrier}, group, true);
        for (const LxPageItem& member : group) {
            OvKdItemData record(member.GetUIDRef()); // written back when it goes
            // A record matches by its own id or by the one its id maps to as an original id. With
            // 7 selected, a record holding 9 is cleared too if 9 maps to 7.
            if (ids.count(record.GetEiId()) == 0 && ids.count(document.GetEiIdFromOriginalId(record.GetEiId())) == 0)
                continue;
            record.SetEiId(0);
            record.SetEiType(0);
            record.SetPreviewName(std::wstring());
        }
    }
    document.SaveData(); // the detached entries go into the document with its items' records
}

void TernMenuActionEI::Rename(const std::vector<TernItem*>& items)
{
    if (items.empty() || !IsEi(items.front()))
        return;
    TernItem* ei = items.front();
    std::wstring name = ei->GetName();
    // The current name goes in as the proposal and comes back as the user's text; any answer but 1
    // sends nothing.
    if (AskText(kOvIconQuestion, TernText(L"Tern Rename EI"), TernText(L"Enter the new name for the IE:"), name) != 1)
        return;
    SCSetProperty command;
    command.SetObjectType(kObjEi);
    command.AddObjectId(ei->GetId());
    command.SetPropertyKey("Ei.ItemName");
    command.SetValue(1, name);
    TernServerCall call;
    if (call.Execute(command, nullptr, ShowErrors::Yes))
        TernUpdateManager::Instance().Apply(command.GetUpdateGroup());
}
