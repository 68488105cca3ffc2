/*
 * Shows a set of items as a table or as a thumbnails panel and keeps selection, sorting, preview
 * and drag marks in step with it. Queries fill mItems through ItemFound, and QueryFinished then
 * brings the table up to date. Removed items leave empty slots, so row numbers stay valid until
 * ApplyRemovals closes the gaps; methods that read the items or the selection call it first.
 * Selections are carried across sorting and compaction by item id, because slots move. The views
 * and their callbacks belong to the message thread; Refresh hands itself over when called from
 * another.
 */
#include "OvItemsList.h"

#include "OvImagePreviewComponent.h"
#include "TernDisplayStatusManager.h"
#include "TernItem.h"
#include "TernItemKinds.h"
#include "TernLoginData.h"
#include "TernQueryExecuter.h"
#include "TernTableHeader.h"
#include "ThumbnailDownloader.h"

#include <algorithm>

namespace {

// Row colours for a selection while the list has the keyboard focus, and for one while it has not.
constexpr uint32_t kFocusedSelection = 0xFFADD8E6u;
constexpr uint32_t kUnfocusedSelection = 0xFFD3D3D3u;
constexpr int kDefaultColumnWidth = 60;
constexpr int kMinimumColumnWidth = 30;
// The header's title font (JUCE's look draws titles at half the header's height, bold),
// and the room a title needs beside it (padding and the sort arrow).
constexpr float kHeaderFontHeight = 10.0f;
constexpr int kTitleMargin = 22;
const char* const kLayoutTag = "ITEMLISTLAYOUT";

// The three numbers tell lists apart by name: kind 4, type 2 and extra id 0 give
// TernItemsList(4)(2)(0).
juce::String ListName(int32_t kind, int32_t type, int32_t extraId)
{
    return "TernItemsList(" + juce::String(kind) + ")(" + juce::String(type) + ")(" + juce::String(extraId) + ")";
}

// The type counts for kind 4 alone; the other kinds answer 0, so they pass ItemFound's filter in a
// list whose type is 0.
int32_t ObjFuncTypeOf(TernItem* item)
{
    if (item->GetKind() != 4)
        return 0;
    const auto* objFunc = tern::dyn_cast<TernItemObjFunc>(item);
    return objFunc ? objFunc->GetObjFuncType() : 0;
}

// Rows in ascending order as a set of ranges, added in order.
// The set is made as one range with its gaps cut out from the lowest up: each cut then
// splits the set's last range, in constant time, where adding each range would sort
// all of them again (quadratic in the ranges of a scattered selection).
juce::SparseSet<int> RowSet(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    juce::SparseSet<int> set;
    if (rows.empty())
        return set;
    // Rows 7, 2, 3 are sorted to 2, 3, 7: the range 2 to 7 is added, then 4 to 6 is cut out.
    // Duplicate rows leave no gap and do no harm.
    set.addRange({rows.front(), rows.back() + 1});
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i] > rows[i - 1] + 1)
            set.removeRange({rows[i - 1] + 1, rows[i]});
    return set;
}

// The header's layout element as its text; null when there is none.
std::unique_ptr<juce::XmlElement> HeaderLayout(const juce::TableListBox& table)
{
    return juce::parseXML(table.getHeader().toString());
}

// The width that shows a column's title whole.
int TitleWidth(const juce::TableHeaderComponent& header, int columnId)
{
    return juce::Font(kHeaderFontHeight, juce::Font::bold).getStringWidth(header.getColumnName(columnId)) + kTitleMargin;
}

// The saved header sits as the first child of the layout element. A layout without one, as saved
// from a thumbnails view, leaves the current header alone.
void ApplyHeaderLayout(juce::TableListBox& table, const juce::XmlElement& layout)
{
    if (const juce::XmlElement* header = layout.getFirstChildElement())
        table.getHeader().restoreFromString(header->toString(juce::XmlElement::TextFormat().withoutHeader().singleLine()));
}

} // namespace

// ---------------------------------------------------------------- listener, insertion mark

void OvItemsList::OvItemsListListener::ItemSelected(TernItem*) {}
void OvItemsList::OvItemsListListener::ItemDoubleClicked(TernItem*) {}

// The mark lies over the rows, so it lets mouse clicks through to the table beneath.
OvItemsList::InsertPointHighlight::InsertPointHighlight()
{
    setAlwaysOnTop(true);
    setInterceptsMouseClicks(false, false);
}

