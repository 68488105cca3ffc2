/*
 * Describes the function objects' columns to the shared table display and adds what the table does
 * not decide: the icon and the rules for reordering rows by drag. CanReorder judges the list's
 * sort column and selection, IsInterestedInDrag the drag over a target list.
 */
#include "TernItemDisplayObjFunc.h"

#include "OvEmbeddedIcons.h"
#include "TernDisplayDrags.h"
#include "TernItemKinds.h"
#include "TernPrivileges.h"
#include "TernProtocol.h"

using namespace terncolumns;

namespace {

TernItemDisplayObjFunc gObjFuncDisplay;
const TernItemDisplayFiling gObjFuncFiling(kObjObjFunc, gObjFuncDisplay);

} // namespace

TernItemDisplayObjFunc::TernItemDisplayObjFunc()
    : TernTableDisplay({kObjObjFunc,
                        {Name<TernItemObjFunc>(200), Id<TernItemObjFunc>(),
                         Text<TernItemObjFunc>(L"Publication instance", 200, &TernItemObjFunc::GetPubInstance),
                         Number<TernItemObjFunc>(L"ContentsSequence", 0, &TernItemObjFunc::GetContentsSequence)},
                        true,
                        nullptr,
                        "objfunc_OvItemsList",
                        0})
{
}

juce::Image TernItemDisplayObjFunc::GetItemIcon(TernItem* item) const
{
    // A null item or one of another kind fails the cast and gets the ordinary kind icon.
    const TernItemObjFunc* f = tern::dyn_cast<TernItemObjFunc>(item);
    return f && f->GetField33() != 0 ? GetObjFuncMarkedIcon() : GetKindIcon(kObjObjFunc);
}

bool TernItemDisplayObjFunc::IsInterestedInDrag(const juce::DragAndDropTarget::SourceDetails& details,
                                                OvItemsList& target) const
{
    // The text must equal the drag text given to the table in the constructor, or the list's own
    // drags are refused.
    return terndisplay::WelcomesReorderDrag(details, target, "objfunc_OvItemsList", kObjObjFunc);
}

bool TernItemDisplayObjFunc::CanReorder(int sortColumn, const TernItemList& selected) const
{
    // Column 3 is "ContentsSequence", counted from 0 in the constructor's list; moving that column
    // means changing this number.
    if (sortColumn != 3 || selected.size() != 1)
        return false;
    const TernItemObjFunc* f = tern::dyn_cast<TernItemObjFunc>(selected.front());
    return f && TernPrivileges::Instance().HasPrivilege(tern::priv::kReorderContents, f->GetCEId(), f->GetField9());
}
