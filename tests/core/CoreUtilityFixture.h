#pragma once
// TernCore's registrations applied in this process, a fake content manager on the session
// workspace, and stand-ins of the two text attribute classes while TernCore does not
// register them itself.
#include "ContentManager/LxXMLContent.h"
#include "IOvLxDataTagTextAttr.h"
#include "ITernContentManager.h"
#include "ITernInsPointDataAttr.h"
#include "TernCoreInProcess.h"
#include "TernIDs.h"

#include "app/Session.h"
#include "core/HostStream.h"
#include "core/InterfacePtr.h"

#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <map>
#include <utility>
#include <vector>

namespace coreutiltest {

// Content of (object type, object id) handed out with one more reference each time.
class FakeContentManager : public host::CPMUnknown<ITernContentManager> {
public:
    using CPMUnknown::CPMUnknown;
    ~FakeContentManager() override { Clear(); }

    LxXMLContent* GetContent(int objectType, int objectId, bool, bool) override
    {
        ++gets;
        auto found = contents.find({objectType, objectId});
        if (found == contents.end())
            return nullptr;
        found->second->AddRef();
        return found->second;
    }
    void ReleaseDocumentContents(int) override {}
    void SetContentFile(int objectType, int objectId, const std::wstring& fileName) override
    {
        contentFiles.push_back({objectType, objectId, fileName, TernPendingContentFile::kFileInTemp});
    }
    void UpdateGraphicSize(int, int, int, int, double, double, double, double) override {}
    std::vector<TernPendingContentFile> GetPendingContentFiles() const override { return contentFiles; }
    void WriteEiContent(int, SDInfoEI&) override {}
    void ClearPendingContentFiles() override { contentFiles.clear(); }

    // Keeps a content parsed from `xml` (the manager holds one reference).
    LxXMLContent* Put(int objectType, int objectId, const std::string& xml)
    {
        auto* content = new LxXMLContent(objectType, objectId);
        EXPECT_TRUE(content->LoadXml(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()));
        contents[{objectType, objectId}] = content;
        return content;
    }
    void Clear()
    {
        for (auto& [key, content] : contents)
            content->Release();
        contents.clear();
        contentFiles.clear();
        gets = 0;
    }

    std::map<std::pair<int, int>, LxXMLContent*> contents;
    std::vector<TernPendingContentFile> contentFiles;
    int gets = 0;
};

template <class Impl, class I>
host::ImplementationEntry Entry(host::ImplementationID id, host::ReadWriteFn readWrite)
{
    return {id, [](host::HostObject* b) -> host::IPMUnknown* { return static_cast<I*>(new Impl(b)); },
            [](host::IPMUnknown* p) { delete static_cast<Impl*>(static_cast<I*>(p)); },
            []() -> int32_t { return sizeof(Impl); }, readWrite, host::PluginID()};
}

constexpr host::ImplementationID kFakeContentManagerImpl{tern::kTernCorePrefix + 0xF32};

// Once per process: TernCore's registrations and the fake content manager.
inline void EnsureUtilities()
{
    static bool done = [] {
        xercesc::XMLPlatformUtils::Initialize(); // counted: never terminated here
        auto& om = host::GetObjectModel();
        terntest::RegisterTernCoreInProcess();
        (void)om.RegisterImplementation(
            Entry<FakeContentManager, ITernContentManager>(kFakeContentManagerImpl, nullptr));
        (void)om.RegisterAddIn({host::kWorkspaceBoss, {{tern::IID_ITERNCONTENTMANAGER, kFakeContentManagerImpl}}});
        return true;
    }();
    (void)done;
}

// The session's fake content manager (no reference kept).
inline FakeContentManager* SessionContents(host::Session& session)
{
    host::InterfacePtr<ITernContentManager> ptr(session.GetWorkspace());
    return static_cast<FakeContentManager*>(ptr.get());
}

} // namespace coreutiltest
