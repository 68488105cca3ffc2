/*
 * Answers the host's questions about disabling, hiding and dragging, mostly from tables: an id is
 * looked up in a list of ranges, the range names a Rule, and Applies turns the rule into one test
 * of the current state. Hidden actions, menu paths and the two panel widgets skip the tables and
 * call Lacks directly. No answer is kept between calls; the document tests attach to the front
 * document each time, so a change of document or privilege shows in the next answer. An id that is
 * not listed gives false, which leaves the element alone.
 */
#include "SuppUISuppressedUI.h"
#include "TernProtocol.h"

#include "document/IOvLxTextSuite.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "OvImplementationFactory.h"
#include "OvLocalLoginUtils.h"
#include "TernSelectionContext.h"
#include "TernIDs.h"
#include "TernPrivileges.h"

#include "app/LayoutSelection.h"
#include "ui/ControlView.h"
#include "ui/DialogController.h"

#include <algorithm>
#include <set>
#include <vector>

OV_REGISTER_IMPLEMENTATION(SuppUISuppressedUI, host::ISuppressedUI, tern::kSuppUISuppressedUIImpl);

namespace {

// The front document, when there is one.
struct Front {
    Front() : present(doc.AttachToFrontDocument()) {}
    // Either id is enough: CE 0 with stage 7 is managed. `present` is tested first, so the
    // document is not questioned when nothing was attached.
    bool Managed() const { return present && !doc.IsReadOnly() && (doc.GetCeId() != 0 || doc.GetStageId() != 0); }
    // Does not test `present` itself; callers check Managed or Writable first.
    bool HasPrivilege(int32_t privilege) const
    {
        return TernPrivileges::Instance().HasPrivilege(privilege, doc.GetCeId(), doc.GetStageId());
    }
    // This goes by the document id, not by the CE and stage ids that Managed uses, so a document
    // can be writable here without being managed.
    bool WithDocumentId() const { return present && doc.GetDocumentId() != 0; }
    bool Writable() const { return WithDocumentId() && !doc.IsReadOnly(); }

