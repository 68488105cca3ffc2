/*
 * Connects a query selector, a paginator and a list of binaries: choosing a query or a page runs
 * it in the list, and the total that comes back goes to the paginator. PostInit loads the queries
 * and then the saved state, and the destructor saves that state again. mListState holds the
 * table's state text while thumbnails are shown, so that switching back can restore it.
 * mRememberedSelection holds the retained items that a later refresh is run for.
 */
#include "OvDAMMainComp.h"
#include "TernProtocol.h"

#include "OvImportBinaryDialog.h"
#include "TernAssetsText.h"
#include "TernBinaryServerActions.h"

#include "SCBinaryCommands.h"
#include "TernCurrentSelection.h"
#include "TernDisplayStatusManager.h"
#include "TernItem.h"
#include "TernLoginData.h"
#include "TernServerCall.h"
#include "TernThumbnailViewComp.h"

namespace {


} // namespace

OvDAMMainComp::OvDAMMainComp() : TernComponentStatus(this)
{
    setName("OvDAMMainComponent");
    addAndMakeVisible(mQueries);
    addAndMakeVisible(mDisplayMode);
    addAndMakeVisible(mItems);
    addAndMakeVisible(mImport);
    addAndMakeVisible(mPaginator);
    mItems.AddListener(this);
    mQueries.AddListener(this);
    mPaginator.AddListener(this);
    mDisplayMode.addItem(AssetText(L"List"), kList);
    mDisplayMode.addItem(AssetText(L"Thumbnails"), kThumbnails);
    // The notification arrives from the message loop, after the listener below is registered.
    // comboBoxChanged then reads whichever mode is selected by that time.
    mDisplayMode.setSelectedId(kList, juce::sendNotificationAsync);
    mDisplayMode.addListener(this);
    mImport.setButtonText(AssetText(L"Import"));
    mImport.addListener(this);
    mImport.setEnabled(DAMMayImportBinaries());
    // Comes last because PostInit may run at once, and it needs the widgets and listeners set up
    // above.
    PostInitAfterStartup();
}

OvDAMMainComp::~OvDAMMainComp()
{
    mItems.RemoveListener(this);
    // Taken in table mode alone; with thumbnails showing, mListState already holds the text saved
    // at the switch. It must be current before SaveStatus writes it out.
    if (mItems.GetViewMode() == 0) mListState = mItems.SaveStatus();
    TernDisplayStatusManager::GetInstance().SaveStatus(*this);
    ForgetSelection();
}

void OvDAMMainComp::ForgetSelection()
{
    for (TernItem* item : mRememberedSelection)
        if (item) item->Release();
    mRememberedSelection.clear();
}

void OvDAMMainComp::PostInit()
{
    if (!TernLoginData::Instance().IsOffline()) LoadQueries();
    TernDisplayStatusManager::GetInstance().LoadStatus(*this);
}

void OvDAMMainComp::LoadQueries()
{
    juce::ComboBox& combo = mQueries.GetComboBox();
    combo.clear(juce::dontSendNotification);
    mQueries.SetSelectedQuery(0);
    SCGetQueriesBinaryData command;
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes)) return;
    for (int i = 0; i < command.GetQueryCount(); ++i)
        combo.addItem(juce::String(command.GetQueryName(i).c_str()), command.GetQueryId(i));
}

TernItemList OvDAMMainComp::GetSelectedItems() const
{
    TernItemList items;
    mItems.GetSelectedItems(items);
    return items;
}

// Walks from the innermost component under the point up to this one. The point counts when the
// walk meets a tile, or a list box with a row at that position, and also passes mItems; a list box
// elsewhere in the palette is thus not enough. The empty area below the last row gives -1 and does
// not count.
bool OvDAMMainComp::IsPressOverItem(juce::Point<int> point) const
{
    juce::Component* under = const_cast<OvDAMMainComp*>(this)->getComponentAt(point);
    if (!under) return false;
    bool overItem = false;
    bool reachedList = false;
    for (juce::Component* c = under; c; c = c->getParentComponent()) {
        if (c == &mItems) {
            reachedList = true;
            break;
        }
        if (!overItem && dynamic_cast<TernThumbnailViewComp*>(c)) overItem = true;
        if (auto* list = dynamic_cast<juce::ListBox*>(c); list && !overItem) {
            const juce::Point<int> at = list->getLocalPoint(this, point);
            overItem = list->getRowContainingPosition(at.x, at.y) != -1;
        }
        if (c == this) break;
    }
    return overItem && reachedList;
}