void OvItemsList::InsertPointHighlight::Set(int row, bool insert)
{
    mRow = row;
    mInsert = insert;
    repaint();
}

// A line along the top edge means insertion before the row; a frame means the row itself is the
// target.
void OvItemsList::InsertPointHighlight::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xFFFF0000u));
    if (mInsert)
        g.fillRect(0, 0, getWidth(), 2);
    else
        g.drawRect(getLocalBounds(), 2);
}

// ---------------------------------------------------------------- life

OvItemsList::OvItemsList(int32_t kind, int32_t objFuncType, int32_t extraId)
    : TernComponentStatus(this), mKind(kind), mObjFuncType(objFuncType), mExtraId(extraId)
{
    setName(ListName(mKind, mObjFuncType, mExtraId));
    BuildTable();
    // Focus changes anywhere in the application reach globalFocusChanged through this
    // registration, which the destructor has to take back.
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

// Callbacks from outside are cut off first: focus changes, downloads, the async update and the
// timer. The views go before mItems, since their callbacks look up items there.
OvItemsList::~OvItemsList()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    ThumbnailDownloader::Forget(this);
    cancelPendingUpdate();
    stopTimer();
    ClosePreview();
    mListeners.clear();
    RemoveInsertHighlight();
    mTable.reset();
    mThumbnails.reset();
    mItems.Clear();
}

void OvItemsList::BuildTable()
{
    mTable = std::make_unique<juce::TableListBox>("table name", this);
    TernTableHeader::Install(*mTable);
    addAndMakeVisible(*mTable);
    mTable->setColour(juce::ListBox::outlineColourId, juce::Colour(0xFF808080u));
    mTable->setOutlineThickness(1);
    if (const TernItemDisplay* display = Display()) {
        juce::TableHeaderComponent& header = mTable->getHeader();
        const int count = display->GetColumnCount(mExtraId);
        // Column ids are the display's index plus one, because JUCE's header reserves 0 for no
        // column. Code that turns an id back into an index, such as paintCell and
        // sortOrderChanged, subtracts one. A display width of 0 keeps the default of 60.
        for (int i = 0; i < count; ++i) {
            header.addColumn(display->GetColumnTitle(i, mExtraId), i + 1, kDefaultColumnWidth, kMinimumColumnWidth);
            if (const int width = display->GetColumnWidth(i, mExtraId); width != 0)
                header.setColumnWidth(i + 1, width);
        }
    }
    mTable->setMultipleSelectionEnabled(true);
    mTable->setRowHeight(kRowHeight);
    mTable->setHeaderHeight(kHeaderHeight);
    resized();
}

// Mode 0 is the table, which reads its rows from mItems on demand. Other modes use the panel,
// which holds tiles of its own and so has to be refilled from the items each time it is built.
void OvItemsList::BuildView()
{
    if (mViewMode == 0) {
        BuildTable();
        return;
    }
    mThumbnails = std::make_unique<TernThumbnailsPanel>();
    addAndMakeVisible(*mThumbnails);
    for (TernItem* item : mItems.Ordered())
        mThumbnails->AddItem(item);
    mThumbnails->AddListener(this);
    resized();
    mPreviewOnClick = false;
}

// The insertion mark is a child component of the table, so it goes before its parent.
void OvItemsList::DeleteView()
{
    RemoveInsertHighlight();
    mTable.reset();
    mThumbnails.reset();
}

void OvItemsList::resized()
{
    if (juce::Component* view = GetViewComponent())
        view->setBounds(getLocalBounds().reduced(mBorder));
    // The first visible column takes two fifths of the visible row width, but no less than its
    // title needs: a row 500 wide gives it 200. An id of 0 means that no column is visible.
    if (mColumnsFollowWidth && mTable && mTable->getWidth() > 0) {
        juce::TableHeaderComponent& header = mTable->getHeader();
        const int first = header.getColumnIdOfIndex(0, true);
        if (first != 0)
            header.setColumnWidth(first, std::max(TitleWidth(header, first), mTable->getVisibleRowWidth() * 2 / 5));
    }
}

// Columns are widened to fit their titles and not narrowed here; resized then sets the first
// visible one from the width of the table. Switching off leaves the widths as they are.
void OvItemsList::SetColumnsFollowWidth(bool on)
{
    mColumnsFollowWidth = on;
    if (!on || !mTable)
        return;
    juce::TableHeaderComponent& header = mTable->getHeader();
    for (int i = 0; i < header.getNumColumns(false); ++i) {
        const int id = header.getColumnIdOfIndex(i, false);
        header.setColumnWidth(id, std::max(header.getColumnWidth(id), TitleWidth(header, id)));
    }
    resized();
}