    // Must stay declared before `present`: members are initialised in declaration order, and the
    // initialiser of `present` calls a method of `doc`.
    LxDocument doc;
    const bool present;
};

bool LockedAndCheckedOut(const LxDocument& doc, int32_t eiId)
{
    // Both start false, so an EI for which the document sets neither flag counts as not locked and
    // not checked out.
    bool locked = false, checkedOut = false;
    doc.GetEiLayoutCheckedOut(eiId, locked);
    doc.GetEiCheckedOut(eiId, checkedOut);
    return locked && checkedOut;
}

// The conditions a table row can name. Each value needs a case in Applies; without one the rule
// would fall through to false and its ids would never be suppressed.
enum class Rule {
    FrontWithDocumentId,
    Lacks54,
    SelectedEiPrivilegeFalse,
    Lacks55,
    Lacks56,
    EiState,
    PagesNotReady,
    UnlockedEiSelected,
    Always,
    FrontDocManaged,
    WritableFront,
    WritableFrontOrNone,
    TernAction1084,
    TernAction1087,
    TernAction1114,
    Offline,
};

// Both ends are inclusive, and a single id is written with first equal to last: {8480, 8486}
// covers seven ids, {8498, 8498} one.
struct Range {
    uint32_t first, last;
    Rule rule;
};

// Actions asked for their disabled state; any other is never disabled.
constexpr Range kDisabledActions[] = {
    {261, 261, Rule::FrontWithDocumentId},
    {268, 268, Rule::Lacks54}, {26994, 26995, Rule::Lacks54}, {27139, 27142, Rule::Lacks54},
    {27160, 27160, Rule::Lacks54}, {27165, 27166, Rule::Lacks54}, {27235, 27236, Rule::Lacks54},
    {45313, 45313, Rule::Lacks54}, {108289, 108289, Rule::Lacks54}, {108293, 108293, Rule::Lacks54},
    {108295, 108295, Rule::Lacks54}, {119612, 119612, Rule::Lacks54}, {119614, 119620, Rule::Lacks54},
    {119731, 119731, Rule::Lacks54}, {119748, 119748, Rule::Lacks54}, {119794, 119794, Rule::Lacks54},
    {271, 271, Rule::SelectedEiPrivilegeFalse},
    {2566, 2566, Rule::Lacks56}, {16386, 16388, Rule::Lacks56}, {16390, 16391, Rule::Lacks56},
    {16393, 16393, Rule::Lacks56}, {16403, 16403, Rule::Lacks56}, {16407, 16409, Rule::Lacks56},
    {29188, 29190, Rule::Lacks56}, {29207, 29207, Rule::Lacks56},
    {6147, 6147, Rule::EiState}, {6149, 6150, Rule::EiState}, {6171, 6171, Rule::EiState},
    {6176, 6176, Rule::EiState}, {24346, 24346, Rule::EiState}, {24833, 24833, Rule::EiState},
    {6164, 6164, Rule::PagesNotReady},
    {8451, 8451, Rule::Lacks55}, {8455, 8455, Rule::Lacks55}, {8458, 8458, Rule::Lacks55},
    {8463, 8463, Rule::Lacks55}, {8480, 8486, Rule::Lacks55}, {8498, 8498, Rule::Lacks55},
    {8500, 8500, Rule::Lacks55}, {8502, 8502, Rule::Lacks55}, {8515, 8516, Rule::Lacks55},
    {8518, 8518, Rule::Lacks55}, {8521, 8523, Rule::Lacks55}, {8525, 8525, Rule::Lacks55},
    {11266, 11278, Rule::UnlockedEiSelected}, {11304, 11305, Rule::UnlockedEiSelected},
    {11396, 11396, Rule::UnlockedEiSelected}, {44289, 44289, Rule::UnlockedEiSelected},
    {67868, 67876, Rule::UnlockedEiSelected}, {67895, 67895, Rule::UnlockedEiSelected},
    {78815, 78815, Rule::UnlockedEiSelected}, {79362, 79362, Rule::UnlockedEiSelected},
    {79366, 79366, Rule::UnlockedEiSelected}, {83458, 83458, Rule::UnlockedEiSelected},
    {95490, 95490, Rule::UnlockedEiSelected},
    {1598011, 1598013, Rule::Always},
    {11395, 11395, Rule::FrontDocManaged}, {18438, 18438, Rule::FrontDocManaged},
    {39938, 39938, Rule::WritableFront},
    {42253, 42253, Rule::WritableFrontOrNone}, {42258, 42259, Rule::WritableFrontOrNone},
    {1597991, 1597991, Rule::TernAction1114},
    {1597993, 1597993, Rule::TernAction1084},
    {1598057, 1598057, Rule::TernAction1087},
    {1598050, 1598050, Rule::Offline}, {1598058, 1598059, Rule::Offline}, {1598071, 1598071, Rule::Offline},
};

// Widgets asked for their disabled state, by their own ID (1538 and 1540 go by their
// inner widget); any other is never disabled.
constexpr Range kDisabledWidgets[] = {
    {11035, 11035, Rule::Lacks56}, {16395, 16396, Rule::Lacks56}, {16435, 16435, Rule::Lacks56},
    {16508, 16509, Rule::Lacks56}, {16516, 16516, Rule::Lacks56}, {16519, 16520, Rule::Lacks56},
    {6203, 6204, Rule::EiState},
    {8455, 8458, Rule::Lacks55}, {8490, 8491, Rule::Lacks55}, {8559, 8560, Rule::Lacks55},
    {18446, 18446, Rule::FrontDocManaged},
    {26901, 26901, Rule::Lacks54}, {27162, 27162, Rule::Lacks54}, {70913, 70913, Rule::Lacks54},
    {42315, 42315, Rule::WritableFrontOrNone},
};

// Widgets whose drag is refused without the text-format privilege.
constexpr Range kDragWidgets[] = {
    {8449, 8449, Rule::Lacks55}, {8451, 8451, Rule::Lacks55}, {8455, 8458, Rule::Lacks55},
    {8470, 8471, Rule::Lacks55}, {8559, 8560, Rule::Lacks55},
};

// Hidden, not greyed, without the text-format privilege. None of these ids is in kDisabledActions,
// so an action is answered by one list or the other.
constexpr uint32_t kHiddenActions[] = {8452, 8453, 8456, 8457, 8459, 8462, 8475, 8508, 8517, 8524};

constexpr uint32_t kPanelWidgets[] = {1538, 1540};
constexpr uint32_t kDragEiWidget = 6197;

// Scans in table order and returns the first match, so rows need no sorting, but if two ranges
// overlapped the earlier one would win. The pointer refers to a constant table and stays valid.
template <size_t N>
const Range* Find(const Range (&table)[N], uint32_t id)
{
    for (const Range& r : table)
        if (id >= r.first && id <= r.last) return &r;
    return nullptr;
}

// True means suppress. Tests that answer true when the action may go ahead are therefore negated
// here.
bool Applies(Rule rule)
{
    switch (rule) {
    case Rule::FrontWithDocumentId: return Front().WithDocumentId();
    case Rule::Lacks54: return SuppUISuppressedUI::Lacks(tern::priv::kEditLayout);
    case Rule::Lacks55: return SuppUISuppressedUI::Lacks(tern::priv::kFormatText);
    case Rule::Lacks56: return SuppUISuppressedUI::Lacks(tern::priv::kEditPages);
    case Rule::SelectedEiPrivilegeFalse: return !SuppUISuppressedUI::SelectedEiPrivilege();
    case Rule::EiState: return SuppUISuppressedUI::EiStateTest();
    // Without a front document PagesEisReady is false, so action 6164 is disabled then too.
    case Rule::PagesNotReady: return !SuppUISuppressedUI::PagesEisReady();
    case Rule::UnlockedEiSelected: return TernSelectionContext::SelectionHasForeignEi();
    case Rule::Always: return true;
    case Rule::FrontDocManaged: return TernSelectionContext::FrontDocEditable();
    case Rule::WritableFront: return Front().Writable();
    // One Front serves both tests, so they describe the same document. Unlike WritableFront, this
    // rule also applies when no document is open.
    case Rule::WritableFrontOrNone: {
        const Front front;
        return !front.present || front.Writable();
    }
    case Rule::TernAction1084: return SuppUISuppressedUI::TernAction(1084);
    case Rule::TernAction1087: return SuppUISuppressedUI::TernAction(1087);
    case Rule::TernAction1114: return SuppUISuppressedUI::TernAction(1114);
    case Rule::Offline: return OvLocalLoginUtils::GetInstance().IsOfflineMode();
    }
    return false;
}

// Action 8483 falls in {8480, 8486}, whose rule Lacks55 asks Lacks for the text-format privilege.
// Action 8487 is in no range, so the answer is false and no document is looked at.
template <size_t N>
bool AppliesFor(const Range (&table)[N], uint32_t id)
{
    const Range* r = Find(table, id);
    return r && Applies(r->rule);
}

// The widget's ID; 0 for no widget or one without a view.
uint32_t WidgetIdOf(host::IPMUnknown* widget)
{
    // The 0 for a missing widget is in none of the tables or id lists, so a null widget is never
    // suppressed.
    if (!widget) return 0;
    host::InterfacePtr<host::IControlView> view(widget, host::IID_ICONTROLVIEW);
    return view ? view->GetWidgetID().Get() : 0;
}

// The ID of the first widget of the widget's panel data; 0 when it holds none.
uint32_t InnerWidgetIdOf(host::IPMUnknown* widget)
{
    if (!widget) return 0;
    host::InterfacePtr<host::IPanelControlData> panel(widget, host::IID_IPANELCONTROLDATA);
    return panel && panel->Length() > 0 ? panel->GetWidgetID(0).Get() : 0;
}

bool IsPanelWidget(uint32_t id) { return std::find(std::begin(kPanelWidgets), std::end(kPanelWidgets), id) != std::end(kPanelWidgets); }

} // namespace

