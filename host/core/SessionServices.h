// What the model and output layers need from the running session. The app installs
// its implementation when a session starts and removes it when the session ends, so
// that the lower layers never call up into the app.
#pragma once

#include "core/ObjectModel.h"

#include <filesystem>
#include <vector>

namespace host {

class SessionServices {
public:
    virtual ~SessionServices() = default;

    // The installed services; null when no session runs.
    static SessionServices* Get();
    // Installs `s` (the newest session's); Remove clears it only when `s` is installed.
    static void Install(SessionServices* s);
    static void Remove(SessionServices* s);

    // Service providers registered for a service ID, in registration order.
    virtual std::vector<ClassID> ProvidersOf(ServiceID id) const = 0;
    // Sends a signal to every responder registered for it.
    virtual void Signal(ServiceID id, UIDRef doc, const std::filesystem::path& target = {}) = 0;
    // Sends the stories-removed signal for stories of `doc` about to go.
    virtual void SignalStoriesRemoved(UIDRef /*doc*/, std::vector<UIDRef> /*stories*/) {}
    // Sends a link signal naming links (DataLink UIDs) of `db`.
    virtual void SignalLinks(ServiceID /*id*/, Database* /*db*/, std::vector<UID> /*links*/) {}
    // The open documents.
    virtual std::vector<Database*> Documents() const = 0;
    // The session database, the session object and the session workspace (not counted:
    // the session keeps them).
    virtual Database* SessionDatabase() = 0;
    virtual HostObject* SessionObject() = 0;
    virtual HostObject* Workspace() = 0;
    // True while the host opens a document for its own use, whose open signals plug-ins
    // should not act on. The host builds its clipboard and library holders without
    // opening documents, so this stays false.
    virtual bool SuppressOpenHandling() const { return false; }
};

} // namespace host