// Just one of the two views exists at a time. Between DeleteView and BuildView there is neither,
// and the answer is null.
juce::Component* OvItemsList::GetViewComponent() const
{
    if (mTable)
        return mTable.get();
    return mThumbnails.get();
}

// ---------------------------------------------------------------- items

bool OvItemsList::AddItem(TernItem* item, bool updateTable)
{
    // When mItems refuses the item, neither view is touched. A caller adding many items passes
    // false for updateTable and calls ShowAddedItems once at the end, which spares a table update
    // per item.
    if (!mItems.Add(item))
        return false;
    if (mThumbnails)
        mThumbnails->AddItem(item);
    if (mTable && updateTable)
        mTable->updateContent();
    return true;
}

void OvItemsList::ShowAddedItems()
{
    if (mTable)
        mTable->updateContent();
}

bool OvItemsList::RemoveItem(TernItem* item)
{
    if (!item || !mItems.Contains(item->GetId()))
        return false;
    // The tile goes while mItems still holds the item.
    if (mThumbnails)
        mThumbnails->RemoveItem(item);
    // This empties the slot without moving later items, so row numbers the table already holds
    // keep pointing at the right ones.
    static_cast<void>(mItems.Remove(item->GetId()));
    if (mThumbnails)
        mThumbnails->resized();
    // The table closes up at the next update; until then the row paints nothing.
    mRemovalsPending = true;
    // Several removals in a row share one pending async update, so the table is compacted once for
    // them.
    triggerAsyncUpdate();
    return true;
}

// Callable from const getters because it changes only how the items are stored, not which items
// are listed. The selection is noted as ids before compaction and turned back into rows
// afterwards.
void OvItemsList::ApplyRemovals() const
{
    if (!mItems.HasHoles())
        return;
    std::vector<int32_t> kept;
    bool selectedWent = false;
    if (mTable) {
        const juce::SparseSet<int> rows = mTable->getSelectedRows();
        for (int r = 0; r < rows.getNumRanges(); ++r)
            for (int row = rows.getRange(r).getStart(); row < rows.getRange(r).getEnd(); ++row) {
                // A selected row with an empty slot means that a selected item was removed, which
                // listeners have to hear about.
                if (TernItem* item = mItems.Slot(static_cast<size_t>(row)))
                    kept.push_back(item->GetId());
                else
                    selectedWent = true;
            }
    }
    mItems.Compact();
    mRemovalsPending = false;
    if (!mTable)
        return;
    mTable->updateContent();
    std::vector<int> rows;
    rows.reserve(kept.size());
    // If slot 1 of three is empty and the item in slot 2 is selected, compaction moves that item
    // to slot 1, and row 1 is selected.
    for (int32_t id : kept)
        rows.push_back(mItems.SlotOf(id));
    // Listeners are told only when a selected item went; a mere shift of row numbers is no change
    // to them.
    mTable->setSelectedRows(RowSet(std::move(rows)), selectedWent ? juce::sendNotification : juce::dontSendNotification);
}

void OvItemsList::Clear()
{
    // Deselecting comes first, while the rows still have their items, so selection callbacks do
    // not run against an emptied list.
    if (mTable)
        mTable->deselectAllRows();
    if (mThumbnails)
        mThumbnails->Clear();
    mItems.Clear();
    // The cleared list has no gaps left to close.
    mRemovalsPending = false;
    if (mTable)
        mTable->updateContent();
}

bool OvItemsList::ContainsAll(const TernItemList& items) const
{
    // std::all_of is true for an empty range, but here an empty list counts as not contained. A
    // null entry also makes the answer false.
    if (items.empty())
        return false;
    return std::all_of(items.begin(), items.end(),
                       [this](const TernItem* item) { return item && mItems.Contains(item->GetId()); });
}

bool OvItemsList::ContainsAny(const TernItemList& items) const
{
    return std::any_of(items.begin(), items.end(),
                       [this](const TernItem* item) { return item && mItems.Contains(item->GetId()); });
}

const TernItemList& OvItemsList::GetItems() const
{
    // Closing the gaps first means that callers walk a list without empty slots. They get a
    // reference into mItems, so adding or removing items while walking it is not allowed for.
    ApplyRemovals();
    return mItems.Ordered();
}

