/*
 * Runs a query and spreads the items found over tabs, one list for each combination of kind,
 * function object type and configuration. RunQuery saves the old state, removes the tabs and lets
 * the executer deliver items to ItemFound, which creates tabs as needed; then context ids are set
 * and saved state is loaded. Selections and double clicks in the lists are passed on to the view's
 * listeners, and server changes refresh the lists when one of them holds an affected item. While
 * mBuilding is set, a change of tab is not stored.
 */
#include "TernItemsView.h"

#include "TernCEData.h"
#include "TernCEManager.h"
#include "TernDisplayStatusManager.h"
#include "TernGlobalData.h"
#include "TernItem.h"
#include "TernItemKinds.h"
#include "TernLoginData.h"
#include "TernQueryExecuter.h"
#include "TernQueryNumbers.h"
#include "TernQueryValuesText.h"

#include <algorithm>

namespace {

// Written by SaveStatus and expected by RestoreStatus; a different tag makes states already stored
// unreadable.
const char* const kViewTag = "ITEMSVIEW";

// Other kinds get 0, so their items are not split over tabs by type.
int32_t TabObjFuncType(const TernItem* item)
{
    const auto* objFunc = tern::dyn_cast<TernItemObjFunc>(item);
    return objFunc ? objFunc->GetObjFuncType() : 0;
}

// Only the first value counts; an empty list or a first value that is not a number gives 0.
int32_t FirstValue(const std::wstring& values)
{
    const std::vector<std::wstring> split = queryvalues::Split(values);
    int32_t value = 0;
    if (split.empty() || !querynumbers::ReadInt(split.front(), value))
        return 0;
    return value;
}

// A tab that shows its title on one line. The bar's tab names keep the whole titles; the
// button shows the title fitted to its text area at the font the look draws it in (half
// the area's depth), cut before a bracketed configuration at its end so that twins stay
// apart, and asks for the length the whole title needs.
class OneLineTab : public juce::TabBarButton {
public:
    OneLineTab(const juce::String& name, juce::TabbedButtonBar& bar) : juce::TabBarButton(name, bar) {}

    juce::String WholeTitle() const
    {
        // The button's own text may already be cut, so the whole title is taken from the bar. A
        // button not yet in the bar has index -1 and falls back on its own text.
        const int index = getIndex();
        const juce::StringArray names = getTabbedButtonBar().getTabNames();
        return index >= 0 && index < names.size() ? names[index] : getButtonText();
    }

    void Fit()
    {
        const juce::String whole = WholeTitle();
        const juce::Rectangle<int> area = getTextArea();
        // In a vertical bar the title runs along the height, so length and depth change places.
        const int length = getTabbedButtonBar().isVertical() ? area.getHeight() : area.getWidth();
        const int depth = getTabbedButtonBar().isVertical() ? area.getWidth() : area.getHeight();
        constexpr int kMargin = 4; // each side, so that a cut title does not touch the tab's edges
        // A text area 100 long and 30 deep gives a 15-point font and 100 - 2 * 4 = 92 for the
        // title.
        setButtonText(Fitted(whole, juce::Font(static_cast<float>(depth) * 0.5f),
                             static_cast<float>(length - 2 * kMargin)));
        // Only a button that does not show the whole title gets a tooltip; an empty one removes
        // what an earlier, narrower size had set.
        setTooltip(getButtonText() == whole ? juce::String() : whole);
    }

    int getBestTabLength(int depth) override
    {
        // As the look measures a tab (its text at 0.6 of the depth, within 2 to 8 depths),
        // for the whole title.
        const int text = juce::Font(static_cast<float>(depth) * 0.6f).getStringWidth(WholeTitle().trim());
        // At depth 30 the result stays between 60 and 240, so a title 300 wide is given 240 and is
        // then cut by Fit.
        return juce::jlimit(depth * 2, depth * 8, text + getLookAndFeel().getTabButtonOverlap(depth) * 2);
    }

