/*
 * Keeps the registries of implementations, classes, add-ins and format versions, and works out
 * from them which interfaces a class has and which C++ type its objects get. Interface lookups go
 * through Resolved, which merges a class's parent chain and add-ins once and caches the result.
 * Registering a class or add-in, or removing a plug-in's classes, clears the whole cache, because
 * one change can reach every descendant. Classes are numbered as they register, so that lists
 * drawn from the unordered map can be put back in that order.
 */
#include "core/ObjectModel.h"
#include "core/private/Hex.h"

#include <algorithm>
#include <cassert>
#include <thread>

namespace host {

namespace {
std::thread::id gMainThread;
} // namespace

void SetMainThread() { gMainThread = std::this_thread::get_id(); }

void AssertMainThread()
{
#ifndef NDEBUG
    // A default id means SetMainThread has not run yet; until then every thread passes.
    assert(gMainThread == std::thread::id() || gMainThread == std::this_thread::get_id());
#endif
}

ObjectModel& GetObjectModel()
{
    static ObjectModel model;
    return model;
}

// ---- ObjectModel

std::string ObjectModel::RegisterImplementation(const ImplementationEntry& entry)
{
    if (!entry.id.IsValid() || !entry.create || !entry.destroy)
        return "implementation " + Hex(entry.id.value) + " is incomplete";
    if (mImpls.count(entry.id))
        return "implementation ID " + Hex(entry.id.value) + " is registered twice";
    mImpls.emplace(entry.id, entry);
    Invalidate();
    return {};
}

std::string ObjectModel::RegisterClass(const ClassDefinition& def, PluginID owner)
{
    if (!def.id.IsValid()) return "class ID 0 is not valid";
    if (mClasses.count(def.id)) return "class ID " + Hex(def.id.value) + " is registered twice";
    mClasses.emplace(def.id, ClassEntry{def, nullptr, owner, ++mOrder});
    Invalidate();
    return {};
}

std::string ObjectModel::RegisterAddIn(const AddInDefinition& def, PluginID owner)
{
    // All interfaces are checked before anything is stored, so a refused add-in leaves no trace.
    // Only other add-ins count here: an interface the class itself defines may be added, and the
    // add-in's implementation then wins in Resolved.
    for (const auto& [iid, impl] : def.interfaces) {
        // The same interface may not be added twice to one class.
        for (const auto& other : mAddIns)
            if (other.def.target == def.target)
                for (const auto& [oiid, oimpl] : other.def.interfaces)
                    if (oiid == iid)
                        return "interface " + Hex(iid.value) + " is added twice to class " + Hex(def.target.value);
    }
    mAddIns.push_back({def, owner});
    Invalidate();
    return {};
}

void ObjectModel::RegisterBuiltinClass(ClassID cls, ClassID parent, BuiltinFactory factory, InterfaceMap interfaces)
{
    // Assigns rather than refuses, so a repeated ID replaces the earlier entry and gets a new
    // order number. The owner stays invalid, which keeps UnregisterClasses from removing the
    // class.
    mClasses[cls] = ClassEntry{ClassDefinition{cls, parent, std::move(interfaces)}, factory, PluginID(), ++mOrder};
    Invalidate();
}

void ObjectModel::UnregisterPlugin(PluginID plugin)
{
    UnregisterClasses(plugin);
    UnregisterImplementations(plugin);
}

void ObjectModel::UnregisterImplementations(PluginID plugin)
{
    if (!plugin.IsValid()) return; // the host's own registrations stay
    // The cache holds only IDs, so it needs no clearing, but pointers that FindImplementation gave
    // to the erased entries dangle from here on.
    std::erase_if(mImpls, [&](const auto& kv) { return kv.second.owner == plugin; });
}

void ObjectModel::UnregisterClasses(PluginID plugin)
{
    if (!plugin.IsValid()) return;
    std::erase_if(mClasses, [&](const auto& kv) { return kv.second.owner == plugin; });
    std::erase_if(mAddIns, [&](const AddInEntry& a) { return a.owner == plugin; });
    mFormats.erase(plugin);
    Invalidate();
}

const ImplementationEntry* ObjectModel::FindImplementation(ImplementationID id) const
{
    auto it = mImpls.find(id);
    return it == mImpls.end() ? nullptr : &it->second;
}

const ClassDefinition* ObjectModel::FindClass(ClassID cls) const
{
    auto it = mClasses.find(cls);
    return it == mClasses.end() ? nullptr : &it->second.def;
}

PluginID ObjectModel::ClassOwner(ClassID cls) const
{
    auto it = mClasses.find(cls);
    return it == mClasses.end() ? PluginID() : it->second.owner;
}

bool ObjectModel::IsDerivedFrom(ClassID cls, ClassID base) const
{
    // The limit of 64 steps ends the walk should parents form a loop. A class counts as derived
    // from itself, and the comparison comes before the lookup, so even an unregistered ID matches
    // itself.
    for (int guard = 0; cls.IsValid() && guard < 64; ++guard) {
        if (cls == base) return true;
        const ClassDefinition* def = FindClass(cls);
        if (!def) return false;
        cls = def->parent;
    }
    return false;
}

// The returned reference points into mCache. Further lookups leave it valid, since unordered_map
// does not move its elements on insertion, but the next Invalidate destroys it. Const callers
// write to the cache too.
const InterfaceMap& ObjectModel::Resolved(ClassID cls) const
{
    auto cached = mCache.find(cls);
    if (cached != mCache.end()) return cached->second;
    InterfaceMap map;
    auto put = [&map](InterfaceID iid, ImplementationID impl) {
        // An interface already in the map is overwritten, so the last call wins and each interface
        // appears once.
        for (auto& [i, m] : map)
            if (i == iid) { m = impl; return; }
        map.emplace_back(iid, impl);
    };
    // Ancestors first, so that a class overrides what it inherits.
    std::vector<ClassID> chain;
    for (ClassID c = cls; c.IsValid() && chain.size() < 64;) {
        chain.push_back(c);
        const ClassDefinition* def = FindClass(c);
        c = def ? def->parent : ClassID();
    }
    // Runs from the root down, at each level the class's own interfaces and then its add-ins. If A
    // maps X to 1, its child B maps X to 2 and an add-in on B maps X to 3, then B resolves X to 3
    // while A keeps 1.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (const ClassDefinition* def = FindClass(*it))
            for (const auto& [iid, impl] : def->interfaces) put(iid, impl);
        for (const auto& a : mAddIns)
            if (a.def.target == *it)
                for (const auto& [iid, impl] : a.def.interfaces) put(iid, impl);
    }
    return mCache.emplace(cls, std::move(map)).first->second;
}