// JUCE uses -1 for no row, which becomes null here; an emptied slot also gives null, so callers
// have to check.
TernItem* OvItemsList::ItemAtRow(int row) const { return row < 0 ? nullptr : mItems.Slot(static_cast<size_t>(row)); }

void OvItemsList::GetSelectedItems(TernItemList& items) const
{
    ApplyRemovals();
    if (mThumbnails) {
        mThumbnails->GetSelectedItems(items);
        return;
    }
    if (!mTable)
        return;
    // Items are appended in row order; what the caller's list already held stays in it.
    const juce::SparseSet<int> rows = mTable->getSelectedRows();
    for (int r = 0; r < rows.getNumRanges(); ++r)
        for (int row = rows.getRange(r).getStart(); row < rows.getRange(r).getEnd(); ++row)
            if (TernItem* item = ItemAtRow(row))
                items.push_back(item);
}

TernItem* OvItemsList::GetFirstSelectedItem() const
{
    ApplyRemovals();
    if (mThumbnails)
        return mThumbnails->GetCurrentItem();
    return mTable ? ItemAtRow(mTable->getSelectedRow(0)) : nullptr;
}

bool OvItemsList::SelectItemById(int32_t id)
{
    ApplyRemovals();
    // Id 0 stands for no item and clears the selection, which works in the table only. An unknown
    // id answers false and leaves the selection unchanged.
    if (id == 0) {
        if (!mTable)
            return false;
        mTable->deselectAllRows();
        return true;
    }
    const int slot = mItems.SlotOf(id);
    if (slot < 0)
        return false;
    // The two false arguments make JUCE scroll to the row and keep the rows already selected.
    if (mTable)
        mTable->selectRow(slot, false, false);
    else if (mThumbnails)
        mThumbnails->SelectIndex(slot);
    return true;
}

void OvItemsList::SelectIds(const std::vector<int32_t>& ids)
{
    std::vector<int> rows;
    rows.reserve(ids.size());
    // Ids no longer listed are dropped. The rows stay in the order of the ids, since the scrolling
    // below takes them in turn and the last one decides where the view ends up.
    for (int32_t id : ids)
        if (const int slot = mItems.SlotOf(id); slot >= 0)
            rows.push_back(slot);
    if (rows.empty() || !mTable)
        return;
    // As selecting each again by id does: added to the selection, scrolled to in turn.
    // The turns are worked out on the view's position and the view is moved once: moving
    // it re-lays every visible row, which made restoring a large selection quadratic.
    mTable->setSelectedRows(RowSet(rows), juce::sendNotification);
    juce::Viewport* viewport = mTable->getViewport();
    const int rowHeight = mTable->getRowHeight();
    if (!viewport || !viewport->getViewedComponent() || rowHeight <= 0)
        return;
    const int visible = viewport->getMaximumVisibleHeight();
    // The furthest the view can scroll down; 0 when the whole content fits.
    const int lowest = std::max(0, viewport->getViewedComponent()->getHeight() - visible);
    const int start = viewport->getViewPositionY();
    int y = start;
    for (int row : rows) {
        // The rows wholly shown, and the scroll to a row outside them (the viewport's own).
        const int firstWhole = (y + rowHeight - 1) / rowHeight;
        const int lastWhole = (y + visible - 1) / rowHeight;
        // With rows 20 high, 100 visible and y at 0, lastWhole is 4. Row 9 lies below, so y
        // becomes 10 * 20 - 100 = 100. Row 2 is then above firstWhole, which is 5, and y goes back
        // to 40.
        if (row < firstWhole)
            y = std::clamp(row * rowHeight, 0, lowest);
        else if (row >= lastWhole)
            y = std::clamp((row + 1) * rowHeight - visible, 0, lowest);
    }
    if (y != start)
        viewport->setViewPosition(viewport->getViewPositionX(), y);
}

// ---------------------------------------------------------------- sorting and refresh

bool OvItemsList::IsSortedForwards() const { return mTable && mTable->getHeader().isSortedForwards(); }

// A fixed sort rules out reordering by hand. Otherwise the display decides from the selection and
// the sort column, which is -1 without a table or a sorted column.
bool OvItemsList::CanReorder() const
{
    const TernItemDisplay* display = Display();
    if (!mFixedSort.empty() || !display)
        return false;
    TernItemList selected;
    GetSelectedItems(selected);
    const int sortColumn = mTable ? mTable->getHeader().getSortColumnId() - 1 : -1;
    return display->CanReorder(sortColumn, selected);
}

