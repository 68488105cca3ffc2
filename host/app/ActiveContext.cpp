/*
 * Finds the front document and its text workspace afresh on each call, and keeps the link-error
 * notices of the running session. Recording and reading notices both go through one helper, which
 * holds them in a single static and discards them once the session has changed.
 */
#include "app/ActiveContext.h"
#include "app/Session.h"
#include "model/TextModel.h"
#include "model/TextWorkspace.h"

namespace host {

namespace {

// Notices of the session with `serial` (a later session starts empty).
struct ActiveContextNotices {
    uint64_t serial = 0;
    std::vector<ActiveContext::LinkErrorNotice> linkErrors;
};

ActiveContextNotices* NoticesOfSession()
{
    static ActiveContextNotices notices;
    Session* s = Session::Get();
    if (!s)
        return nullptr;
    // Sessions are told apart by serial, as a new one could reuse an old one's address. Notices
    // stamped 3 are replaced by an empty list stamped 4 when session 4 asks.
    if (notices.serial != s->GetSerial())
        notices = ActiveContextNotices{s->GetSerial(), {}};
    return &notices;
}

} // namespace

UIDRef ActiveContext::ContextDocument()
{
    Session* s = Session::Get();
    return s ? s->GetFrontDocument() : UIDRef::gNull;
}

UIDRef ActiveContext::ContextWorkspace()
{
    UIDRef doc = ContextDocument();
    TextWorkspace* ws = doc.db ? TextModel::GetWorkspace(doc.db) : nullptr;
    return ws ? UIDRef(doc.db, ws->GetUID()) : UIDRef::gNull;
}

bool ActiveContext::NotifyLinkError(int32_t value, const UIDRef& document)
{
    ActiveContextNotices* notices = NoticesOfSession();
    if (!notices)
        return false;
    notices->linkErrors.push_back({value, document});
    return true;
}

std::vector<ActiveContext::LinkErrorNotice> ActiveContext::LinkErrorNotices()
{
    ActiveContextNotices* notices = NoticesOfSession();
    return notices ? notices->linkErrors : std::vector<LinkErrorNotice>{};
}

} // namespace host
