#include "ObjectModel.h"
#include "Database.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <thread>

namespace host {

namespace {
std::string Hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}
std::thread::id gMainThread;
} // namespace

void SetMainThread() { gMainThread = std::this_thread::get_id(); }

void AssertMainThread()
{
#ifndef NDEBUG
    assert(gMainThread == std::thread::id() || gMainThread == std::this_thread::get_id());
#endif
}

ObjectModel& GetObjectModel()
{
    static ObjectModel model;
    return model;
}

// ---- HostObject

HostObject::~HostObject()
{
    for (auto& [id, inst] : mInstances)
        if (inst.ptr && inst.impl && inst.impl->destroy) inst.impl->destroy(inst.ptr);
}

void HostObject::Release() const
{
    if (--mRefs == 0) delete this;
}

HostObject::Instance* HostObject::FindOrCreate(ImplementationID implId)
{
    for (auto& [id, inst] : mInstances)
        if (id == implId) return &inst;
    const ImplementationEntry* impl = GetObjectModel().FindImplementation(implId);
    if (!impl || !impl->create) return nullptr;
    IPMUnknown* p = impl->create(this);
    if (!p) return nullptr;
    mInstances.push_back({implId, Instance{p, impl}});
    return &mInstances.back().second;
}

IPMUnknown* HostObject::QueryInterface(InterfaceID iid)
{
    ImplementationID implId = GetObjectModel().ImplementationOf(mClass, iid);
    if (!implId.IsValid()) return nullptr;
    Instance* inst = FindOrCreate(implId);
    if (!inst) return nullptr;
    AddRef();
    return inst->ptr;
}

bool HostObject::HasInterface(InterfaceID iid) const
{
    return GetObjectModel().ImplementationOf(mClass, iid).IsValid();
}

void HostObject::PreDirty(const IPMUnknown* changer)
{
    if (!mDb) return;
    ImplementationID impl;
    if (changer)
        for (auto& [id, inst] : mInstances)
            if (inst.ptr == changer) impl = id;
    mDb->RecordChange(this, impl);
}

// State: built-in part, then one block per persistent implementation that exists.
void HostObject::WriteState(HostStream& out, StateKind kind)
{
    std::vector<uint8_t> model;
    {
        HostStream s;
        ReadWriteModel(s);
        model = s.TakeBuffer();
    }
    out.XferBytes(model);
    // Per block: implementation ID, 0 (persistent) or 1 (undo snapshot), the bytes.
    struct Block {
        ImplementationID id;
        uint8_t snapshot;
        std::vector<uint8_t> bytes;
    };
    std::vector<Block> blocks;
    for (auto& [id, inst] : mInstances) {
        ReadWriteFn fn = inst.impl->readWrite;
        uint8_t snapshot = 0;
        if (!fn && kind == StateKind::kUndo && inst.impl->snapshotReadWrite) {
            fn = inst.impl->snapshotReadWrite;
            snapshot = 1;
        }
        if (!fn) continue;
        HostStream s;
        fn(inst.ptr, s, id);
        blocks.push_back({id, snapshot, s.TakeBuffer()});
    }
    uint32_t n = static_cast<uint32_t>(blocks.size());
    out.XferInt(n);
    for (auto& b : blocks) {
        out.XferID(b.id);
        out.XferInt(b.snapshot);
        out.XferBytes(b.bytes);
    }
}

void HostObject::ReadState(HostStream& in)
{
    std::vector<uint8_t> model;
    in.XferBytes(model);
    {
        HostStream s(model);
        ReadWriteModel(s);
    }
    uint32_t n = 0;
    in.XferInt(n);
    for (uint32_t k = 0; k < n; ++k) {
        ImplementationID id;
        uint8_t snapshot = 0;
        in.XferID(id);
        in.XferInt(snapshot);
        std::vector<uint8_t> bytes;
        in.XferBytes(bytes);
        const ImplementationEntry* impl = GetObjectModel().FindImplementation(id);
        ReadWriteFn fn = !impl ? nullptr : snapshot ? impl->snapshotReadWrite : impl->readWrite;
        if (!fn) throw StreamError("persistent implementation " + Hex(id.value) + " is not registered");
        Instance* inst = FindOrCreate(id);
        if (!inst) throw StreamError("implementation " + Hex(id.value) + " cannot be created");
        HostStream s(bytes);
        fn(inst->ptr, s, id);
    }
    StateRestored();
}