void OvItemsList::sortOrderChanged(int columnId, bool forwards)
{
    ApplyRemovals();
    // Sorting gives items new rows, so the selection is remembered by id and looked up again
    // afterwards.
    TernItemList selected;
    GetSelectedItems(selected);
    std::vector<int32_t> ids;
    ids.reserve(selected.size());
    for (const TernItem* item : selected)
        ids.push_back(item->GetId());
    // Fixed keys override the column clicked in the header; the header's choice counts only while
    // there are none.
    if (mFixedSort.empty())
        mSorter.SetSortKey(columnId - 1, forwards);
    else
        mSorter.SetSortKeys(mFixedSort);
    mItems.Sort(mSorter);
    if (!mTable)
        return;
    mTable->updateContent();
    // The old row numbers now belong to other items, so they are dropped silently. SelectIds then
    // sends the one notification for the restored rows.
    mTable->setSelectedRows({}, juce::dontSendNotification);
    SelectIds(ids);
}

// An empty key list hands sorting back to the header's column.
void OvItemsList::SetFixedSort(const std::vector<TernSortKey>& keys)
{
    mFixedSort = keys;
    Resort();
}

// Sorts again by the column and direction the header shows now. A thumbnails panel is only laid
// out again; its items are not sorted here.
void OvItemsList::Resort()
{
    if (mTable) {
        sortOrderChanged(mTable->getHeader().getSortColumnId(), mTable->getHeader().isSortedForwards());
        mTable->repaint();
    } else if (mThumbnails) {
        mThumbnails->resized();
    }
}

void OvItemsList::UpdateView()
{
    ApplyRemovals();
    if (mTable)
        mTable->updateContent();
    else if (mThumbnails)
        mThumbnails->resized();
}

void OvItemsList::Refresh()
{
    // Off the message thread no view may be touched. The flag is set before the update is
    // triggered, so the handler is sure to see it.
    if (!juce::MessageManager::existsAndIsCurrentThread()) {
        mRefreshPosted = true;
        triggerAsyncUpdate();
        return;
    }
    UpdateView();
    Resort();
}

void OvItemsList::handleAsyncUpdate()
{
    ApplyRemovals();
    // Reading and clearing the flag in one step folds several posted refreshes into one, while a
    // request arriving later sets it again and triggers its own update.
    if (mRefreshPosted.exchange(false))
        Refresh();
}

// ---------------------------------------------------------------- view modes, kind, state

void OvItemsList::ShowThumbnails(int mode)
{
    // Dropping is switched off with the old view; SetDropMode has to enable it again. Removals are
    // applied while that view still exists, because they also update its rows and selection.
    mDropEnabled = false;
    ApplyRemovals();
    DeleteView();
    mViewMode = mode;
    BuildView();
}

void OvItemsList::SetKind(int32_t kind)
{
    TernDisplayStatusManager& manager = TernDisplayStatusManager::GetInstance();
    // The status is saved before the kind, the name and the view change, so it describes the old
    // list. An empty list saves nothing and leaves any earlier status as it was.
    if (mStatusEnabled && GetItemCount() > 0)
        manager.SaveStatus(*this);
    Clear();
    mKind = kind;
    setName(ListName(mKind, mObjFuncType, mExtraId));
    mDropEnabled = false;
    // Columns are created from the display when the table is built, so a new kind needs a new
    // view. LoadStatus comes last because RestoreStatus needs the finished table.
    DeleteView();
    BuildView();
    if (mStatusEnabled)
        manager.LoadStatus(*this);
}

std::wstring OvItemsList::GetStatusKey() const
{
    return BuildStatusKey(*this, mStatusParent ? mStatusParent : getParentComponent());
}

void OvItemsList::SaveLayoutTo(juce::XmlElement& parent) const
{
    // The element is written even for thumbnails, just without a header in it. A header that is
    // there passes into the ownership of the XML tree.
    juce::XmlElement* layout = parent.createNewChildElement(kLayoutTag);
    if (mViewMode == 0 && mTable)
        if (std::unique_ptr<juce::XmlElement> header = HeaderLayout(*mTable))
            layout->addChildElement(header.release());
}

void OvItemsList::RestoreLayoutFrom(const juce::XmlElement& parent)
{
    if (mViewMode != 0 || !mTable)
        return;
    if (const juce::XmlElement* layout = parent.getChildByName(kLayoutTag)) {
        ApplyHeaderLayout(*mTable, *layout);
        // Restored widths are the ones to keep; if the columns still followed the width, the next
        // resized would overwrite the first of them.
        mColumnsFollowWidth = false;
    }
}

