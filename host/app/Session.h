// The session: application, workspaces, documents, services and signals, plug-ins
// and idle tasks.
#pragma once

#include "app/MainLoop.h"
#include "app/PlugIn.h"
#include "app/Signals.h"
#include "app/WorkspaceFile.h"
#include "core/SessionServices.h"
#include "model/LayoutCmds.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace host {

class SessionSink;
class SignalMgr;

enum OpenFlags : uint32_t {
    kOpenDefault = 0,
    kOpenCopy = 1,     // an untitled copy: saving asks for a new file
    kOpenReadOnly = 2, // saving in place is refused
    kOpenReuse = 4,    // a document of that file already open is returned instead of a second one
    kOpenSkipMissingPlugInData = 8, // data of plug-ins not loaded left out; opened read-only
};

// ---- Session

struct LoadedPlugIn {
    std::filesystem::path file;
    void* handle = nullptr;
    IPlugIn* plugin = nullptr;
    PluginID id;
};

class Session {
public:
    explicit Session(const Clock* clock = nullptr);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The session of this process (the one created last); null when none.
    static Session* Get();
    // The workspace of that session; null when there is no session (or it has finished).
    static ModelObject* CurrentWorkspace();
    // A number no other session of this process has (a later session may reuse the address).
    uint64_t GetSerial() const { return mSerial; }

    Database* GetSessionDatabase() { return mSessionDb.get(); }
    // The session object and the session workspace (their add-ins are plug-in interfaces);
    // null after Finish.
    HostObject* GetSessionObject();
    ModelObject* GetWorkspace();
    MainLoop& Loop() { return mLoop; }

    UILanguage GetUILanguage() const { return mLanguage; }
    void SetUILanguage(UILanguage l) { mLanguage = l; }

    // Plug-ins. Loading returns false with the reason in `error`; a refused plug-in
    // leaves nothing registered. A plug-in that names a plug-in it needs
    // (IPlugIn::RequiredPlugInID) is refused unless that one is loaded.
    [[nodiscard]] bool LoadPlugIn(const std::filesystem::path& file, std::string& error);
    // Loads every "*.so" of a folder in name order, except that a plug-in that needs
    // another one loads after it; returns the errors (one per refused plug-in).
    std::vector<std::string> LoadPlugInFolder(const std::filesystem::path& folder);
    const std::vector<LoadedPlugIn>& PlugIns() const { return mPlugIns; }
    std::filesystem::path GetPlugInFile(PluginID id) const;
    bool IsPlugInLoaded(PluginID id) const;
    // Start-up reads the session workspace's persistent add-ins from the workspace file,
    // then runs the start-up services in registration order; shut-down runs them in
    // reverse, then saves the workspace file.
    void Startup();
    void Shutdown();
    // The workspace file (when none is set, WorkspaceFile::DefaultPath() at Startup).
    void SetWorkspaceFile(const std::filesystem::path& file) { mWorkspaceFile = WorkspaceFile(file); }
    // Quitting: open documents close (unsaved), then the services shut down.
    void Quit();
    // Calls each plug-in's Unload (last loaded first) and drops its registrations; the
    // libraries stay open.
    void UnloadPlugIns();
    // The end of a session: Quit, the session's own objects go, then UnloadPlugIns. The
    // destructor does it when it has not been done.
    void Finish();
    // After Finish: closes the plug-in libraries (dlclose). ternhost calls it once JUCE has
    // shut down; a session that never calls it keeps them open until the process ends.
    // Posted work that has not run is dropped first.
    void ClosePlugInLibraries();

    // Service providers registered for a service ID, in registration order.
    std::vector<ClassID> ProvidersOf(ServiceID id) const;
    // Sends a signal to every responder registered for it.
    void Signal(ServiceID id, UIDRef doc, const std::filesystem::path& target = {});
    // The stories-removed signal, naming stories of `doc` before they go.
    void SignalStoriesRemoved(UIDRef doc, std::vector<UIDRef> stories);
    // Sends a link signal naming links (DataLink UIDs) of `db`.
    void SignalLinks(ServiceID id, Database* db, std::vector<UID> links);

    // Documents, in the order they were opened; the front document is the last made front.
    std::vector<Database*> Documents() const;
    UIDRef GetFrontDocument() const;
    void SetFrontDocument(Database* db);
    UIDRef NewDocument(const DocumentSetup& setup = {});
    UIDRef OpenDocument(const std::filesystem::path& file, uint32_t flags = kOpenDefault);
    // The first open document (in the order they were opened) whose shown name is exactly
    // `name`; null when none.
    Database* FindDocumentByName(const std::wstring& name) const;
    // The first open document whose file is the same file on disk as `file` (other
    // spellings and links match); null when none. Untitled copies have no file.
    Database* FindDocumentByFile(const std::filesystem::path& file) const;
    [[nodiscard]] ErrorCode SaveDocument(Database* db);
    [[nodiscard]] ErrorCode SaveDocumentAs(Database* db, const std::filesystem::path& file);
    // Writes a copy of the document to `file`; the document keeps its file, name and
    // modified state. Signals the copy before (with the target file) and after.
    [[nodiscard]] ErrorCode SaveDocumentCopy(Database* db, const std::filesystem::path& file);
    // The "save a copy" of the user interface: the copy goes where its dialog proposes,
    // "<name> copy<extension>" beside the document's file (headless, the proposal is
    // taken). An untitled document has no such place: kInvalidItemError.
    [[nodiscard]] ErrorCode SaveACopy(Database* db);
    // Closes without saving.
    [[nodiscard]] ErrorCode CloseDocument(Database* db);
    bool NeedsSaveAs(Database* db) const;
    bool IsReadOnly(Database* db) const;

    // Takes the service providers among the classes of `id` into the session (done when
    // a plug-in loads; for classes registered in the process itself, call it once).
    void RegisterServices(PluginID id);

private:
    // Registers and loads an opened plug-in library; closes it when refused.
    [[nodiscard]] bool AdmitPlugIn(const std::filesystem::path& file, void* handle, IPlugIn* plugin,
                                   std::string& error);
    UIDRef Adopt(std::unique_ptr<Database> db);
    // Hands `mgr` to the responder of every provider of its service.
    void Respond(ServiceID id, SignalMgr& mgr);
    [[nodiscard]] ErrorCode WriteFile(Database* db, const std::filesystem::path& file);
    std::wstring UntitledName();

    MainLoop mLoop;
    std::unique_ptr<Database> mSessionDb;
    UID mSessionUid = kInvalidUID, mWorkspaceUid = kInvalidUID;
    UILanguage mLanguage = UILanguage::kEnglish;
    std::vector<LoadedPlugIn> mPlugIns;
    std::vector<void*> mUnloadedLibraries;
    std::vector<std::pair<ServiceID, ClassID>> mServices;
    std::vector<ObjRef<HostObject>> mStartupObjects;
    std::unique_ptr<SessionSink> mSink;
    std::vector<std::unique_ptr<Database>> mDocs;
    std::vector<Database*> mReadOnly;
    Database* mFront = nullptr;
    bool mStarted = false;
    int mUntitled = 0;
    uint64_t mSerial = 0;
    WorkspaceFile mWorkspaceFile{std::filesystem::path()};
};

} // namespace host
