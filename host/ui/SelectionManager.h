// The active context's selection manager: the layout selection (page items) and the text
// selection (a range or caret in a story) of the front document in one manager. At most one
// of the two holds something: selecting items ends the text selection and the other way
// round. Suites are plug-in add-ins on the selection bosses, found by interface ID: on the
// text selection's class while text is selected, else on the layout selection's class
// (kLayoutSelectionBoss); none without a front document. Observers hear every change of
// the selection and, after each command on the front document while something is
// selected, an attribute change naming the suites of the current selection's class.
#pragma once

#include "app/LayoutSelection.h"
#include "model/Change.h"
#include "ui/SelectionObserver.h"

#include <memory>

namespace host {

class SelectionManager {
public:
    // The running session's manager; null without a session.
    static SelectionManager* Get();
    ~SelectionManager();
    SelectionManager(const SelectionManager&) = delete;
    SelectionManager& operator=(const SelectionManager&) = delete;

    // The front document (the active context's); the null reference without one.
    UIDRef GetContextDocument() const;

    // The selected page items in selection order (empty while text is selected).
    UIDList SelectedItems() const;
    // True while a range or caret in a story of the front document is selected.
    bool HasTextSelection() const;
    UIDRef TextStory() const;      // null without a text selection
    int32_t TextStart() const;     // [TextStart, TextEnd) of the text selection
    int32_t TextEnd() const;
    bool IsEmpty() const { return !HasTextSelection() && SelectedItems().empty(); }

    // Ends the layout and the text selection (one change for observers, none when empty).
    void DeselectAll();
    // Selects page items of the front document, ending a text selection. False, with the
    // selection unchanged, when an item is not a page item of the front document.
    [[nodiscard]] bool SelectItems(const UIDList& items);
    // Selects [start, end) of a story of the front document (a caret when equal), ending
    // the layout selection; false, with the selection unchanged, for a story of another
    // document or a range outside the story.
    [[nodiscard]] bool SelectText(const UIDRef& story, int32_t start, int32_t end);

    // A suite of the current selection with a reference added; null when no plug-in adds it
    // to the class of the current selection, or without a front document.
    IPMUnknown* QuerySuite(InterfaceID iid) const;
    template <class T>
    InterfacePtr<T> QuerySuite(InterfaceID iid = T::kDefaultIID) const
    {
        return InterfacePtr<T>(static_cast<T*>(QuerySuite(iid)));
    }

    // Observers are not owned; one attached twice is told once.
    void AttachObserver(ActiveSelectionObserver* observer);
    void DetachObserver(ActiveSelectionObserver* observer);

    // Follows the active context: when the front document changed since observers were
    // last told, they hear a selection change. ternhost calls it from its loop.
    void Refresh();

private:
    class Watcher;
    explicit SelectionManager(Session* s);
    HostObject* TextBoss() const;
    HostObject* CurrentBoss() const;
    void Changed();
    void CommandDone(const ICommand& command);
    void FollowFront();

    // What observers were last told of.
    struct State {
        Database* front = nullptr;
        std::vector<UID> items;
        UIDRef story;
        int32_t start = 0, end = 0;
        bool operator==(const State&) const = default;
    };
    State Now() const;

    Session* mSession;
    uint64_t mSerial; // of mSession
    std::unique_ptr<Watcher> mWatcher;
    std::vector<ActiveSelectionObserver*> mObservers;
    State mLast;
    int mQuiet = 0;            // changes made inside one operation
    bool mChangedQuietly = false;
};

} // namespace host
