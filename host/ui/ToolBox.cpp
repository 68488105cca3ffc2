/*
 * Registers the two host tools as object classes and holds one object for each tool in the box.
 * Load registers them before it creates any tool, then appends those from RegisteredTools. The
 * active tool is a plain pointer to an object that an entry holds, so Clear and DropUnregistered
 * reset it before the entry goes. An unregister hook, added during static initialisation, calls
 * DropUnregistered.
 */
#include "ui/ToolBox.h"

#include "app/PlugIn.h"
#include "ui/HostTrackers.h"
#include "ui/TrackerFactory.h"
#include "ui/UIRegistrations.h"

#include <algorithm>

namespace host {

namespace {

class HostTextTool : public CTool {
public:
    explicit HostTextTool(HostObject* boss) : CTool(boss, kToolSelectionTool) { SetName(PMString(L"Type Tool")); }
};

class HostSelectionTool : public CTool {
public:
    explicit HostSelectionTool(HostObject* boss) : CTool(boss, kToolSelectionTool) { SetName(PMString(L"Selection Tool")); }
};

// Both casts go through ITool, so deletion reverses the conversion made at creation.
template <class T>
ImplementationEntry HostToolEntry(ImplementationID id)
{
    return {id, [](HostObject* boss) -> IPMUnknown* { return static_cast<ITool*>(new T(boss)); },
            [](IPMUnknown* p) { delete static_cast<T*>(static_cast<ITool*>(p)); }, []() -> int32_t { return sizeof(T); },
            nullptr, PluginID()};
}

// The host's tools with their keys, in the box's order.
struct HostToolKey {
    ClassID toolClass;
    wchar_t key;
};
// Read in both directions: ToolOfKey goes from key to class, KeyOf from class to key.
constexpr HostToolKey kHostToolKeys[] = {{kSelectionToolBoss, L'V'}, {kTextToolBoss, L'T'}};

// The plug-in's ID is not needed, as the box asks the object model which classes are gone.
void DropToolsOf(PluginID) { GetToolBox().DropUnregistered(); }
const bool gToolHookAdded = (AddPlugInUnregisterHook(&DropToolsOf), true);

} // namespace

void RegisterHostTools()
{
    // The static's initialiser runs on the first call only, so Load may call this each time.
    static const bool registered = [] {
        ObjectModel& om = GetObjectModel();
        (void)om.RegisterImplementation(HostToolEntry<HostTextTool>(kTextToolImpl));
        (void)om.RegisterImplementation(HostToolEntry<HostSelectionTool>(kSelectionToolImpl));
        om.RegisterBuiltinClass(kTextToolBoss, ClassID(), [](ClassID c) { return new HostObject(c); },
                                {{IID_ITOOL, kTextToolImpl}});
        om.RegisterBuiltinClass(kSelectionToolBoss, ClassID(), [](ClassID c) { return new HostObject(c); },
                                {{IID_ITOOL, kSelectionToolImpl}});
        RegisterHostTrackers();
        return true;
    }();
    static_cast<void>(registered);
}

void ToolBox::Load()
{
    RegisterHostTools();
    Clear();
    std::vector<ToolDefinition> defs{{kSelectionToolBoss, kLayoutSelectionSlot, PMString(L"Selection Tool")},
                                     {kTextToolBoss, kTextSelectionSlot, PMString(L"Type Tool")}};
    for (const ToolDefinition& d : RegisteredTools()) defs.push_back(d);
    ObjectModel& om = GetObjectModel();
    for (const ToolDefinition& d : defs) {
        ObjRef<HostObject> boss = om.CreateObject(d.toolClass);
        InterfacePtr<ITool> tool(boss.get(), IID_ITOOL);
        // A class without ITool is skipped before it takes an index, so indices stay equal to
        // positions in mTools.
        if (!tool) continue;
        tool->Init(d.toolType, static_cast<int32_t>(mTools.size()));
        mTools.push_back({d.toolClass, d.toolType, boss, std::move(tool)});
    }
    GetTrackerFactory().Fill();
    static_cast<void>(SetActiveTool(QueryTool(kTextToolBoss), kTextSelectionSlot));
}

void ToolBox::Clear()
{
    if (mActive) mActive->Deselect();
    mActive = nullptr;
    mActiveSlot = ClassID();
    mTools.clear();
}

ITool* ToolBox::QueryTool(ClassID toolClass) const
{
    if (toolClass == kTextSelectionSlot) toolClass = kTextToolBoss;
    for (const Entry& e : mTools)
        if (e.toolClass == toolClass) return e.tool.get();
    return nullptr;
}

// The first match wins, so a plug-in tool sharing a host tool's slot is not found this way.
ITool* ToolBox::QueryToolByType(ClassID slot) const
{
    for (const Entry& e : mTools)
        if (e.slot == slot) return e.tool.get();
    return nullptr;
}

// The invalid ID for an unknown tool also serves SetActiveTool as its membership test.
ClassID ToolBox::ToolClassOf(const ITool* tool) const
{
    for (const Entry& e : mTools)
        if (e.tool.get() == tool) return e.toolClass;
    return ClassID();
}

ClassID ToolBox::SlotOf(const ITool* tool) const
{
    for (const Entry& e : mTools)
        if (e.tool.get() == tool) return e.slot;
    return ClassID();
}

bool ToolBox::SetActiveTool(ITool* tool, ClassID slot)
{
    if (!tool || !ToolClassOf(tool).IsValid()) return false;
    ITool* before = mActive;
    // Set before the calls below, so a tool that asks the box during Deselect or Select already
    // sees the new state. Choosing the active tool again calls Select without Deselect.
    mActive = tool;
    mActiveSlot = slot;
    if (before && before != tool) before->Deselect();
    tool->Select();
    return true;
}

ITool* ToolBox::ToolOfKey(wchar_t letter) const
{
    for (const HostToolKey& k : kHostToolKeys)
        if (k.key == letter) return QueryTool(k.toolClass);
    return nullptr;
}

wchar_t ToolBox::KeyOf(ClassID toolClass)
{
    for (const HostToolKey& k : kHostToolKeys)
        if (k.toolClass == toolClass) return k.key;
    return 0;
}

void ToolBox::DropUnregistered()
{
    const ObjectModel& om = GetObjectModel();
    auto gone = [&](const Entry& e) { return !om.IsClassRegistered(e.toolClass); };
    // Must come before the erase, which would leave mActive pointing at a tool the box no longer
    // holds.
    for (const Entry& e : mTools)
        if (gone(e) && e.tool.get() == mActive) mActive = nullptr;
    std::erase_if(mTools, gone);
    // The text tool takes over only if the active one went; in an empty box the query gives null
    // and nothing is activated.
    if (!mActive) static_cast<void>(SetActiveTool(QueryTool(kTextToolBoss), kTextSelectionSlot));
}

ToolBox& GetToolBox()
{
    static ToolBox box;
    return box;
}

} // namespace host
