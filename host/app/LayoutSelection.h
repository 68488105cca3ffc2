// The layout selection: the page items selected in the session's front document, and
// the selection manager that carries the plug-ins' selection suites. Headless: tests
// (and later the layout view) set it; observers see every change.
#pragma once

#include "app/Session.h"

namespace host {

// The selection manager's class. Plug-ins add their suites to it as add-ins and find
// them by interface ID on the manager.
constexpr ClassID kLayoutSelectionBoss{0x7062};
// Protocol of layout selection changes on the manager's subject; the change class is
// kLayoutSelectionChangedMsg.
constexpr InterfaceID IID_ILAYOUTSELECTION{0x7B64};
constexpr ClassID kLayoutSelectionChangedMsg{0x7B65};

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

private:
    explicit LayoutSelection(Session* s) : mSession(s) {}
    Session* mSession;
};

} // namespace host