std::wstring OvItemsList::SaveStatus()
{
    juce::XmlElement layout(kLayoutTag);
    if (mViewMode == 0 && mTable)
        if (std::unique_ptr<juce::XmlElement> header = HeaderLayout(*mTable))
            layout.addChildElement(header.release());
    return ToStatusText(layout);
}

void OvItemsList::RestoreStatus(const std::wstring& text)
{
    if (mViewMode != 0 || !mTable)
        return;
    // Text that yields no layout element changes nothing, and the columns go on following the
    // width if they did.
    if (std::unique_ptr<juce::XmlElement> layout = ParseStatusText(text, kLayoutTag)) {
        ApplyHeaderLayout(*mTable, *layout);
        mColumnsFollowWidth = false;
    }
}

// ---------------------------------------------------------------- queries

int32_t OvItemsList::Execute(const TernItemList* selection)
{
    // This list is passed to the executer to receive the results. The returned total is the
    // executer's own count and need not match the rows listed, since ItemFound filters by kind and
    // type.
    TernQueryExecuter executer(TernLoginData::Instance().GetUserId());
    const int32_t total = executer.Execute(mQueryId, this, mPage, mPageFlag, selection);
    UpdateView();
    return total;
}

int32_t OvItemsList::RunQuery(int32_t queryId, int32_t page, bool pageFlag, const TernItemList* selection)
{
    // The query id, page and flag are stored so that RunQueryPage can fetch another page and
    // RefreshQuery can repeat the same one. Old items go first, so results do not mix.
    Clear();
    mQueryId = queryId;
    mPage = page;
    mPageFlag = pageFlag;
    return Execute(selection);
}

int32_t OvItemsList::RunQueryPage(int32_t page, bool pageFlag, const TernItemList* selection)
{
    mPage = page;
    mPageFlag = pageFlag;
    Clear();
    return Execute(selection);
}

void OvItemsList::RefreshQuery(const TernItemList* selection)
{
    Clear();
    static_cast<void>(Execute(selection));
}

void OvItemsList::ItemFound(TernItem* item)
{
    // A query may return items this list does not show; those of another kind or object function
    // type are dropped.
    if (!item || item->GetKind() != mKind || ObjFuncTypeOf(item) != mObjFuncType)
        return;
    static_cast<void>(AddItem(item, false)); // an id already listed stays as it is
}

void OvItemsList::QueryFinished()
{
    // The table was left alone during the adds, so it catches up here in one go, before the images
    // are requested.
    ShowAddedItems();
    StartThumbnailDownload();
}

void OvItemsList::StartThumbnailDownload()
{
    // The lock is held while the items are read and handed over, so two starts on this list cannot
    // overlap.
    std::lock_guard<std::mutex> guard(mQueryLock);
    static_cast<void>(ThumbnailDownloader::Start(this, GetItems())); // no binaries: no download
}

// ---------------------------------------------------------------- listeners and notifications