bool SuppUISuppressedUI::Lacks(int32_t privilege)
{
    const Front front;
    return front.Managed() && !front.HasPrivilege(privilege);
}

bool SuppUISuppressedUI::SelectedEiPrivilege()
{
    // Each missing piece (managed document, layout selection, text suite, frame, EI) returns true
    // at once, so later steps can rely on the earlier ones. The null test must precede building
    // the LxPageItem.
    const Front front;
    if (!front.Managed()) return true;
    host::LayoutSelection* selection = host::LayoutSelection::Get();
    if (!selection) return true;
    host::InterfacePtr<IOvLxTextSuite> text = selection->QuerySuite<IOvLxTextSuite>();
    if (!text) return true;
    host::UIDRef frame;
    static_cast<void>(text->GetSelectionFrame(frame)); // always 0; `frame` stays null without one
    if (frame.IsNull() || LxPageItem(frame).GetEiId() == 0) return true;
    return !front.HasPrivilege(tern::priv::kEditLockedEi);
}

bool SuppUISuppressedUI::EiStateTest()
{
    const Front front;
    if (!front.Writable() || front.doc.GetKind() != 1) return false;
    if (front.HasPrivilege(tern::priv::kEiState)) return true;
    std::set<int32_t> eis;
    front.doc.GetEiIds(eis);
    // One EI is enough: with two EIs, one locked and checked out and the other only locked, the
    // answer is true. With no EIs at all it is false.
    return std::any_of(eis.begin(), eis.end(), [&](int32_t ei) { return !LockedAndCheckedOut(front.doc, ei); });
}