ImplementationID ObjectModel::ImplementationOf(ClassID cls, InterfaceID iid) const
{
    for (const auto& [i, impl] : Resolved(cls))
        if (i == iid) return impl;
    return ImplementationID();
}

InterfaceMap ObjectModel::InterfacesOf(ClassID cls) const { return Resolved(cls); }

std::vector<ClassID> ObjectModel::ClassesOf(PluginID plugin) const
{
    std::vector<std::pair<uint64_t, ClassID>> found;
    for (const auto& [id, e] : mClasses)
        if (e.owner == plugin && !e.factory) found.emplace_back(e.order, id);
    std::sort(found.begin(), found.end());
    std::vector<ClassID> out;
    for (auto& [o, id] : found) out.push_back(id);
    return out;
}

std::vector<ClassID> ObjectModel::ClassesWith(InterfaceID iid) const
{
    std::vector<std::pair<uint64_t, ClassID>> found;
    // Resolving adds to mCache and not to mClasses, so this loop's iterators stay valid.
    for (const auto& [id, e] : mClasses)
        if (!e.factory && ImplementationOf(id, iid).IsValid()) found.emplace_back(e.order, id);
    std::sort(found.begin(), found.end());
    std::vector<ClassID> out;
    for (auto& [o, id] : found) out.push_back(id);
    return out;
}

void ObjectModel::SetFormatVersion(PluginID plugin, FormatVersion version)
{
    if (!plugin.IsValid()) return;
    if (version == FormatVersion()) mFormats.erase(plugin);
    else mFormats[plugin] = version;
}

FormatVersion ObjectModel::GetFormatVersion(PluginID plugin) const
{
    auto it = mFormats.find(plugin);
    return it == mFormats.end() ? FormatVersion() : it->second;
}

std::vector<std::pair<PluginID, FormatVersion>> ObjectModel::FormatVersions() const
{
    std::vector<std::pair<PluginID, FormatVersion>> out(mFormats.begin(), mFormats.end());
    std::sort(out.begin(), out.end());
    return out;
}

ObjRef<HostObject> ObjectModel::CreateObject(ClassID cls) const
{
    // The nearest built-in ancestor decides the C++ type.
    for (ClassID c = cls; c.IsValid();) {
        auto it = mClasses.find(c);
        // A parent missing from the registry gives an empty holder, even when `cls` itself is
        // registered.
        if (it == mClasses.end()) return {};
        // A new object carries its creator's reference, which the holder adopts.
        if (it->second.factory) return ObjRef<HostObject>(it->second.factory(cls));
        c = it->second.def.parent;
        // The root was reached without finding a factory, so a plain HostObject carries the class.
        if (!c.IsValid()) return ObjRef<HostObject>(new HostObject(cls));
    }
    return {};
}

} // namespace host