void OvItemsList::AddListener(OvItemsListListener* listener)
{
    // Null and repeated listeners are ignored, so nobody is notified twice for one event.
    if (listener && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void OvItemsList::RemoveListener(OvItemsListListener* listener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

void OvItemsList::NotifySelectionChanged(TernItem* item)
{
    // A listener may remove itself, add others or even delete this list. The loop therefore runs
    // over a copy, newest listener first, and stops as soon as the list is gone. A listener
    // removed during the loop can still be called from the copy, so it must stay alive until the
    // round ends.
    const juce::Component::SafePointer<OvItemsList> self(this);
    const std::vector<OvItemsListListener*> listeners = mListeners;
    for (auto it = listeners.rbegin(); it != listeners.rend() && self; ++it)
        (*it)->ItemSelected(item);
}

// Focus moving within the list reports the first selected item again, even if the selection is
// unchanged.
void OvItemsList::focusOfChildComponentChanged(FocusChangeType)
{
    NotifySelectionChanged(GetFirstSelectedItem());
    mShownFocused = hasKeyboardFocus(true);
    repaint();
}

void OvItemsList::globalFocusChanged(juce::Component*)
{
    // mShownFocused holds the focus state last drawn, so focus moving elsewhere in the application
    // causes a repaint only when the selection colour has to change.
    if (hasKeyboardFocus(true) == mShownFocused)
        return;
    mShownFocused = !mShownFocused;
    repaint();
}

// ---------------------------------------------------------------- table model

int OvItemsList::getNumRows() { return static_cast<int>(mItems.SlotCount()); }

void OvItemsList::paintRowBackground(juce::Graphics& g, int, int, int, bool selected)
{
    if (selected)
        g.fillAll(juce::Colour(hasKeyboardFocus(true) ? kFocusedSelection : kUnfocusedSelection));
}

void OvItemsList::paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    // An item removed but not yet compacted away still has its row, which stays blank.
    TernItem* item = ItemAtRow(row);
    const TernItemDisplay* display = Display();
    if (!item || !display)
        return;
    const int column = columnId - 1;
    const juce::Colour background = display->GetCellBackgroundColour(item, column);
    // A selected cell lets the colour from paintRowBackground show through.
    if (!selected)
        g.fillAll(background);
    int offset = 0;
    // The icon goes with whichever column is shown first, so it stays at the left edge when the
    // user moves columns.
    if (mTable && mTable->getHeader().getColumnIdOfIndex(0, true) == columnId) {
        const juce::Image icon = display->GetItemIcon(item);
        if (icon.isValid()) {
            g.drawImageAt(icon, 0, 0);
            offset = icon.getWidth();
        }
    }
    g.setFont(display->GetCellFont(item, column));
    // A selected row shows the selection colour, not the cell's own: a text colour chosen
    // for a coloured cell (a stage's) gives way to the one for the plain background.
    const bool ownColour = selected && background != TernItemDisplay::kPlainBackground;
    g.setColour(ownColour ? TernItemDisplay::kPlainText : display->GetCellTextColour(item, column));
    // The text keeps 2 pixels free on either side: in a cell 100 wide with an icon of 16 it starts
    // at 18 and is 80 wide, ending at 98.
    g.drawText(display->GetCellText(item, column), offset + 2, 0, width - offset - 4, height,
               juce::Justification::centredLeft, true);
    g.setColour(juce::Colour(0x33000000u));
    g.fillRect(width - 1, 0, 1, height);
}

void OvItemsList::cellClicked(int row, int, const juce::MouseEvent& event)
{
    // With exactly one row selected, that row's item counts as the clicked one; otherwise the row
    // under the mouse does.
    TernItem* only = mTable && mTable->getNumSelectedRows() == 1 ? ItemAtRow(mTable->getSelectedRow(0)) : nullptr;
    HandleClick(only ? only : ItemAtRow(row), event, mTable ? mTable->getNumSelectedRows() : 0);
}

void OvItemsList::cellDoubleClicked(int row, int, const juce::MouseEvent&)
{
    TernItem* item = ItemAtRow(row);
    if (!item)
        return;
    // Works on a copy with a guard for the same reasons as NotifySelectionChanged.
    const juce::Component::SafePointer<OvItemsList> self(this);
    const std::vector<OvItemsListListener*> listeners = mListeners;
    for (auto it = listeners.rbegin(); it != listeners.rend() && self; ++it)
        (*it)->ItemDoubleClicked(item);
}

juce::String OvItemsList::getCellTooltip(int, int) { return {}; }

void OvItemsList::selectedRowsChanged(int)
{
    // Listeners get an item only for a single selected row. None or several selected rows both
    // arrive as null, so a listener has to ask for the selection to tell them apart.
    TernItem* item = mTable && mTable->getNumSelectedRows() == 1 ? ItemAtRow(mTable->getSelectedRow(0)) : nullptr;
    NotifySelectionChanged(item);
}

juce::var OvItemsList::getDragSourceDescription(const juce::SparseSet<int>&)
{
    const TernItemDisplay* display = Display();
    const juce::String description = display ? display->GetDragDescription(*this) : juce::String();
    // A void value tells JUCE's list box not to start a drag.
    return description.isEmpty() ? juce::var() : juce::var(description);
}

// ---------------------------------------------------------------- thumbnails panel

void OvItemsList::ThumbnailSelectionChanged() { NotifySelectionChanged(GetFirstSelectedItem()); }

void OvItemsList::ThumbnailClicked(TernThumbnailViewComp* tile, const juce::MouseEvent& event)
{
    TernItemList selected;
    if (mThumbnails)
        mThumbnails->GetSelectedItems(selected);
    HandleClick(tile ? tile->GetItem() : nullptr, event, static_cast<int>(selected.size()));
}

// ---------------------------------------------------------------- clicks, menu, preview

void OvItemsList::HandleClick(TernItem* clicked, const juce::MouseEvent& event, int selectedCount)
{
    // Any click first closes the open preview. A right click then goes to the menu and shows no
    // new one; other clicks show one if exactly one item is selected.
    if (mPreviewOnClick) {
        stopTimer();
        ClosePreview();
    }
    if (event.mods.isRightButtonDown()) {
        ShowPopupMenu();
        return;
    }
    if (mPreviewOnClick && selectedCount == 1)
        ShowPreview(clicked);
}

void OvItemsList::ShowPopupMenu()
{
    TernItemDisplay* display = Display();
    if (!display)
        return;
    TernItemList selected;
    GetSelectedItems(selected);
    display->ShowPopupMenu(selected);
}

void OvItemsList::ShowPreview(TernItem* item)
{
    stopTimer();
    ClosePreview();
    if (!item)
        return;
    // The focused component is remembered because the call-out may take the focus; it gets it back
    // at the end.
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    if (const TernItemDisplay* display = TernItemDisplay::GetDisplay(item->GetKind())) {
        // The call-out box refers to this content without owning it, so the content has to be
        // created first and outlive it.
        mPreviewContent = std::make_unique<OvImagePreviewComponent>(display->GetLargeImage(item));
        const juce::Rectangle<int> target = (focused ? focused : static_cast<juce::Component*>(this))->getScreenBounds();
        // Without a window system the call-out stays off the desktop, inside the list's window.
        const bool onDesktop = !juce::Desktop::getInstance().getDisplays().displays.isEmpty();
        mPreviewCallOut =
            std::make_unique<juce::CallOutBox>(*mPreviewContent, target, onDesktop ? nullptr : getTopLevelComponent());
        mPreviewCallOut->setAlwaysOnTop(true);
        mPreviewCallOut->setWantsKeyboardFocus(false);
        mPreviewCallOut->setVisible(true);
        // The timer watches for the mouse leaving the list; see timerCallback.
        startTimer(kPreviewTimerMs);
    }
    if (focused)
        focused->grabKeyboardFocus();
}

// The call-out goes before the content it shows.
void OvItemsList::ClosePreview()
{
    mPreviewCallOut.reset();
    mPreviewContent.reset();
}

void OvItemsList::timerCallback()
{
    // The pointer is polled in screen coordinates, like the bounds it is compared with. While it
    // is over the list the timer keeps running; once it is outside, the preview closes and polling
    // ends.
    const juce::Point<int> pointer = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
    if (getScreenBounds().contains(pointer))
        return;
    stopTimer();
    ClosePreview();
}

// ---------------------------------------------------------------- drag and drop

void OvItemsList::SetDropMode(bool dropEnabled, bool insertBetweenRows)
{
    // Switching dropping off in mid-drag must not leave a mark behind.
    if (mDropEnabled && !dropEnabled)
        RemoveInsertHighlight();
    mDropEnabled = dropEnabled;
    mInsertBetweenRows = insertBetweenRows;
}

void OvItemsList::RemoveInsertHighlight() { mInsertMark.reset(); }

bool OvItemsList::isInterestedInDragSource(const SourceDetails& details)
{
    TernItemDisplay* display = Display();
    return display && display->IsInterestedInDrag(details, *this);
}

void OvItemsList::itemDragMove(const SourceDetails& details)
{
    if (!mDropEnabled || !mTable)
        return;
    // The drag position is relative to this list, while the row lookups expect the table's own
    // coordinates, which differ by the border.
    const juce::Point<int> position = mTable->getLocalPoint(this, details.localPosition);
    const int index = mInsertBetweenRows ? mTable->getInsertionIndexForPosition(position.x, position.y)
                                         : mTable->getRowContainingPosition(position.x, position.y);
    // A negative index means there is no row to drop on, so an earlier mark is taken away.
    if (index < 0) {
        RemoveInsertHighlight();
        return;
    }
    // The mark is made at the first valid position and then moved along with the drag. As a child
    // of the table it takes its bounds in the table's coordinates.
    if (!mInsertMark) {
        mInsertMark = std::make_unique<InsertPointHighlight>();
        mTable->addAndMakeVisible(*mInsertMark);
    }
    mInsertMark->Set(index, mInsertBetweenRows);
    mInsertMark->setBounds(mTable->getRowPosition(index, true));
}

void OvItemsList::itemDragExit(const SourceDetails&) { RemoveInsertHighlight(); }

void OvItemsList::itemDropped(const SourceDetails&)
{
    // A drop ends the drop mode, so SetDropMode has to be called again before another drag shows a
    // mark. The items are not moved here.
    mDropEnabled = false;
    RemoveInsertHighlight();
}