bool SuppUISuppressedUI::PagesEisReady()
{
    const Front front;
    if (!front.present) return false;
    if (front.doc.IsReadOnly()) return true;
    std::vector<LxPage> pages;
    front.doc.GetPages(pages);
    // One page whose EI is not both locked and checked out makes this false; a document without
    // pages gives true.
    return std::all_of(pages.begin(), pages.end(),
                       [&](const LxPage& page) { return LockedAndCheckedOut(front.doc, page.GetExtraEiId()); });
}

bool SuppUISuppressedUI::TernAction(int32_t privilege)
{
    // Offline is tested first, so the privileges are not consulted in that case.
    return OvLocalLoginUtils::GetInstance().IsOfflineMode() || !TernPrivileges::Instance().HasPrivilege(privilege, 0, 0);
}

bool SuppUISuppressedUI::IsActionDisabled(host::ActionID action) { return AppliesFor(kDisabledActions, action.Get()); }

bool SuppUISuppressedUI::IsActionHidden(host::ActionID action)
{
    // The list is searched first, so the front document is attached only for the ids listed.
    const uint32_t id = action.Get();
    return std::find(std::begin(kHiddenActions), std::end(kHiddenActions), id) != std::end(kHiddenActions) &&
           Lacks(tern::priv::kFormatText);
}

bool SuppUISuppressedUI::IsMenuPathDisabled(const std::wstring& path)
{
    static const std::wstring kFontAndSize[] = {L"Main:&Type:&Font", L"Main:&Type:Size", L"RtMouseText:&Font",
                                                L"RtMouseText:Size"};
    // The four paths must match exactly, so a submenu entry below "Main:&Type:&Font" is not
    // covered by them. CharPanelPopup may stand anywhere in the path, which takes in that popup's
    // entries as well.
    const bool listed = std::find(std::begin(kFontAndSize), std::end(kFontAndSize), path) != std::end(kFontAndSize) ||
                        path.find(L"CharPanelPopup") != std::wstring::npos;
    return listed && Lacks(tern::priv::kEditLayout);
}

// A listed path is both disabled and hidden, so the two answers must stay the same.
bool SuppUISuppressedUI::IsMenuPathHidden(const std::wstring& path) { return IsMenuPathDisabled(path); }

bool SuppUISuppressedUI::IsWidgetDisabled(host::IPMUnknown* widget)
{
    const uint32_t id = WidgetIdOf(widget);
    // Ordinary widgets go by their own id in the table. For 1538 and 1540 that id does not settle
    // the answer, so the inner widget decides below.
    if (!IsPanelWidget(id)) return AppliesFor(kDisabledWidgets, id);
    switch (InnerWidgetIdOf(widget)) {
    case 8513:
    case 23506:
    case 23514: return Lacks(tern::priv::kFormatText);
    case 16534: return Lacks(tern::priv::kEditPages);
    default: return false;
    }
}

bool SuppUISuppressedUI::IsWidgetHidden(host::IPMUnknown* widget)
{
    // Only 1538 and 1540 can be hidden. Inner widgets 8513, 23506 and 23514 are disabled and
    // hidden under the same condition, while 16534 is only disabled and 16404 only hidden.
    if (!IsPanelWidget(WidgetIdOf(widget))) return false;
    switch (InnerWidgetIdOf(widget)) {
    case 8513:
    case 23506:
    case 23514: return Lacks(tern::priv::kFormatText);
    case 16404: return Lacks(tern::priv::kEditPages);
    default: return false;
    }
}

bool SuppUISuppressedUI::IsDragDropDisabled(host::IPMUnknown* widget)
{
    const uint32_t id = WidgetIdOf(widget);
    // Widget 6197 counts whether it is the dragged widget or the first one inside it. True from
    // EiStateTest refuses the drag; other widgets go by their own id in kDragWidgets.
    if (id == kDragEiWidget || InnerWidgetIdOf(widget) == kDragEiWidget) return EiStateTest();
    return AppliesFor(kDragWidgets, id);
}
