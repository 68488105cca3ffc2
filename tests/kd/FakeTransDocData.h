/*
 * Keeps the per-document transient values in ordinary members, so a setter is followed by a getter
 * that returns exactly what was set. The two deletion setters also copy their argument into static
 * members. Those outlive the object and let a test read, after a close, what the close asked for.
 * The register function ties the class to the document boss with a factory and a deleter, and it
 * has to run before a test relies on these values.
 */
#pragma once
// Test implementation of TernCore's transient document values on documents: plain fields,
// never saved.
#include "document/IOvTransDocData.h"
#include "TernIDs.h"
#include "core/HostConstants.h"
#include "core/ObjectModel.h"

namespace kdtest {

class FakeTransDocData : public host::CPMUnknown<IOvTransDocData> {
public:
    using CPMUnknown::CPMUnknown;
    static constexpr uint32_t kImplementation = tern::kTernCorePrefix + 0xF3A;

    // The chained assignment sets the static copy and the member to the same value. The static
    // belongs to no particular document and nothing here resets it, so a test clears it before the
    // close it wants to observe.
    void SetDeleteFileAfterClose(bool on) override { deleteFile = lastDeleteFile = on; }
    bool GetDeleteFileAfterClose() const override { return deleteFile; }
    void SetClosing(bool on) override { closing = on; }
    bool IsClosing() const override { return closing; }
    void SetCeId(int32_t id) override { ceId = id; }
    int32_t GetCeId() const override { return ceId; }
    void SetStageId(int32_t id) override { stageId = id; }
    int32_t GetStageId() const override { return stageId; }
    void SetPubInstanceId(int32_t id) override { pubInstanceId = id; }
    int32_t GetPubInstanceId() const override { return pubInstanceId; }
    void SetExtraFlag(bool on) override { extra = on; }
    bool GetExtraFlag() const override { return extra; }
    void SetDeleteFolderAfterClose(bool on) override { deleteFolder = lastDeleteFolder = on; }
    bool GetDeleteFolderAfterClose() const override { return deleteFolder; }

    // What the last close asked to delete, of any document (the close drops the object).
    static inline bool lastDeleteFile = false, lastDeleteFolder = false;
    bool deleteFile = false, closing = false, extra = false, deleteFolder = false;
    int32_t ceId = 0, stageId = 0, pubInstanceId = 0;
};

// Registers the fake on documents, once per process.
inline void RegisterFakeTransDocData()
{
    // Set on the first call and kept for the life of the process, so a fixture can call this from
    // its SetUp for each test without registering twice.
    static bool done = false;
    if (done)
        return;
    done = true;
    using namespace host;
    const ImplementationID impl(FakeTransDocData::kImplementation);
    // The factory hands the object out through IOvTransDocData, and the deleter casts back through
    // that same interface. Both paths must agree, or delete would get a wrong address.
    auto& om = GetObjectModel();
    (void)om.RegisterImplementation(
        {impl, [](HostObject* b) -> IPMUnknown* { return static_cast<IOvTransDocData*>(new FakeTransDocData(b)); },
         [](IPMUnknown* p) { delete static_cast<FakeTransDocData*>(static_cast<IOvTransDocData*>(p)); }, nullptr,
         nullptr, PluginID()});
    (void)om.RegisterAddIn({kDocBoss, {{tern::IID_IOVTRANSDOCDATA, impl}}});
}

} // namespace kdtest
