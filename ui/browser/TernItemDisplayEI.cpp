/*
 * Describes EIs to the items list mainly through a column table given to the base class, with
 * overrides for the icon and for reordering by drag. Columns are known by their position in that
 * table, which the stage colouring and CanReorder both depend on. Reordering involves two separate
 * questions: CanReorder judges the sort column and the selection, and IsInterestedInDrag judges a
 * drag over a target list.
 */
#include "TernItemDisplayEI.h"

#include "OvEmbeddedIcons.h"
#include "TernCEManager.h"
#include "TernDisplayDrags.h"
#include "TernDisplayRules.h"
#include "TernItemKinds.h"
#include "TernMenuActionEI.h"
#include "TernPrivileges.h"
#include "TernProtocol.h"

using namespace terndisplay;
using namespace terncolumns;

namespace {

const TernItemEi* AsEi(const TernItem* item)
{
    return tern::dyn_cast<TernItemEi>(item);
}

// Zero-based position of "Stage" in the constructor's table; it must move with that entry.
constexpr int kEiStageColumn = 2;

std::wstring EiStageName(const TernItemEi& ei) { return TernCEManager::Instance().GetEiStageName(ei.GetCEId(), ei.GetStageId()); }

TernItemDisplayEI gEiDisplay;
const TernItemDisplayFiling gEiFiling(kObjEi, gEiDisplay);

} // namespace

// Inserting or moving a column shifts the indexes: "Stage" must stay at kEiStageColumn (2) and
// "Contents sequence" at kContentsSequence (10). The menu factory returns a new action on each
// call. The stage lambda uses cast, not dyn_cast, so it must be given an EI.
TernItemDisplayEI::TernItemDisplayEI()
    : TernTableDisplay(
          {kObjEi,
           {Name<TernItemEi>(), Text<TernItemEi>(L"Type", 0, &TernItemEi::GetTypeName),
            Text<TernItemEi>(L"Stage", 0, &EiStageName),
            Text<TernItemEi>(L"Publication Instance", 0, &TernItemEi::GetPubInstance),
            Text<TernItemEi>(L"Checked out layout by", 0, &TernItemEi::GetCheckedoutBy),
            Text<TernItemEi>(L"Checked out content by", 0, &TernItemEi::GetContentCheckedoutBy),
            Date<TernItemEi>(L"Last check in date", 0, &TernItemEi::GetLastCheckinDate, L"%d/%m/%Y", 0),
            Text<TernItemEi>(L"Created by", 0, &TernItemEi::GetCreatedBy),
            Date<TernItemEi>(L"Creation date", 0, &TernItemEi::GetCreationDate, L"%d/%m/%Y", 1), Id<TernItemEi>(),
            Number<TernItemEi>(L"Contents sequence", 0, &TernItemEi::GetContentsSequence),
            Number<TernItemEi>(L"Page Indesign", 0, &TernItemEi::GetInDesignPage)},
           false,
           [] { return std::make_unique<TernMenuActionEI>(); },
           "ei_OvItemsList",
           0},
          {kEiStageColumn, [](const TernItem& item) { return tern::cast<TernItemEi>(&item)->GetField5(); }})
{
}

juce::Image TernItemDisplayEI::GetItemIcon(TernItem* item) const
{
    const TernItemEi* ei = AsEi(item);
    if (!ei)
        return TernItemDisplay::GetItemIcon(item);
    // Field 12 holds the layout check-out user, field 34 the content check-out user.
    return ei->GetField12() != 0 || ei->GetField34() != 0 ? GetEiCheckedOutIcon() : GetEiIcon();
}

bool TernItemDisplayEI::IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails& details,
                                           OvItemsList& target) const
{
    // The drag text must equal the one in the constructor's table, or drags that start in an EI
    // list would no longer match.
    return WelcomesReorderDrag(details, target, "ei_OvItemsList", kObjEi);
}

bool TernItemDisplayEI::CanReorder(int sortColumn, const TernItemList& selected) const
{
    // Sorted by column 9 (ID) the answer is false, as it is for two selected rows in column 10.
    // The size test also guards the front() call below against an empty selection.
    if (sortColumn != kContentsSequence || selected.size() != 1)
        return false;
    const TernItemEi* ei = AsEi(selected.front());
    // The privilege is checked for this EI's own configuration and field 7, so the answer can
    // differ from row to row.
    return ei && TernPrivileges::Instance().HasPrivilege(tern::priv::kReorderContents, ei->GetCEId(), ei->GetField7());
}
