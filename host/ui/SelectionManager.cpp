/*
 * Joins the layout selection and the text selection into one selection of the front document and
 * tells observers when it changes. The Watcher hears both selections and the front document's
 * commands: selection notices lead to Changed, which compares a fresh state with the last one
 * told, and finished commands lead to CommandDone. The methods that select or deselect refresh
 * first, then hold notices back through mQuiet while they alter both selections, so observers see
 * just the combined result. One manager serves one session, recognised by its serial.
 */
#include "ui/SelectionManager.h"

#include "app/Session.h"
#include "model/TextSelection.h"

namespace host {

// Hears the layout and text selections and the front document's commands.
class SelectionManager::Watcher : public CObserver {
public:
    explicit Watcher(SelectionManager* m) : CObserver(nullptr), mManager(m) {}
    void Update(ClassID change, Subject*, InterfaceID protocol, void* changedBy) override
    {
        // The text selection outlives sessions; a manager whose session is gone hears nothing.
        Session* s = Session::Get();
        if (!s || s->GetSerial() != mManager->mSerial) return;
        if (protocol == IID_ILAYOUTSELECTION || protocol == IID_ITEXTSELECTION) {
            mManager->Changed();
        } else if (protocol == IID_IDOCUMENT_COMMANDS && change != ClassID() && changedBy &&
                   static_cast<ICommand*>(changedBy)->GetCommandState() == ICommand::kDone) {
            // For this protocol changedBy is taken to be the command itself, so null is ruled out
            // before the cast, and commands in a state other than kDone are ignored.
            mManager->CommandDone(*static_cast<ICommand*>(changedBy));
        }
    }
    Subject* document = nullptr; // the front document's subject it is attached to

private:
    SelectionManager* mManager;
};

// Makes the manager on demand and replaces it at the first call after the session's serial has
// changed; without a session it returns null. A pointer from an earlier session is dead after
// that, and its observers aren't carried over, so callers should fetch the manager anew rather
// than keep it.
SelectionManager* SelectionManager::Get()
{
    TextSelection::Get(); // made first, so that it outlives the manager at exit
    static std::unique_ptr<SelectionManager> current;
    Session* s = Session::Get();
    if (!s) return nullptr;
    if (!current || current->mSerial != s->GetSerial()) {
        current.reset(); // detaches from the old session's subjects first
        current.reset(new SelectionManager(s));
    }
    return current.get();
}

SelectionManager::SelectionManager(Session* s) : mSession(s), mSerial(s->GetSerial()), mWatcher(std::make_unique<Watcher>(this))
{
    LayoutSelection::Get()->GetSubject()->AttachObserver(mWatcher.get(), IID_ILAYOUTSELECTION, IID_IOBSERVER);
    TextSelection::Get().GetSubject()->AttachObserver(mWatcher.get(), IID_ITEXTSELECTION, IID_IOBSERVER);
    // What is selected at construction counts as already told; observers hear of differences from
    // it.
    mLast = Now();
    FollowFront();
}

SelectionManager::~SelectionManager()
{
    // Detached whatever the session's state, because the text selection outlives sessions and
    // would otherwise keep a pointer to a destroyed watcher.
    TextSelection::Get().GetSubject()->DetachObserver(mWatcher.get(), IID_ITEXTSELECTION, IID_IOBSERVER);
    // The session (and the layout selection's manager with it) may be gone by now.
    if (Session* s = Session::Get(); s && s->GetSerial() == mSerial) {
        if (LayoutSelection* layout = LayoutSelection::Get())
            layout->GetSubject()->DetachObserver(mWatcher.get(), IID_ILAYOUTSELECTION, IID_IOBSERVER);
        if (mWatcher->document)
            mWatcher->document->DetachObserver(mWatcher.get(), IID_IDOCUMENT_COMMANDS, IID_IOBSERVER);
    }
}

// Keeps the watcher on the command subject of the front document, one document at a time, or on
// none when there is no front document. It returns early when nothing has changed, so it can be
// called before each operation.
void SelectionManager::FollowFront()
{
    Subject* now = nullptr;
    if (Database* db = mSession->GetFrontDocument().db)
        if (HostObject* root = db->Instantiate(db->GetRootUID())) now = root->GetSubject();
    // (A new document may take a closed one's place in memory: the attachment tells.)
    if (now == mWatcher->document && (!now || now->IsAttached(mWatcher.get(), IID_IDOCUMENT_COMMANDS, IID_IOBSERVER)))
        return;
    std::vector<Database*> docs = mSession->Documents();
    // A closed document's subject went with it.
    if (mWatcher->document) {
        // The old subject's pointer is only compared until an open document proves to own it;
        // calling it without that proof could touch freed memory.
        for (Database* db : docs)
            if (HostObject* root = db->Instantiate(db->GetRootUID()); root && root->GetSubject() == mWatcher->document)
                mWatcher->document->DetachObserver(mWatcher.get(), IID_IDOCUMENT_COMMANDS, IID_IOBSERVER);
    }
    mWatcher->document = now;
    if (now) now->AttachObserver(mWatcher.get(), IID_IDOCUMENT_COMMANDS, IID_IOBSERVER);
}

UIDRef SelectionManager::GetContextDocument() const { return mSession->GetFrontDocument(); }

// Text selected in a background document doesn't count. The getters below rely on this test: in
// that case they give an empty story and the range 0 to 0, and SelectedItems reports the layout
// selection.
bool SelectionManager::HasTextSelection() const
{
    const TextSelection& text = TextSelection::Get();
    return text.HasTextTarget() && text.GetStory().db == GetContextDocument().db;
}

UIDRef SelectionManager::TextStory() const { return HasTextSelection() ? TextSelection::Get().GetStory() : UIDRef(); }
int32_t SelectionManager::TextStart() const { return HasTextSelection() ? TextSelection::Get().Start() : 0; }
int32_t SelectionManager::TextEnd() const { return HasTextSelection() ? TextSelection::Get().End() : 0; }

UIDList SelectionManager::SelectedItems() const
{
    // Text and items exclude each other: while text is selected the item list is empty but still
    // names the front database.
    if (HasTextSelection()) return UIDList(GetContextDocument().db);
    return LayoutSelection::Get()->SelectedItems();
}

void SelectionManager::DeselectAll()
{
    Refresh();
    // Each selection sends its own notice as it changes. While mQuiet is above zero Changed just
    // notes that, and one call at the end reports the outcome. Being a counter, it also allows
    // such sections to nest.
    ++mQuiet;
    LayoutSelection::Get()->Deselect();
    // Clears the text target even if its story is in a background document, unlike SelectItems,
    // which leaves that one alone.
    if (TextSelection::Get().HasTextTarget()) TextSelection::Get().Deselect();
    --mQuiet;
    if (mChangedQuietly) Changed();
}

bool SelectionManager::SelectItems(const UIDList& items)
{
    Refresh();
    UIDRef front = GetContextDocument();
    // These checks come before any change, so a call they refuse leaves the selection as it was.
    // An empty list passes whatever its database; other lists must belong to the front document
    // and hold page items only.
    if (!front.db || (!items.empty() && items.GetDataBase() != front.db)) return false;
    for (UID uid : items)
        if (!front.db->Get<PageItem>(uid)) return false;
    ++mQuiet;
    if (HasTextSelection()) TextSelection::Get().Deselect();
    const bool ok = LayoutSelection::Get()->Select(items);
    --mQuiet;
    if (mChangedQuietly) Changed();
    return ok;
}

bool SelectionManager::SelectText(const UIDRef& story, int32_t start, int32_t end)
{
    Refresh();
    UIDRef front = GetContextDocument();
    Story* s = story.db ? story.db->Get<Story>(story.uid) : nullptr;
    // Both ends may equal the text length, and start may equal end for a caret: with length 10, 10
    // to 10 is accepted and 4 to 11 refused.
    if (!front.db || story.db != front.db || !s || start < 0 || end < start || end > s->TextLength()) return false;
    const TextSelection& text = TextSelection::Get();
    // Selecting the same range again ends here, before the layout selection is touched, and so
    // causes no notices.
    if (HasTextSelection() && text.GetStory() == story && text.Start() == start && text.End() == end) return true;
    ++mQuiet;
    LayoutSelection::Get()->Deselect();
    const bool ok = TextSelection::Get().Select(story, start, end);
    --mQuiet;
    if (mChangedQuietly) Changed();
    return ok;
}

HostObject* SelectionManager::TextBoss() const { return LayoutSelection::Get()->GetConcreteSelection(kTextSelectionBoss); }

// Chooses the object that answers for the current selection: the text boss while text is selected,
// otherwise the layout selection's manager. QuerySuite asks it for an interface, and CommandDone
// lists its interfaces.
HostObject* SelectionManager::CurrentBoss() const
{
    if (!GetContextDocument().db) return nullptr;
    return HasTextSelection() ? TextBoss() : LayoutSelection::Get()->GetManager();
}

IPMUnknown* SelectionManager::QuerySuite(InterfaceID iid) const
{
    HostObject* boss = CurrentBoss();
    return boss ? boss->QueryInterface(iid) : nullptr;
}

void SelectionManager::AttachObserver(ActiveSelectionObserver* observer)
{
    // Null and repeated observers are ignored, so each is told once per change.
    if (observer && std::find(mObservers.begin(), mObservers.end(), observer) == mObservers.end())
        mObservers.push_back(observer);
}

void SelectionManager::DetachObserver(ActiveSelectionObserver* observer)
{
    mObservers.erase(std::remove(mObservers.begin(), mObservers.end(), observer), mObservers.end());
}

// Built from the getters above, so a text selection in a background document leaves the story and
// range at their empty values and doesn't make two states differ.
SelectionManager::State SelectionManager::Now() const
{
    State st;
    st.front = GetContextDocument().db;
    st.items = SelectedItems().UIDs();
    st.story = TextStory();
    st.start = TextStart();
    st.end = TextEnd();
    return st;
}

// Brings the watcher and the observers up to date with the front document. Run before an
// operation, it reports a switch of documents separately from the change that follows.
void SelectionManager::Refresh()
{
    FollowFront();
    Changed();
}

// Tells observers when the front document or what is selected in it differs from what
// they were last told (changes of another document's text selection are not theirs).
void SelectionManager::Changed()
{
    if (mQuiet > 0) {
        mChangedQuietly = true;
        return;
    }
    mChangedQuietly = false;
    State now = Now();
    if (now == mLast) return;
    // Stored before anyone is told, so an observer that calls back into the manager finds no
    // difference and starts no second round.
    mLast = std::move(now);
    const SelectionMessage message;
    // Observers may detach (themselves or others) while they are told.
    const std::vector<ActiveSelectionObserver*> observers = mObservers;
    // Walks a copy, as the list may change during the calls, and looks each observer up in the
    // live list because an earlier one may have detached it. Observers attached meanwhile wait for
    // the next change.
    for (ActiveSelectionObserver* o : observers)
        if (std::find(mObservers.begin(), mObservers.end(), o) != mObservers.end()) o->HandleSelectionChanged(message);
}

void SelectionManager::CommandDone(const ICommand& command)
{
    // Only commands on what is selected (or on nothing named) touch its attributes.
    const UIDList& touched = command.GetItemList();
    // With text selected, the story's UID stands for the whole selection, so a command on that
    // story counts wherever in the text it acted.
    std::vector<UID> selected =
        HasTextSelection() ? std::vector<UID>{TextStory().uid} : SelectedItems().UIDs();
    if (selected.empty()) return;
    // With items 12 and 15 selected, a command on 15 and 20 is passed on, one on 20 alone is not.
    bool affected = touched.empty();
    for (UID uid : touched)
        affected = affected || std::find(selected.begin(), selected.end(), uid) != selected.end();
    if (!affected) return;
    HostObject* boss = CurrentBoss();
    if (!boss) return;
    std::vector<InterfaceID> suites;
    // The message lists every interface of the current boss, not just those the command concerned.
    for (const auto& [iid, impl] : GetObjectModel().InterfacesOf(boss->GetClass())) suites.push_back(iid);
    const SelectionMessage message(std::move(suites));
    const std::vector<ActiveSelectionObserver*> observers = mObservers;
    for (ActiveSelectionObserver* o : observers)
        if (std::find(mObservers.begin(), mObservers.end(), o) != mObservers.end())
            o->HandleSelectionAttributeChanged(message);
}

} // namespace host
