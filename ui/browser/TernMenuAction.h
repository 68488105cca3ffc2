// The popup-menu entries of one kind of server object and what they do: a kind display
// makes its kind's action on the stack for one fill of a menu or one execution. The
// base adds no entry and runs nothing, which is all the kinds without commands need
// (their right click then opens no menu). Main thread only.
#pragma once
#include <cstdint>
#include <vector>

namespace juce {
class PopupMenu;
}
class TernItem;

class TernMenuAction {
public:
    virtual ~TernMenuAction() = default;

    // Runs the entry `id` on the items (kept alive by the caller); unknown ids do nothing.
    virtual void Execute(int32_t id, const std::vector<TernItem*>& items);
    // Adds the kind's entries for the selected items, each enabled by the user's
    // privileges and the items' state.
    virtual void FillMenu(const std::vector<TernItem*>& items, juce::PopupMenu& menu);

    // The modifier keys held when the entry was chosen. No command depends on them.
    void SetOptions(bool shift, bool alt, bool control)
    {
        mShift = shift;
        mAlt = alt;
        mControl = control;
    }

protected:
    bool mShift = false, mAlt = false, mControl = false;
};

// The kinds whose menus are empty.
class TernMenuActionGroupInst final : public TernMenuAction {};
class TernMenuActionInstPub final : public TernMenuAction {};
class TernMenuActionObjFunc final : public TernMenuAction {};
class TernMenuActionPage final : public TernMenuAction {};
class TernMenuActionPublications final : public TernMenuAction {};
class TernMenuActionPublicity final : public TernMenuAction {};
class TernMenuActionTask final : public TernMenuAction {};
