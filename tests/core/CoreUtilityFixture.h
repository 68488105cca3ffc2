#pragma once
// TernCore's registrations applied in this process, contents put into the session's
// content manager, and stand-ins of the two text attribute classes while TernCore does not
// register them itself.
#include "ContentManager/LxXMLContent.h"
#include "document/IOvLxDataTagTextAttr.h"
#include "ITernContentManager.h"
#include "document/ITernInsPointDataAttr.h"
#include "OvSerializer.h"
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

// Puts one content parsed from `xml` into the session's content manager in place of
// what it cached (through its cache record); the manager holds the only reference.
inline LxXMLContent* PutContent(ITernContentManager& manager, int objectType, int objectId, const std::string& xml)
{
    auto* content = new LxXMLContent(objectType, objectId);
    EXPECT_TRUE(content->LoadXml(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()));
    OvMemSerializer record(nullptr, 0, true);
    EXPECT_TRUE(record.WriteInt32(1) && record.WriteInt32(1) && content->Write(record) && record.WriteInt32(0));
    content->Release();
    record.Rewind();
    EXPECT_TRUE(manager.ReadCache(record));
    LxXMLContent* cached = manager.GetContent(objectType, objectId, true, false);
    if (cached)
        cached->Release();
    return cached;
}

template <class Impl, class I>
host::ImplementationEntry Entry(host::ImplementationID id, host::ReadWriteFn readWrite)
{
    return {id, [](host::HostObject* b) -> host::IPMUnknown* { return static_cast<I*>(new Impl(b)); },
            [](host::IPMUnknown* p) { delete static_cast<Impl*>(static_cast<I*>(p)); },
            []() -> int32_t { return sizeof(Impl); }, readWrite, host::PluginID()};
}

// Once per process: TernCore's registrations.
inline void EnsureUtilities()
{
    static bool done = [] {
        xercesc::XMLPlatformUtils::Initialize(); // counted: never terminated here
        terntest::RegisterTernCoreInProcess();
        return true;
    }();
    (void)done;
}

// The session's content manager (no reference kept).
inline ITernContentManager* SessionContents(host::Session& session)
{
    host::InterfacePtr<ITernContentManager> ptr(session.GetWorkspace());
    return ptr.get();
}

} // namespace coreutiltest
