#pragma once
// TernCore's registrations applied in this process, a fake content manager on the session
// workspace, and stand-ins of the two text attribute classes while TernCore does not
// register them itself.
#include "ContentManager/LxXMLContent.h"
#include "IOvLxDataTagTextAttr.h"
#include "ITernContentManager.h"
#include "ITernInsPointDataAttr.h"
#include "OvModelPlugin.h"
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

class StandInDataTag : public host::CPMUnknown<IOvLxDataTagTextAttr> {
public:
    using CPMUnknown::CPMUnknown;
    std::wstring GetTagName() const override { return mName; }
    int32_t GetNodeId() const override { return mNodeId; }
    int32_t GetObjectType() const override { return mObjectType; }
    int32_t GetObjectId() const override { return mObjectId; }
    int32_t GetFourthValue() const override { return 0; }
    void Set(const std::wstring& tagName, int32_t nodeId, int32_t objectType, int32_t objectId) override
    {
        mName = tagName;
        mNodeId = nodeId;
        mObjectType = objectType;
        mObjectId = objectId;
    }
    bool IsEqual(const IOvLxDataTagTextAttr& o) const override
    {
        return mNodeId == o.GetNodeId() && mObjectType == o.GetObjectType() && mObjectId == o.GetObjectId();
    }
    static void ReadWrite(host::IPMUnknown* p, host::HostStream& s, host::ImplementationID)
    {
        auto* self = static_cast<StandInDataTag*>(static_cast<IOvLxDataTagTextAttr*>(p));
        s.XferWString(self->mName);
        s.XferInt(self->mNodeId);
        s.XferInt(self->mObjectType);
        s.XferInt(self->mObjectId);
    }

private:
    std::wstring mName;
    int32_t mNodeId = 0, mObjectType = 0, mObjectId = 0;
};

class StandInInsPoint : public host::CPMUnknown<ITernInsPointDataAttr> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetInsPoint() const override { return mValue; }
    void SetInsPoint(int32_t value) override { mValue = value; }
    static void ReadWrite(host::IPMUnknown* p, host::HostStream& s, host::ImplementationID)
    {
        s.XferInt(static_cast<StandInInsPoint*>(static_cast<ITernInsPointDataAttr*>(p))->mValue);
    }

private:
    int32_t mValue = 0;
};

template <class Impl, class I>
host::ImplementationEntry Entry(host::ImplementationID id, host::ReadWriteFn readWrite)
{
    return {id, [](host::HostObject* b) -> host::IPMUnknown* { return static_cast<I*>(new Impl(b)); },
            [](host::IPMUnknown* p) { delete static_cast<Impl*>(static_cast<I*>(p)); },
            []() -> int32_t { return sizeof(Impl); }, readWrite, host::PluginID()};
}

constexpr host::ImplementationID kFakeContentManagerImpl{tern::kTernCorePrefix + 0xF32};

// Once per process: TernCore's registrations (unless another test made them), the fake
// content manager, and the attribute stand-ins under test IDs for classes TernCore does
// not register.
inline void EnsureUtilities()
{
    static bool done = [] {
        xercesc::XMLPlatformUtils::Initialize(); // counted: never terminated here
        auto& om = host::GetObjectModel();
        if (!om.FindImplementation(tern::kTernLoginDataModelImpl)) {
            OvModelPlugin plugin;
            plugin.SetPluginID(host::PluginID(tern::kTernCorePrefix));
            host::PlugInRegistrar registrar(plugin.GetPluginID());
            plugin.RegisterImplementations(registrar);
            EXPECT_TRUE(registrar.Errors().empty());
        }
        (void)om.RegisterImplementation(
            Entry<FakeContentManager, ITernContentManager>(kFakeContentManagerImpl, nullptr));
        (void)om.RegisterAddIn({host::kWorkspaceBoss, {{tern::IID_ITERNCONTENTMANAGER, kFakeContentManagerImpl}}});
        if (!om.IsClassRegistered(tern::kOvLxDataTagTextAttrBoss)) {
            const host::ImplementationID impl(tern::kTernCorePrefix + 0xF30);
            (void)om.RegisterImplementation(Entry<StandInDataTag, IOvLxDataTagTextAttr>(impl, &StandInDataTag::ReadWrite));
            (void)om.RegisterClass({tern::kOvLxDataTagTextAttrBoss, host::ClassID(), {{tern::IID_IOVLXDATATAGTEXTATTR, impl}}});
        }
        if (!om.IsClassRegistered(tern::kTernInsPointAttrBoss)) {
            const host::ImplementationID impl(tern::kTernCorePrefix + 0xF31);
            (void)om.RegisterImplementation(Entry<StandInInsPoint, ITernInsPointDataAttr>(impl, &StandInInsPoint::ReadWrite));
            (void)om.RegisterClass({tern::kTernInsPointAttrBoss, host::ClassID(), {{tern::IID_ITERNINSPOINTDATAATTR, impl}}});
        }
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