    void resized() override
    {
        juce::TabBarButton::resized();
        // The room for the title changes with the size, so it is cut anew from the whole title.
        Fit();
    }

private:
    // Tries ever shorter beginnings and returns the first that fits. "Pages (North)" becomes
    // "Page… (North)", "Pag… (North)" and so on to "P… (North)"; only then is the bracket given
    // up, from "Page…" down to "P…".
    static juce::String Fitted(const juce::String& whole, const juce::Font& font, float length)
    {
        const juce::String title = whole.trim();
        auto fits = [&](const juce::String& s) { return font.getStringWidthFloat(s) <= length; };
        if (fits(title))
            return title;
        const juce::String ellipsis = juce::String::charToString(0x2026);
        // A bracket counts only when it closes the title; otherwise the whole title is shortened
        // from its end.
        const int bracket = title.endsWithChar(')') ? title.lastIndexOf(" (") : -1;
        const juce::String head = bracket > 0 ? title.substring(0, bracket) : title;
        const juce::String tail = bracket > 0 ? title.substring(bracket) : juce::String();
        for (const juce::String& end : {tail, juce::String()})
            for (int n = head.length() - 1; n > 0; --n) {
                // trimEnd keeps a cut after a word from leaving a gap: "Page 1" cut to "Page "
                // gives "Page…".
                const juce::String cut = head.substring(0, n).trimEnd() + ellipsis + end;
                if (fits(cut))
                    return cut;
            }
        // The last resort, returned even when the ellipsis itself is wider than the room.
        return ellipsis;
    }
};

} // namespace

void TernItemsView::TernItemsViewListener::ItemDoubleClicked(TernItem*) {}

TernItemsView::TernItemsView()
    : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop), TernComponentStatus(this)
{
    setName("ItemsView");
}

TernItemsView::~TernItemsView()
{
    // Saving comes first because SaveStatus reads the current list, which is gone once the tabs
    // are removed.
    if (mStatusEnabled) {
        TernDisplayStatusManager::GetInstance().SaveStatus(*this);
        TernDisplayStatusManager::GetInstance().Unregister(this);
    }
    // The listeners are still in place here, so they hear that the selection is gone before the
    // lists are deleted.
    RemoveAllTabs();
    mListeners.clear();
}

// Collects the lists in tab order into a new vector, so callers do not walk the tabs themselves; a
// tab with other content is left out.
std::vector<OvItemsList*> TernItemsView::Lists() const
{
    std::vector<OvItemsList*> lists;
    for (int i = 0; i < getNumTabs(); ++i)
        if (OvItemsList* list = GetTabList(i))
            lists.push_back(list);
    return lists;
}

OvItemsList* TernItemsView::GetTabList(int index) const
{
    return dynamic_cast<OvItemsList*>(getTabContentComponent(index));
}

OvItemsList* TernItemsView::CurrentList() const { return dynamic_cast<OvItemsList*>(getCurrentContentComponent()); }

// ---------------------------------------------------------------- tabs

OvItemsList* TernItemsView::FindTab(int32_t kind, int32_t objFuncType, int32_t extraId) const
{
    // All three values must match: function objects of types 1 and 2, or pages of two
    // configurations, belong to different tabs.
    for (OvItemsList* list : Lists())
        if (list->GetKind() == kind && list->GetObjFuncType() == objFuncType && list->GetExtraId() == extraId)
            return list;
    return nullptr;
}

namespace {

// " (<configuration name>)", or its id when the configuration is unknown.
juce::String ConfigurationSuffix(int32_t ceId)
{
    const auto& ces = TernCEManager::Instance().GetCEs();
    const auto it = ces.find(ceId);
    // A configuration entry may exist with a null pointer; it is treated like an unknown one and
    // shown by its id.
    const std::wstring name = it != ces.end() && it->second ? it->second->GetNameRef() : std::wstring();
    return " (" + (name.empty() ? juce::String(ceId) : juce::String(name.c_str())) + ")";
}

} // namespace

