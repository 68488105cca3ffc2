// Shared by the object-browser tests: items made from server records, a test display
// (a name and an id column) that counts what it is asked, and the filing of a display
// for one test.
#pragma once

#include "TernItem.h"
#include "TernItemDisplay.h"
#include "TernItemKinds.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <string>
#include <vector>

namespace browsertest {

// An item of `kind` from a record with its id, name, structural configuration and (kind
// 4) function-object type in the kind's fields. Cached like a server result: the same
// id and kind give the same item while a reference lives.
inline TernItemRef MakeItem(int kind, int id, const std::wstring& name = L"", int ceId = 0, int objFuncType = 0)
{
    struct Fields {
        int name, ce, type;
    };
    static const std::map<int, Fields> fields{
        {4, {8, 12, 3}}, {6, {8, 11, -1}}, {7, {5, -1, -1}}, {13, {4, -1, -1}}, {16, {3, -1, -1}}};
    SOBase record(kind, nullptr, 45);
    record.SetInt(1, id);
    if (const auto it = fields.find(kind); it != fields.end()) {
        record.SetString(static_cast<size_t>(it->second.name), name);
        if (it->second.ce >= 0)
            record.SetInt(static_cast<size_t>(it->second.ce), ceId);
        if (it->second.type >= 0)
            record.SetInt(static_cast<size_t>(it->second.type), objFuncType);
    }
    return TernItemRef(record.GetItem());
}

inline std::vector<int> Ids(const std::vector<TernItem*>& items)
{
    std::vector<int> ids;
    for (const TernItem* item : items)
        ids.push_back(item->GetId());
    return ids;
}

// Column 0 the name (compared as text), column 1 the id (compared by difference).
struct TestDisplay : TernItemDisplay {
    int GetColumnCount(int32_t) const override { return 2; }
    juce::String GetColumnTitle(int column, int32_t) const override { return column == 0 ? "Name" : "Id"; }
    int GetColumnWidth(int column, int32_t) const override { return column == 0 ? 120 : 0; }
    juce::String GetCellText(TernItem* item, int column) const override
    {
        return column == 0 ? juce::String(item->GetName().c_str()) : juce::String(item->GetId());
    }
    int CompareItems(TernItem* a, TernItem* b, int column) const override
    {
        ++compares;
        if (column == 0)
            return juce::String(a->GetName().c_str()).compareNatural(juce::String(b->GetName().c_str()));
        return a->GetId() - b->GetId();
    }
    juce::Image GetLargeImage(TernItem*) const override { return juce::Image(juce::Image::RGB, 40, 20, true); }
    void ShowPopupMenu(const TernItemList& selected) override { menus.push_back(Ids(selected)); }
    bool CanReorder(int, const TernItemList&) const override { return true; }
    bool IsDelayedCommand(int, const TernItemList&) const override { return delayed; }
    void ExecuteMenuCommand(int menuId, const TernItemList& items, juce::ModifierKeys modifiers) override
    {
        commands.push_back({menuId, Ids(items), modifiers.getRawFlags()});
    }

    struct Command {
        int id;
        std::vector<int> items;
        int modifiers;
    };
    bool delayed = false;
    mutable int compares = 0;
    std::vector<std::vector<int>> menus;
    std::vector<Command> commands;
};

// Files `display` for `kind` for the holder's lifetime; the display filed before comes back.
class ScopedDisplay {
public:
    ScopedDisplay(int kind, TernItemDisplay* display)
        : mKind(kind), mPrevious(TernItemDisplay::FileDisplay(kind, display))
    {
    }
    ~ScopedDisplay() { static_cast<void>(TernItemDisplay::FileDisplay(mKind, mPrevious)); }
    ScopedDisplay(const ScopedDisplay&) = delete;
    ScopedDisplay& operator=(const ScopedDisplay&) = delete;

private:
    int mKind;
    TernItemDisplay* mPrevious;
};

inline void Pump(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

} // namespace browsertest
