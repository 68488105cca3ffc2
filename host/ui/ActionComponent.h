// Action components: the plug-in (or host) objects that enable, check and run actions.
// Before a menu shows, the host hands each component the list of its actions with their
// states; the component writes the states (and texts) it decides. A choice runs DoAction.
#pragma once

#include "core/Geometry.h"
#include "core/ObjectModel.h"
#include "ui/PMString.h"

#include <vector>

namespace host {

constexpr InterfaceID IID_IACTIONCOMPONENT{0xD201};

// Action states as components write them.
constexpr int32_t kActionDisabled = 0;
constexpr int32_t kActionEnabled = 1;
constexpr int32_t kActionChecked = 2;                              // a flag
constexpr int32_t kActionEnabledChecked = kActionEnabled | kActionChecked; // 3

// The context an action runs in: the front document and its text workspace (null
// references without a front document).
class LayoutView;
class SelectionManager;

class ActionContext {
public:
    ActionContext() = default;
    ActionContext(UIDRef document, UIDRef workspace) : mDocument(document), mWorkspace(workspace) {}
    // The context of the session as it is now.
    static ActionContext Current();
    UIDRef GetContextDocument() const { return mDocument; }
    UIDRef GetContextWorkspace() const { return mWorkspace; }
    // The session's selection manager while the context's document is the front one (as
    // in the current context); null otherwise.
    SelectionManager* GetContextSelection() const;
    // The layout view of the context's document; null when none shows it.
    LayoutView* GetContextView() const;

private:
    UIDRef mDocument, mWorkspace;
};

// The actions a component is asked about, each with its state and, once a component
// sets one, a new text for its menu entry.
class ActionStateList {
public:
    int32_t Length() const { return static_cast<int32_t>(mEntries.size()); }
    void Add(ActionID action, int32_t state) { mEntries.push_back({action, state, {}, false}); }
    // Out of range: ActionID() and kActionDisabled; setters ignore it.
    ActionID GetNthAction(int32_t i) const { return InRange(i) ? mEntries[i].action : ActionID(); }
    int32_t GetNthActionState(int32_t i) const { return InRange(i) ? mEntries[i].state : kActionDisabled; }
    void SetNthActionState(int32_t i, int32_t state)
    {
        if (InRange(i)) mEntries[i].state = state;
    }
    // The entry's text (translatable texts are string keys).
    void SetNthActionName(int32_t i, const PMString& text)
    {
        if (!InRange(i)) return;
        mEntries[i].text = text;
        mEntries[i].textSet = true;
    }
    bool HasNthActionName(int32_t i) const { return InRange(i) && mEntries[i].textSet; }
    const PMString& GetNthActionName(int32_t i) const { return mEntries.at(static_cast<size_t>(i)).text; }

private:
    struct Entry {
        ActionID action;
        int32_t state = kActionEnabled;
        PMString text;
        bool textSet = false;
    };
    bool InRange(int32_t i) const { return i >= 0 && i < Length(); }
    std::vector<Entry> mEntries;
};

// `widget` is the widget the action came from (null from a menu); `mousePoint` the mouse
// position in global coordinates.
class IActionComponent : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IACTIONCOMPONENT;
    // Writes the state of each action of `list` it decides; others keep the state they have.
    virtual void UpdateActionStates(const ActionContext& context, ActionStateList* list, PMPoint mousePoint,
                                    IPMUnknown* widget) = 0;
    virtual void DoAction(const ActionContext& context, ActionID action, PMPoint mousePoint, IPMUnknown* widget) = 0;
};

// The base of action components: decides nothing and runs nothing.
class CActionComponent : public CPMUnknown<IActionComponent> {
public:
    using CPMUnknown::CPMUnknown;
    void UpdateActionStates(const ActionContext&, ActionStateList*, PMPoint, IPMUnknown*) override {}
    void DoAction(const ActionContext&, ActionID, PMPoint, IPMUnknown*) override {}
};

} // namespace host
