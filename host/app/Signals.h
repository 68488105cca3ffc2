// Services, signals and the responders that receive them.
#pragma once

#include "core/ObjectModel.h"

#include <filesystem>
#include <vector>

namespace host {

class IK2ServiceProvider : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IK2SERVICEPROVIDER;
    virtual std::vector<ServiceID> GetServiceIDs() const = 0;
    virtual std::wstring GetName() const { return {}; }
};

class IStartupShutdownService : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISTARTUPSHUTDOWN;
    virtual void Startup() = 0;
    virtual void Shutdown() = 0;
};

// What a responder is told about a signal.
class SignalMgr {
public:
    SignalMgr(ServiceID id, UIDRef doc, std::filesystem::path target = {})
        : mId(id), mDoc(doc), mTarget(std::move(target)) {}
    SignalMgr(ServiceID id, UIDRef doc, std::vector<UIDRef> stories)
        : mId(id), mDoc(doc), mStories(std::move(stories)) {}
    // A link signal: links of `db`.
    SignalMgr(ServiceID id, Database* db, std::vector<UID> links)
        : mId(id), mDoc(UIDRef::gNull), mLinkDb(db), mLinks(std::move(links)) {}
    ServiceID GetServiceID() const { return mId; }
    UIDRef GetDocument() const { return mDoc; }
    // The file a save-as or copy writes to; empty otherwise.
    const std::filesystem::path& GetTargetFile() const { return mTarget; }
    // The stories a stories-removed signal names (before they go); empty otherwise.
    const std::vector<UIDRef>& GetStories() const { return mStories; }
    // The database of a link signal's links; null for other signals.
    Database* GetLinkDatabase() const { return mLinkDb; }
    // The links (DataLink UIDs) a link signal names; empty otherwise.
    const std::vector<UID>& GetLinks() const { return mLinks; }

private:
    ServiceID mId;
    UIDRef mDoc;
    std::filesystem::path mTarget;
    std::vector<UIDRef> mStories;
    Database* mLinkDb = nullptr;
    std::vector<UID> mLinks;
};

class IResponder : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IRESPONDER;
    virtual void Respond(SignalMgr* signal) = 0;
};

} // namespace host