std::vector<uint8_t> HostObject::StateBytes(StateKind kind)
{
    HostStream s;
    WriteState(s, kind);
    return s.TakeBuffer();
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
    mClasses[cls] = ClassEntry{ClassDefinition{cls, parent, std::move(interfaces)}, factory, PluginID(), ++mOrder};
    Invalidate();
}

void ObjectModel::UnregisterPlugin(PluginID plugin)
{
    if (!plugin.IsValid()) return; // the host's own registrations stay
    std::erase_if(mImpls, [&](const auto& kv) { return kv.second.owner == plugin; });
    std::erase_if(mClasses, [&](const auto& kv) { return kv.second.owner == plugin; });
    std::erase_if(mAddIns, [&](const AddInEntry& a) { return a.owner == plugin; });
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
    for (int guard = 0; cls.IsValid() && guard < 64; ++guard) {
        if (cls == base) return true;
        const ClassDefinition* def = FindClass(cls);
        if (!def) return false;
        cls = def->parent;
    }
    return false;
}

const InterfaceMap& ObjectModel::Resolved(ClassID cls) const
{
    auto cached = mCache.find(cls);
    if (cached != mCache.end()) return cached->second;
    InterfaceMap map;
    auto put = [&map](InterfaceID iid, ImplementationID impl) {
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

HostObject* ObjectModel::NewObjectRaw(ClassID cls) const
{
    // The nearest built-in ancestor decides the C++ type.
    for (ClassID c = cls; c.IsValid();) {
        auto it = mClasses.find(c);
        if (it == mClasses.end()) return nullptr;
        if (it->second.factory) return it->second.factory(cls);
        c = it->second.def.parent;
        if (!c.IsValid()) return new HostObject(cls);
    }
    return nullptr;
}

ObjRef<HostObject> ObjectModel::CreateObject(ClassID cls) const { return ObjRef<HostObject>(NewObjectRaw(cls)); }

// ---- Database

Database::Database() = default;

namespace {
struct BatchState {
    int depth = 0;
    ClassID cls;
    std::string name;
    std::vector<Database*> touched;
};
BatchState& Batch()
{
    static BatchState state;
    return state;
}
} // namespace

void UndoBatch::Begin(ClassID cls, const std::string& name)
{
    BatchState& b = Batch();
    if (b.depth++ == 0) {
        b.cls = cls;
        b.name = name;
        b.touched.clear();
    }
}

void UndoBatch::End()
{
    BatchState& b = Batch();
    if (b.depth == 0 || --b.depth > 0) return;
    std::vector<Database*> touched = std::move(b.touched);
    b.touched.clear();
    for (Database* db : touched) db->EndUndoStep();
}

int UndoBatch::Depth() { return Batch().depth; }

void UndoBatch::SetName(const std::string& name)
{
    BatchState& b = Batch();
    if (b.depth == 0) return;
    b.name = name;
    for (Database* db : b.touched) db->RenameOpenStep(name);
}

std::vector<UndoMark> UndoBatch::Marks()
{
    std::vector<UndoMark> out;
    for (Database* db : Batch().touched) out.push_back(db->OpenStepMark());
    return out;
}

void UndoBatch::Rollback(const std::vector<UndoMark>& marks)
{
    for (Database* db : Batch().touched) {
        UndoMark mark{db, 0, 0};
        for (const UndoMark& m : marks)
            if (m.db == db) mark = m;
        db->RollbackOpenStep(mark);
    }
}

void UndoBatch::Forget(Database* db) { std::erase(Batch().touched, db); }

// Opens the database's step for the current batch on its first change.
static void OpenForBatch(Database* db, std::unique_ptr<UndoStep>& open)
{
    BatchState& b = Batch();
    if (b.depth == 0 || open) return;
    open = std::make_unique<UndoStep>();
    open->cmdClass = b.cls;
    open->name = b.name;
    b.touched.push_back(db);
}

Database::~Database()
{
    UndoBatch::Forget(this);
    mOpen.reset();
    mUndo.clear();
    mRedo.clear();
    for (auto& [uid, obj] : mObjects) obj->mDb = nullptr;
    mObjects.clear();
}

HostObject* Database::Instantiate(UID uid) const
{
    auto it = mObjects.find(uid);
    return it == mObjects.end() ? nullptr : it->second.get();
}

ClassID Database::GetClass(UID uid) const
{
    HostObject* o = Instantiate(uid);
    return o ? o->GetClass() : ClassID();
}

std::vector<UID> Database::AllUIDs() const
{
    std::vector<UID> out;
    out.reserve(mObjects.size());
    for (const auto& [uid, obj] : mObjects) out.push_back(uid);
    return out;
}

HostObject* Database::Adopt(UID uid, ObjRef<HostObject> obj)
{
    if (!obj || uid == kInvalidUID || mObjects.count(uid)) return nullptr;
    obj->mDb = this;
    obj->mUid = uid;
    if (uid >= mNextUid) mNextUid = uid + 1;
    HostObject* raw = obj.get();
    mObjects.emplace(uid, std::move(obj));
    return raw;
}

UID Database::NewUID(ClassID cls)
{
    AssertMainThread();
    ObjRef<HostObject> obj = GetObjectModel().CreateObject(cls);
    if (!obj) return kInvalidUID;
    UID uid = mNextUid;
    Adopt(uid, obj);
    mModified = true;
    if (!mRestoring && !mObservers.empty())
        NotifyObservers(&IDatabaseObserver::Created, uid, cls, ImplementationID());
    if (!mRestoring) OpenForBatch(this, mOpen);
    if (mOpen && !mRestoring && mOpen->seen.insert(uid).second)
        mOpen->entries.push_back(UndoEntry{uid, cls, false, {}});
    return uid;
}

void Database::DeleteUID(UID uid)
{
    AssertMainThread();
    auto it = mObjects.find(uid);
    if (it == mObjects.end()) return;
    if (!mObservers.empty())
        NotifyObservers(&IDatabaseObserver::Deleting, uid, it->second->GetClass(), ImplementationID());
    it = mObjects.find(uid);
    if (it == mObjects.end()) return;
    RecordState(it->second.get());
    ObjRef<HostObject> keep = it->second;
    mObjects.erase(it);
    keep->mDb = nullptr;
    keep->mUid = kInvalidUID;
}

void Database::RecordChange(HostObject* obj, ImplementationID changer)
{
    if (obj && !mRestoring && !mObservers.empty())
        NotifyObservers(&IDatabaseObserver::Changing, obj->GetUID(), obj->GetClass(), changer);
    RecordState(obj);
}

void Database::RecordState(HostObject* obj)
{
    mModified = true;
    if (mRestoring || !obj) return;
    OpenForBatch(this, mOpen);
    if (!mOpen) return;
    if (!mOpen->seen.insert(obj->GetUID()).second) return;
    mOpen->entries.push_back(UndoEntry{obj->GetUID(), obj->GetClass(), true, obj->StateBytes()});
}

void Database::AddUndoReplay(std::function<void(bool undoing)> fn)
{
    if (mRestoring) return;
    OpenForBatch(this, mOpen);
    if (mOpen) mOpen->replays.push_back(std::move(fn));
}

void Database::AddObserver(IDatabaseObserver* o)
{
    if (std::find(mObservers.begin(), mObservers.end(), o) == mObservers.end()) mObservers.push_back(o);
}

void Database::RemoveObserver(IDatabaseObserver* o) { std::erase(mObservers, o); }

void Database::NotifyObservers(void (IDatabaseObserver::*fn)(Database*, UID, ClassID, ImplementationID), UID uid,
                               ClassID cls, ImplementationID impl)
{
    // Observers may unregister while notified.
    std::vector<IDatabaseObserver*> observers = mObservers;
    for (IDatabaseObserver* o : observers)
        if (std::find(mObservers.begin(), mObservers.end(), o) != mObservers.end()) (o->*fn)(this, uid, cls, impl);
}

void Database::EndUndoStep()
{
    if (!mOpen) return;
    std::unique_ptr<UndoStep> step = std::move(mOpen);
    if (step->entries.empty() && step->replays.empty()) return;
    step->seen.clear();
    mUndo.push_back(std::move(step));
    mRedo.clear();
    if (mUndo.size() > mUndoLimit) mUndo.erase(mUndo.begin());
}

// Exchanges the recorded states (entries from `from` on) with the current ones.
void Database::Swap(UndoStep& step, size_t from)
{
    mRestoring = true;
    for (size_t k = step.entries.size(); k-- > from;) {
        UndoEntry& e = step.entries[k];
        HostObject* cur = Instantiate(e.uid);
        UndoEntry now{e.uid, e.cls, cur != nullptr, cur ? cur->StateBytes() : std::vector<uint8_t>()};
        if (!e.existed) {
            if (cur) {
                ObjRef<HostObject> keep = mObjects[e.uid];
                mObjects.erase(e.uid);
                keep->mDb = nullptr;
                keep->mUid = kInvalidUID;
            }
        } else {
            if (!cur) cur = Adopt(e.uid, GetObjectModel().CreateObject(e.cls));
            if (cur) {
                HostStream in(e.state);
                cur->ReadState(in);
            }
        }
        e = std::move(now);
    }
    mRestoring = false;
    mModified = true;
}

void Database::RollbackOpenStep(const UndoMark& mark)
{
    if (!mOpen) return;
    if (mark.replays < mOpen->replays.size()) mOpen->replays.resize(mark.replays);
    if (mark.entries >= mOpen->entries.size()) return;
    Swap(*mOpen, mark.entries);
    for (size_t k = mark.entries; k < mOpen->entries.size(); ++k) mOpen->seen.erase(mOpen->entries[k].uid);
    mOpen->entries.resize(mark.entries);
}

ErrorCode Database::Undo()
{
    AssertMainThread();
    if (mUndo.empty() || mOpen) return kNoUndoStepError;
    std::unique_ptr<UndoStep> step = std::move(mUndo.back());
    mUndo.pop_back();
    Swap(*step, 0);
    for (auto& replay : step->replays) replay(true);
    mRedo.push_back(std::move(step));
    return kSuccess;
}

ErrorCode Database::Redo()
{
    AssertMainThread();
    if (mRedo.empty() || mOpen) return kNoUndoStepError;
    std::unique_ptr<UndoStep> step = std::move(mRedo.back());
    mRedo.pop_back();
    Swap(*step, 0);
    for (auto& replay : step->replays) replay(false);
    mUndo.push_back(std::move(step));
    return kSuccess;
}

ErrorCode Database::ReturnToUndoLevel(int level)
{
    if (level < 0 || level > CountUndoSteps() + CountRedoSteps()) return kNoUndoStepError;
    while (GetUndoLevel() > level)
        if (ErrorCode e = Undo()) return e;
    while (GetUndoLevel() < level)
        if (ErrorCode e = Redo()) return e;
    return kSuccess;
}

const UndoStep* Database::UndoStepAt(int fromTop) const
{
    if (fromTop < 0 || fromTop >= CountUndoSteps()) return nullptr;
    return mUndo[mUndo.size() - 1 - static_cast<size_t>(fromTop)].get();
}

void Database::ClearUndo()
{
    mUndo.clear();
    mRedo.clear();
}

} // namespace host
