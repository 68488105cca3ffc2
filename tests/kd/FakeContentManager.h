#pragma once
// Test implementation of TernCore's content manager on the session workspace: records the
// content files and graphic sizes it is told; holds no contents.
#include "ITernContentManager.h"
#include "TernIDs.h"
#include "app/Session.h"
#include "core/HostConstants.h"
#include "core/InterfacePtr.h"
#include "core/ObjectModel.h"

#include <string>
#include <vector>

namespace kdtest {

class FakeContentManager : public host::CPMUnknown<ITernContentManager> {
public:
    using CPMUnknown::CPMUnknown;
    static constexpr uint32_t kImplementation = tern::kTernCorePrefix + 0xF40;

    struct GraphicSize {
        int objectType, objectId, tagIndex, documentId;
        double width, height, resolution, scale;
    };

    LxXMLContent* GetContent(int, int, bool, bool) override { return nullptr; }
    void ReleaseDocumentContents(int documentId) override { released.push_back(documentId); }
    void SetContentFile(int objectType, int objectId, const std::wstring& fileName) override
    {
        files.push_back({objectType, objectId, fileName, TernPendingContentFile::kFileInTemp});
    }
    void UpdateGraphicSize(int objectType, int objectId, int tagIndex, int documentId, double width, double height,
                           double resolution, double scale) override
    {
        sizes.push_back({objectType, objectId, tagIndex, documentId, width, height, resolution, scale});
    }
    std::vector<TernPendingContentFile> GetPendingContentFiles() const override { return files; }
    void WriteEiContent(int, SDInfoEI&) override {}
    void ClearPendingContentFiles() override { files.clear(); }

    std::vector<TernPendingContentFile> files;
    std::vector<GraphicSize> sizes;
    std::vector<int> released;
};

// Registers the fake on the session workspace, once per process.
inline void RegisterFakeContentManager()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    using namespace host;
    const ImplementationID impl(FakeContentManager::kImplementation);
    auto& om = GetObjectModel();
    (void)om.RegisterImplementation(
        {impl, [](HostObject* b) -> IPMUnknown* { return static_cast<ITernContentManager*>(new FakeContentManager(b)); },
         [](IPMUnknown* p) { delete static_cast<FakeContentManager*>(static_cast<ITernContentManager*>(p)); }, nullptr,
         nullptr, PluginID()});
    (void)om.RegisterAddIn({kWorkspaceBoss, {{tern::IID_ITERNCONTENTMANAGER, impl}}});
}

// The fake behind the session's workspace (no reference kept).
inline FakeContentManager* SessionContentManager(host::Session& session)
{
    host::InterfacePtr<ITernContentManager> ptr(session.GetWorkspace());
    return static_cast<FakeContentManager*>(ptr.get());
}

} // namespace kdtest