OvItemsList& TernItemsView::GetOrCreateTab(int32_t kind, int32_t objFuncType, const juce::String& title,
                                           int32_t extraId)
{
    // An existing tab is returned as it is; the title passed in is then ignored.
    if (OvItemsList* found = FindTab(kind, objFuncType, extraId))
        return *found;
    // The tab bar takes no tab without a name, while the content would still be added.
    const juce::String shown = title.isNotEmpty() ? title : juce::String(kind);
    auto* list = new OvItemsList(kind, objFuncType, extraId); // the tab owns it
    list->SetBorderSize(kTabBorder);
    list->SetColumnsFollowWidth(true); // a palette's tabs are narrow: titles stay whole
    // Adding the first tab makes it current and calls currentTabChanged; without this flag that
    // would overwrite the stored active tab.
    mBuilding = true;
    // Tabs of one kind in several configurations are told apart by the configuration.
    bool twin = false;
    // With a tab "Pages" of configuration North, a new "Pages" of South renames the first to
    // "Pages (North)" and is itself added as "Pages (South)".
    for (int i = 0; i < getNumTabs(); ++i)
        if (getTabbedButtonBar().getTabNames()[i] == shown) {
            if (auto* other = dynamic_cast<OvItemsList*>(getTabContentComponent(i)))
                setTabName(i, shown + ConfigurationSuffix(other->GetExtraId()));
            twin = true;
        }
    addTab(twin ? shown + ConfigurationSuffix(extraId) : shown, juce::Colour(240, 240, 240), list, true);
    // A renamed tab has its full title on the button again, so the titles are fitted even if no
    // button changed size.
    FitTabTitles();
    mBuilding = false;
    list->AddListener(this);
    list->SetStatusParent(this);
    // Paired with the Unregister in RemoveAllTabs, which depends on the same flag.
    if (mStatusEnabled)
        TernDisplayStatusManager::GetInstance().Register(list);
    std::vector<TernSortKey> keys;
    // A kind with a fixed sort gets its keys as soon as its list is made, before ItemFound adds
    // the first item.
    if (mFixedSorts.Find(kind, keys))
        list->SetFixedSort(keys);
    return *list;
}

juce::TabBarButton* TernItemsView::createTabButton(const juce::String& name, int)
{
    return new OneLineTab(name, getTabbedButtonBar());
}

void TernItemsView::FitTabTitles()
{
    for (int i = 0; i < getNumTabs(); ++i)
        if (auto* tab = dynamic_cast<OneLineTab*>(getTabbedButtonBar().getTabButton(i)))
            tab->Fit();
}

std::wstring TernItemsView::KindTitle(int32_t kind, int32_t objFuncType)
{
    // Kind 4, the function objects, is titled by its type; the other kinds by their own name.
    return kind == 4 ? TernGlobalData::Instance().GetObjFuncTypeName(objFuncType) : TernItem::GetKindName(kind);
}

void TernItemsView::AddTabForKind(int32_t kind, int32_t objFuncType, int32_t extraId)
{
    const std::wstring title = KindTitle(kind, objFuncType);
    // A kind without a title gets no tab here, unlike in GetOrCreateTab, which would use the
    // number.
    if (!title.empty())
        static_cast<void>(GetOrCreateTab(kind, objFuncType, juce::String(title.c_str()), extraId));
}

void TernItemsView::RemoveAllTabs()
{
    const juce::Component::SafePointer<TernItemsView> self(this);
    // The calls go over a copy, last added first, so a listener may add or remove listeners
    // meanwhile. It may even delete this view: `self` then turns null and no member is touched
    // again.
    const std::vector<TernItemsViewListener*> listeners = mListeners;
    for (auto it = listeners.rbegin(); it != listeners.rend() && self; ++it)
        (*it)->ItemSelected(nullptr);
    if (!self)
        return;
    // The lists are detached before clearTabs deletes them, so that the manager keeps no pointer
    // to a deleted list.
    for (OvItemsList* list : Lists()) {
        list->RemoveListener(this);
        if (mStatusEnabled)
            TernDisplayStatusManager::GetInstance().Unregister(list);
    }
    clearTabs();
}

// ---------------------------------------------------------------- queries

