#include "core/HostObject.h"
#include "core/Database.h"
#include "core/private/Hex.h"
#include "core/private/ObjectPool.h"

namespace host {

void* HostObject::operator new(size_t size) { return ObjectPool::Allocate(size); }

void HostObject::operator delete(void* block, size_t size) noexcept { ObjectPool::Free(block, size); }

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

IPMUnknown* HostObject::QueryExistingInterface(InterfaceID iid)
{
    ImplementationID implId = GetObjectModel().ImplementationOf(mClass, iid);
    for (auto& [id, inst] : mInstances)
        if (implId.IsValid() && id == implId) {
            AddRef();
            return inst.ptr;
        }
    return nullptr;
}

bool HostObject::HasInterface(InterfaceID iid) const
{
    return GetObjectModel().ImplementationOf(mClass, iid).IsValid();
}

bool HostObject::HasInstance(InterfaceID iid) const
{
    ImplementationID implId = GetObjectModel().ImplementationOf(mClass, iid);
    for (auto& [id, inst] : mInstances)
        if (implId.IsValid() && id == implId) return true;
    return false;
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
    // Each block is written in place: its length is set once its bytes are out.
    size_t at = out.BeginBlock();
    ReadWriteModel(out);
    out.EndBlock(at);
    // Per block: implementation ID, 0 (persistent) or 1 (undo snapshot), the bytes.
    auto writer = [kind](const Instance& inst, uint8_t* snapshot) {
        ReadWriteFn fn = inst.impl->readWrite;
        *snapshot = 0;
        if (!fn && kind == StateKind::kUndo && inst.impl->snapshotReadWrite) {
            fn = inst.impl->snapshotReadWrite;
            *snapshot = 1;
        }
        return fn;
    };
    uint32_t n = 0;
    uint8_t snapshot = 0;
    for (auto& [id, inst] : mInstances) n += writer(inst, &snapshot) ? 1 : 0;
    out.XferInt(n);
    for (auto& [id, inst] : mInstances) {
        ReadWriteFn fn = writer(inst, &snapshot);
        if (!fn) continue;
        ImplementationID block = id;
        out.XferID(block);
        out.XferInt(snapshot);
        at = out.BeginBlock();
        fn(inst.ptr, out, id);
        out.EndBlock(at);
    }
}

void HostObject::ReadState(HostStream& in) { ReadState(in, BlockFilter()); }

void HostObject::ReadState(HostStream& in, const BlockFilter& drop)
{
    if (mDb) mDb->NoteChange(); // before the first byte: a read that throws has changed state too
    // Blocks are read in place from the stream's data.
    {
        HostStream s(in.ReadBlock());
        ReadWriteModel(s);
    }
    uint32_t n = 0;
    in.XferInt(n);
    for (uint32_t k = 0; k < n; ++k) {
        ImplementationID id;
        uint8_t snapshot = 0;
        in.XferID(id);
        in.XferInt(snapshot);
        const std::span<const uint8_t> bytes = in.ReadBlock();
        if (drop && drop(id, mClass)) continue;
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

std::vector<std::pair<ImplementationID, std::vector<uint8_t>>> HostObject::PersistentStates()
{
    std::vector<std::pair<ImplementationID, std::vector<uint8_t>>> out;
    for (auto& [id, inst] : mInstances) {
        if (!inst.impl->readWrite) continue;
        HostStream s;
        inst.impl->readWrite(inst.ptr, s, id);
        out.emplace_back(id, s.TakeBuffer());
    }
    return out;
}

void HostObject::ReadPersistentState(ImplementationID id, const std::vector<uint8_t>& bytes)
{
    const ImplementationEntry* impl = GetObjectModel().FindImplementation(id);
    if (!impl || !impl->readWrite) throw StreamError("persistent implementation " + Hex(id.value) + " is not registered");
    Instance* inst = FindOrCreate(id);
    if (!inst) throw StreamError("implementation " + Hex(id.value) + " cannot be created");
    if (mDb) mDb->NoteChange();
    HostStream s(bytes);
    impl->readWrite(inst->ptr, s, id);
}

std::vector<uint8_t> HostObject::StateBytes(StateKind kind)
{
    // Written into one buffer per thread and copied out at its size: a state written into a
    // fresh buffer regrew it several times and kept up to twice its bytes, and an undo step
    // keeps a state per object it changed. A nested call finds the buffer taken and writes
    // into its own; a buffer grown past kKeep is let go.
    constexpr size_t kKeep = size_t{1} << 20;
    thread_local std::vector<uint8_t> scratch;
    HostStream s(std::move(scratch));
    WriteState(s, kind);
    std::vector<uint8_t> bytes(s.Buffer().begin(), s.Buffer().end());
    if (std::vector<uint8_t> used = s.TakeBuffer(); used.capacity() <= kKeep)
        scratch = std::move(used);
    return bytes;
}

} // namespace host
