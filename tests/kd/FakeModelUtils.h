#pragma once
// Test implementation of TernCore's model utilities on the session workspace: the
// cache of document records over the real OvKdDocData, and the flags. CopyEi and
// PasteEi do nothing.
#include "document/ITernModelUtils.h"
#include "document/OvKdDocData.h"
#include "TernIDs.h"
#include "app/Session.h"
#include "core/Database.h"
#include "core/InterfacePtr.h"

#include <map>

namespace kdtest {

class FakeModelUtils : public host::CPMUnknown<ITernModelUtils> {
public:
    using CPMUnknown::CPMUnknown;
    static constexpr uint32_t kImplementation = tern::kTernCorePrefix + 0xF10;

    void SetDuplicating(bool on) override { duplicating = on; }
    bool IsDuplicating() const override { return duplicating; }
    void SetTextProcessingSuppressed(bool on) override { textProcessingSuppressed = on; }
    bool IsTextProcessingSuppressed() const override { return textProcessingSuppressed; }
    void SetLinkErrorPending(bool on) override { linkErrorPending = on; }
    bool IsLinkErrorPending() const override { return linkErrorPending; }
    void SetObserversLocked(bool on) override { observersLocked = on; }
    bool AreObserversLocked() const override { return observersLocked; }
    void CopyEi() override {}
    void PasteEi() override {}
    void SetPlacing(bool on) override { placing = on; }
    bool IsPlacing() const override { return placing; }
    void SetSelectedEi(int32_t eiId) override { selectedEi = eiId; }
    int32_t GetSelectedEi() const override { return selectedEi; }
    // The cached record with one more reference, or a new one loaded from the document.
    OvKdDocData* GetDocData(const host::UIDRef& document) override
    {
        if (document.IsNull())
            return nullptr;
        auto it = cache.find(document.GetDataBase()->GetSerial());
        if (it != cache.end()) {
            it->second->AddReference();
            return it->second;
        }
        ++created;
        return cache[document.GetDataBase()->GetSerial()] = new OvKdDocData(document);
    }
    // Forgets the entry; the record deletes itself.
    void RemoveDocData(const OvKdDocData* record) override
    {
        if (record && !record->GetDocument().IsNull())
            std::erase_if(cache, [record](const auto& entry) { return entry.second == record; });
    }
    void SetMathPlacing(bool on) override { mathPlacing = on; }
    bool IsMathPlacing() const override { return mathPlacing; }
    void CloseDocData(host::Database* db) override
    {
        auto it = db ? cache.find(db->GetSerial()) : cache.end();
        if (it == cache.end())
            return;
        OvKdDocData* record = it->second;
        cache.erase(it);
        record->DetachFromDocument();
    }

    bool duplicating = false, textProcessingSuppressed = false, linkErrorPending = false, observersLocked = false;
    bool placing = false, mathPlacing = false;
    int32_t selectedEi = 0;
    std::map<uint64_t, OvKdDocData*> cache; // by database serial; not owned
    int created = 0;                               // records made by GetDocData
};

// Registers the fake on the session workspace, once per process.
inline void RegisterFakeModelUtils()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    using namespace host;
    const ImplementationID impl(FakeModelUtils::kImplementation);
    auto& om = GetObjectModel();
    (void)om.RegisterImplementation(
        {impl, [](HostObject* b) -> IPMUnknown* { return static_cast<ITernModelUtils*>(new FakeModelUtils(b)); },
         [](IPMUnknown* p) { delete static_cast<FakeModelUtils*>(static_cast<ITernModelUtils*>(p)); }, nullptr,
         nullptr, PluginID()});
    (void)om.RegisterAddIn({kWorkspaceBoss, {{tern::IID_ITERNMODELUTILS, impl}}});
}

// The fake behind the session's workspace (no reference kept).
inline FakeModelUtils* SessionModelUtils(host::Session& session)
{
    host::InterfacePtr<ITernModelUtils> ptr(session.GetWorkspace());
    return static_cast<FakeModelUtils*>(ptr.get());
}

} // namespace kdtest