std::wstring TernItemsView::RunQuery(int32_t queryId, const std::wstring& values, int32_t page, bool pageFlag,
                                     int32_t* total, const TernItemList* selection, const std::wstring& shown)
{
    // mQueryId is 0 until the first query, when there is nothing to save. The name and number
    // change only after this save.
    if (mStatusEnabled && mQueryId != 0)
        SaveAllStatus(); // under the old query's keys
    setName("TernItemsView" + juce::String(queryId));
    mQueryId = queryId;
    RemoveAllTabs();
    // Hidden while the tabs are rebuilt, and shown again at the end only if it was visible before.
    const bool wasVisible = isVisible();
    setVisible(false);

    const int32_t userId = TernLoginData::Instance().GetUserId();
    TernQueryExecuter executer(userId);
    executer.SetParameterValues(values);
    executer.SetShownValues(shown);
    const int32_t result = executer.Execute(queryId, this, page, pageFlag, selection);
    if (total)
        *total = result;
    // Read back after the run: the context id and the return value rest on the executer's values,
    // not on the argument.
    const std::wstring used = executer.GetParameterValues();
    // A query without hits still gets an empty tab of its kind, provided the kind has a title.
    if (getNumTabs() == 0)
        AddTabForKind(executer.GetObjectKind(), 0, 0);

    // Query 1 uses the logged-in user; for others a first value of 42 gives context 42, and one
    // that is not a number gives 0.
    const int32_t contextId = queryId == 1 ? userId : FirstValue(used);
    for (OvItemsList* list : Lists())
        list->SetContextId(contextId);
    if (OvItemsList* current = CurrentList())
        current->Refresh();
    if (mStatusEnabled) {
        TernDisplayStatusManager& manager = TernDisplayStatusManager::GetInstance();
        for (OvItemsList* list : Lists())
            manager.LoadStatus(*list);
        // The view's own state comes last and needs the tabs to exist, since RestoreStatus picks
        // the active one among them.
        manager.LoadStatus(*this);
    }
    if (wasVisible)
        setVisible(true);
    return used;
}

void TernItemsView::ItemFound(TernItem* item)
{
    if (!item)
        return;
    const int32_t type = TabObjFuncType(item);
    std::wstring title = item->GetKindName(); // function objects carry theirs in the record
    if (title.empty())
        title = KindTitle(item->GetKind(), type);
    // The item's configuration id serves as the extra id, so items of one kind from two
    // configurations land in separate tabs.
    OvItemsList& list = GetOrCreateTab(item->GetKind(), type, juce::String(title.c_str()), item->GetCEId());
    static_cast<void>(list.AddItem(item)); // an id already listed stays as it is
}

// ---------------------------------------------------------------- selection

TernItem* TernItemsView::GetSelectedItem() const
{
    const OvItemsList* current = CurrentList();
    return current ? current->GetFirstSelectedItem() : nullptr;
}

void TernItemsView::ClearSelection()
{
    // Id 0 is used as an id that is not listed, which selects nothing.
    if (OvItemsList* current = CurrentList())
        static_cast<void>(current->SelectItemById(0));
}

void TernItemsView::SelectItem(int32_t kind, int32_t objFuncType, int32_t extraId, int32_t id, bool focus)
{
    // Looks the tab up without creating one; if it does not exist, neither focus nor selection
    // changes.
    OvItemsList* list = FindTab(kind, objFuncType, extraId);
    if (!list)
        return;
    if (focus)
        list->grabKeyboardFocus();
    static_cast<void>(list->SelectItemById(id)); // an id not listed selects nothing
}

const TernItemList& TernItemsView::GetItemsOfKind(int32_t kind, int32_t objFuncType) const
{
    // The configuration is not compared, so the first matching tab wins, and the type matters only
    // for kind 4. The reference points into that list and must not be kept past RemoveAllTabs.
    for (const OvItemsList* list : Lists())
        if (list->GetKind() == kind && (kind != 4 || list->GetObjFuncType() == objFuncType))
            return list->GetItems();
    return mNoItems;
}

void TernItemsView::ItemSelected(TernItem* item)
{
    const juce::Component::SafePointer<TernItemsView> self(this);
    // The same guarded walk over a copy as in RemoveAllTabs, because a listener may change the
    // listeners or delete the view.
    const std::vector<TernItemsViewListener*> listeners = mListeners;
    for (auto it = listeners.rbegin(); it != listeners.rend() && self; ++it)
        (*it)->ItemSelected(item);
}

