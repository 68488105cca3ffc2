/*
 * Answers a list's questions about publication instances: cell text, titles, widths, order, icon,
 * drag text and menu. One display object is filed under the kind while the program's statics are
 * built, and each answer is worked out from the item passed in. The title table, the cell switch
 * and the comparison switch share the same column numbers, so a new or moved column has to be
 * changed in all three.
 */
#include "TernItemDisplayInstPub.h"

#include "OvEmbeddedIcons.h"
#include "TernDisplayDrags.h"
#include "TernDisplayRules.h"
#include "TernItemKinds.h"
#include "TernKindMenu.h"
#include "TernMenuAction.h"

using namespace terndisplay;

namespace {

// Gives null for a null item, another kind or a class that does not match the kind, so callers
// test one pointer.
const TernItemPubInstance* AsInstPub(const TernItem* item)
{
    return item && item->GetKind() == kObjInstancePub ? dynamic_cast<const TernItemPubInstance*>(item) : nullptr;
}

ColumnTitles& InstPubTitles()
{
    // Built on the first call, so the titles do not depend on the order in which statics of other
    // sources are built.
    static ColumnTitles titles({L"Name", L"ID", L"Stage", L"Identity code"});
    return titles;
}

TernItemDisplayInstPub gInstPubDisplay;
// Must stay below the display: statics of one source are built from top to bottom, and the filing
// takes a reference to it.
const TernItemDisplayFiling gInstPubFiling(kObjInstancePub, gInstPubDisplay);

} // namespace

int TernItemDisplayInstPub::GetColumnCount(int32_t) const { return InstPubTitles().Count(); }

juce::String TernItemDisplayInstPub::GetColumnTitle(int column, int32_t) const { return InstPubTitles().Get(column); }

int TernItemDisplayInstPub::GetColumnWidth(int column, int32_t) const { return column == 0 ? 200 : 0; }

juce::String TernItemDisplayInstPub::GetCellText(TernItem* item, int column) const
{
    const TernItemPubInstance* p = AsInstPub(item);
    if (!p)
        return {};
    switch (column) {
    case 0: return p->GetName().c_str();
    case 1: return Number(p->GetId());
    case 2: return p->GetStageName().c_str();
    case 3: return p->GetIdentityCode().c_str();
    default: return {};
    }
}

int TernItemDisplayInstPub::CompareItems(TernItem* a, TernItem* b, int column) const
{
    const TernItemPubInstance *x = AsInstPub(a), *y = AsInstPub(b);
    // An item that fails the cast counts as equal to anything, which leaves the decision to the
    // next sort key.
    if (!x || !y)
        return 0;
    switch (column) {
    case 0: return CompareTexts(x->GetName(), y->GetName());
    case 1: return CompareNumbers(x->GetId(), y->GetId());
    case 2: return CompareTexts(x->GetStageName(), y->GetStageName());
    case 3: return CompareTexts(x->GetIdentityCode(), y->GetIdentityCode());
    default: return 0;
    }
}

juce::Image TernItemDisplayInstPub::GetItemIcon(TernItem*) const { return GetKindIcon(kObjInstancePub); }

juce::String TernItemDisplayInstPub::GetDragDescription(OvItemsList& source) const
{
    return DragDescription(source, "InstPub_OvItemsList", kObjInstancePub);
}

void TernItemDisplayInstPub::ShowPopupMenu(const TernItemList& selected)
{
    TernMenuActionInstPub action;
    ShowKindMenu(*this, action, selected);
}

void TernItemDisplayInstPub::ExecuteMenuCommand(int menuId, const TernItemList& items, juce::ModifierKeys modifiers)
{
    TernMenuActionInstPub action;
    ExecuteKindCommand(action, menuId, items, modifiers);
}
