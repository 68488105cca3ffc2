// The layout selection: the page items selected in the session's front document, and
// the selection manager that carries the plug-ins' selection suites. Headless: tests
// (and later the layout view) set it; observers see every change.
//
// Suites come in two kinds. Abstract suites are add-ins on the manager (kLayoutSelectionBoss)
// and work on whatever is selected; concrete suites are add-ins on the class of one kind of
// selection (kLayoutTargetSelectionBoss, kTextSelectionBoss) and work on that selection's
// target. An abstract suite reaches the concrete suites through QueryConcreteSuites.
#pragma once

#include "app/Session.h"

#include <vector>

namespace host {

// The selection manager's class. Plug-ins add their suites to it as add-ins and find
// them by interface ID on the manager.
constexpr ClassID kLayoutSelectionBoss{0x7062};
// Protocol of layout selection changes on the manager's subject; the change class is
// kLayoutSelectionChangedMsg.
constexpr InterfaceID IID_ILAYOUTSELECTION{0x7B64};
constexpr ClassID kLayoutSelectionChangedMsg{0x7B65};

// The concrete selection classes: one object of each in the session database.
constexpr ClassID kTextSelectionBoss{0x7063};
constexpr ClassID kLayoutTargetSelectionBoss{0x7064};

// The text target on kTextSelectionBoss: the text selection (a range or a caret in one story)
// while it lies in the front document.
constexpr InterfaceID IID_ITEXTTARGET{0x7BC0};
class ITextTarget : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITEXTTARGET;
    // False when nothing is selected, the story went away or it is not the front document's.
    virtual bool IsValid() const = 0;
    // Null while not valid.
    virtual UIDRef GetStory() const = 0;
    // [Start, End) of the selection; equal for a caret, both 0 while not valid.
    virtual int32_t Start() const = 0;
    virtual int32_t End() const = 0;
    // The frames that show the selected text, in thread order; empty while not valid.
    virtual std::vector<UID> Frames() const = 0;
};

// The layout target on kLayoutTargetSelectionBoss: the front document's selected page items.
constexpr InterfaceID IID_ILAYOUTTARGET{0x7BC1};
class ILayoutTarget : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ILAYOUTTARGET;
    virtual UIDList GetItems() const = 0;
};

class LayoutSelection {
public:
    // The running session's layout selection; null without a session.
    static LayoutSelection* Get();

    // The front document's selected page items in selection order, without those deleted
    // since; an empty list (on the front document's database, or none) when nothing is.
    UIDList SelectedItems() const;
    bool HasItems() const { return !SelectedItems().empty(); }
    // Replaces the front document's selection (an empty list deselects). False, with the
    // selection unchanged, when there is no front document or an item is not one of its
    // page items. Each document keeps its own selection while another one is in front.
    [[nodiscard]] bool Select(const UIDList& items);
    void Deselect();

    // The manager (in the session database, made on first use); its subject reports changes.
    HostObject* GetManager() const;
    Subject* GetSubject() const;
    // A suite on the manager; empty when no plug-in adds it.
    template <class T>
    InterfacePtr<T> QuerySuite(InterfaceID iid = T::kDefaultIID) const
    {
        return InterfacePtr<T>(GetManager(), iid);
    }

    // The object of a concrete selection class (made on first use); null for another class.
    HostObject* GetConcreteSelection(ClassID cls) const;
    // The concrete selections that hold something, in a fixed order: the layout target
    // while page items are selected, then the text target while it is valid. Both may hold
    // something at once.
    std::vector<HostObject*> CurrentConcreteSelections() const;
    // The suites `iid` of the current concrete selections, in that order (a selection whose
    // class has no such suite adds nothing). An abstract suite walks the list from its last
    // entry to its first.
    std::vector<InterfacePtr<IPMUnknown>> QueryConcreteSuites(InterfaceID iid) const;
    template <class T>
    std::vector<InterfacePtr<T>> QueryConcreteSuites(InterfaceID iid = T::kDefaultIID) const
    {
        std::vector<InterfacePtr<T>> out;
        for (InterfacePtr<IPMUnknown>& suite : QueryConcreteSuites(iid))
            out.push_back(InterfacePtr<T>(static_cast<T*>(suite.forget())));
        return out;
    }

private:
    explicit LayoutSelection(Session* s) : mSession(s) {}
    Session* mSession;
};

} // namespace host