void TernItemsView::ItemDoubleClicked(TernItem* item)
{
    const juce::Component::SafePointer<TernItemsView> self(this);
    const std::vector<TernItemsViewListener*> listeners = mListeners;
    for (auto it = listeners.rbegin(); it != listeners.rend() && self; ++it)
        (*it)->ItemDoubleClicked(item);
}

void TernItemsView::AddListener(TernItemsViewListener* listener)
{
    // Null and repeated listeners are ignored, so each is called once per event and one
    // RemoveListener is enough.
    if (listener && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void TernItemsView::RemoveListener(TernItemsViewListener* listener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

// ---------------------------------------------------------------- panel state

void TernItemsView::SetStatusEnabled(bool enabled)
{
    // Registers only the view; lists join in GetOrCreateTab while the flag is on, so tabs made
    // earlier are not registered by this call.
    mStatusEnabled = enabled;
    if (enabled)
        TernDisplayStatusManager::GetInstance().Register(this);
    else
        TernDisplayStatusManager::GetInstance().Unregister(this);
}

void TernItemsView::SaveAllStatus()
{
    TernDisplayStatusManager& manager = TernDisplayStatusManager::GetInstance();
    for (OvItemsList* list : Lists())
        manager.SaveStatus(*list);
    manager.SaveStatus(*this);
}

std::wstring TernItemsView::SaveStatus()
{
    juce::XmlElement state(kViewTag);
    // Without a current list the element has no attributes, and reading it back gives kind 0 and
    // type 0.
    if (const OvItemsList* current = CurrentList()) {
        state.setAttribute("ActiveItemType", current->GetKind());
        state.setAttribute("ActiveObjFuncType", current->GetObjFuncType());
    }
    return ToStatusText(state);
}

void TernItemsView::RestoreStatus(const std::wstring& text)
{
    const std::unique_ptr<juce::XmlElement> state = ParseStatusText(text, kViewTag);
    if (!state)
        return;
    const int kind = state->getIntAttribute("ActiveItemType", 0);
    const int type = state->getIntAttribute("ActiveObjFuncType", 0);
    // The configuration is not part of the stored state, so among tabs of the same kind and type
    // the first is chosen. If none matches, the current tab stays.
    for (int i = 0; i < getNumTabs(); ++i)
        if (const OvItemsList* list = GetTabList(i); list && list->GetKind() == kind && list->GetObjFuncType() == type) {
            // Choosing the stored tab does not store it again.
            mBuilding = true;
            setCurrentTabIndex(i);
            mBuilding = false;
            return;
        }
}

void TernItemsView::currentTabChanged(int index, const juce::String&)
{
    // Only while status is on: nobody loads the state otherwise.
    if (mBuilding || index == -1 || !mStatusEnabled)
        return;
    // Index -1, reported when the tabs are cleared, never gets here; saving then would replace the
    // stored choice with an empty one.
    TernDisplayStatusManager::GetInstance().SaveStatus(*this);
}

// ---------------------------------------------------------------- server changes

bool TernItemsView::ShowsAny(const std::vector<TernItem*>& items) const
{
    const std::vector<OvItemsList*> lists = Lists();
    return std::any_of(lists.begin(), lists.end(), [&items](const OvItemsList* list) { return list->ContainsAny(items); });
}

void TernItemsView::ItemsModified(const std::vector<TernItem*>& items)
{
    // One affected item in one list is enough to refresh all of them; with none, nothing is
    // redrawn.
    if (!ShowsAny(items))
        return;
    for (OvItemsList* list : Lists())
        list->Refresh();
}

void TernItemsView::ItemsAdded(const std::vector<TernItem*>&) {}

void TernItemsView::ItemsDeleted(const std::vector<TernItem*>& items)
{
    // Has to be asked before the removal below, after which the lists no longer contain the items.
    if (!ShowsAny(items))
        return;
    for (OvItemsList* list : Lists()) {
        for (TernItem* item : items)
            static_cast<void>(list->RemoveItem(item)); // not every list holds every item
        // Once for each list, after all its removals, not once for each item.
        list->Refresh();
    }
}
