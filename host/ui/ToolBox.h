// The tool box (the host's tool utilities): the host's tools and those plug-ins register
// (UIRegistrations.h), one active at a time. The host's tools come first: the selection
// tool (class kSelectionToolBoss in slot kLayoutSelectionSlot, key V) and the text tool
// (class kTextToolBoss in slot kTextSelectionSlot, key T, also found as class
// kTextSelectionSlot); any tool can be made active in the text slot. Main thread only.
#pragma once

#include "ui/Tool.h"

#include <vector>

namespace host {

constexpr ClassID kTextSelectionSlot{0x1D010};
constexpr ClassID kLayoutSelectionSlot{0x1D011};
constexpr ClassID kTextToolBoss{0x1D303};
constexpr ImplementationID kTextToolImpl{0x1D304};
constexpr ClassID kSelectionToolBoss{0x1D305};
constexpr ImplementationID kSelectionToolImpl{0x1D306};

class ToolBox {
public:
    // Takes every registered tool (host tools first), Inits each, fills the tracker
    // factory and makes the text tool active. Drops what it held before.
    void Load();
    // Lets every tool go (the active one is deselected).
    void Clear();

    // The tool of a class (kTextSelectionSlot gives the text tool); null when none.
    ITool* QueryTool(ClassID toolClass) const;
    // The first tool registered for a slot; null when none.
    ITool* QueryToolByType(ClassID slot) const;
    ClassID ToolClassOf(const ITool* tool) const;
    // The slot `tool` was registered for; invalid for a tool not in the box.
    ClassID SlotOf(const ITool* tool) const;
    // Makes `tool` (one of the box's) the active tool in `slot`: the previous one is
    // deselected, then `tool` selected. False for a tool not in the box.
    bool SetActiveTool(ITool* tool, ClassID slot);
    ITool* GetActiveTool() const { return mActive; }
    ClassID GetActiveSlot() const { return mActiveSlot; }
    int32_t Count() const { return static_cast<int32_t>(mTools.size()); }
    ITool* GetNthTool(int32_t i) const { return mTools.at(static_cast<size_t>(i)).tool.get(); }

    // The host's tool that the unmodified key `letter` (upper case) makes active; null for
    // another key.
    ITool* ToolOfKey(wchar_t letter) const;
    // The key of a host tool's class (upper case); 0 for other tools.
    static wchar_t KeyOf(ClassID toolClass);

    // Drops the tools of classes no longer registered (their plug-in went).
    void DropUnregistered();

private:
    struct Entry {
        ClassID toolClass, slot;
        ObjRef<HostObject> boss;
        InterfacePtr<ITool> tool;
    };
    std::vector<Entry> mTools;
    ITool* mActive = nullptr;
    ClassID mActiveSlot;
};

ToolBox& GetToolBox();

// Registers the host's tool classes (once).
void RegisterHostTools();

} // namespace host