void OvDAMMainComp::buttonClicked(juce::Button* button)
{
    if (button != &mImport) return;
    if (DAMShowImportBinaryDialog(0, false)) LoadQueries();
}

void OvDAMMainComp::comboBoxChanged(juce::ComboBox* combo)
{
    if (combo != &mDisplayMode) return;
    if (mDisplayMode.getSelectedId() == kList) {
        mItems.ShowThumbnails(0);
        if (!mListState.empty()) mItems.RestoreStatus(mListState);
    } else if (mDisplayMode.getSelectedId() == kThumbnails) {
        // The check keeps a repeated choice of thumbnails from overwriting the saved table state.
        if (mItems.GetViewMode() == 0) mListState = mItems.SaveStatus();
        mItems.ShowThumbnails(1);
    }
}

void OvDAMMainComp::QuerySelected(int32_t queryId)
{
    // Reset before the query runs, or the new query would start at the old one's page offset.
    mPaginator.SetPageStart(0);
    const int32_t total = mItems.RunQuery(queryId, mPaginator.GetPageStart(), true);
    mPaginator.SetTotalCount(total);
}

void OvDAMMainComp::PageChanged(int32_t pageStart) { mPaginator.SetTotalCount(mItems.RunQueryPage(pageStart, false)); }

void OvDAMMainComp::RefreshClicked()
{
    const TernItemList copy = TernCurrentSelection::Instance().GetSelection();
    // With nothing selected, or with a selection that lies wholly in this list, the query is rerun
    // for the remembered items. Otherwise those are dropped and the foreign selection is
    // remembered in their place.
    if (copy.empty() || mItems.ContainsAll(copy)) {
        mItems.RefreshQuery(&mRememberedSelection);
        return;
    }
    ForgetSelection();
    mItems.RefreshQuery(nullptr);
    for (TernItem* item : copy) {
        if (!item) continue;
        // Pairs with the Release in ForgetSelection, which the destructor also calls.
        item->Retain();
        mRememberedSelection.push_back(item);
    }
}

// Writes mListState as it stands, without asking the list for its present state; the destructor
// therefore updates it beforehand.
std::wstring OvDAMMainComp::SaveStatus()
{
    juce::XmlElement element("DAMMainComponent");
    element.setAttribute("DisplayModeViews", mDisplayMode.getSelectedId());
    element.setAttribute("ItemsListStatus", juce::String(mListState.c_str()));
    mItems.SaveLayoutTo(element);
    return ToStatusText(element);
}

void OvDAMMainComp::RestoreStatus(const std::wstring& text)
{
    const std::unique_ptr<juce::XmlElement> root = ParseStatusText(text, "DAMMainComponent");
    if (!root) return;
    mItems.RestoreLayoutFrom(*root);
    if (root->hasAttribute("ItemsListStatus"))
        mListState = root->getStringAttribute("ItemsListStatus").toWideCharPointer();
    if (root->hasAttribute("DisplayModeViews")) {
        const int mode = root->getIntAttribute("DisplayModeViews");
        if (mode != 0 && mode != mDisplayMode.getSelectedId()) {
            // Set silently, so comboBoxChanged does not run and the view has to be switched by
            // hand below.
            mDisplayMode.setSelectedId(mode, juce::dontSendNotification);
            if (mode == kList) mItems.ShowThumbnails(0);
            else if (mode == kThumbnails) mItems.ShowThumbnails(1);
        }
    }
}

void OvDAMMainComp::ItemsModified(const std::vector<TernItem*>&) { mItems.Refresh(); }

void OvDAMMainComp::ItemsAdded(const std::vector<TernItem*>& items)
{
    for (TernItem* item : items)
        if (item && item->GetKind() == kObjBinary) static_cast<void>(mItems.AddItem(item));
    mItems.Refresh();
}

void OvDAMMainComp::ItemsDeleted(const std::vector<TernItem*>& items)
{
    for (TernItem* item : items)
        if (item) static_cast<void>(mItems.RemoveItem(item));
    mItems.Refresh();
}

void OvDAMMainComp::resized()
{
    const int w = getWidth(), h = getHeight();
    // A third of the width right of the import button. At w = 390, s is 100: the paginator starts
    // at 190 and is 200 wide, ending at the right edge.
    const int s = (w - 90) / 3;
    mQueries.setBounds(10, 5, w - 125, 25);
    mDisplayMode.setBounds(w - 110, 5, 100, 25);
    mItems.setBounds(10, 40, w - 20, h - 80);
    mImport.setBounds(10, h - 25, 80, 20);
    mPaginator.setBounds(90 + s, h - 25, 2 * s, 20);
}
