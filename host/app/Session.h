// The session: application, workspaces, documents, services and signals, plug-ins,
// idle tasks and the main loop.
#pragma once

#include "../model/LayoutCmds.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>

namespace host {

class Session;

// ---- Plug-ins

// A plug-in's object, returned by its exported `GetPlugIn`.
class IPlugIn {
public:
    virtual ~IPlugIn() = default;
    virtual bool Load(Session* session) = 0;
    virtual bool Unload() = 0;
    virtual PluginID GetPluginID() const = 0;
    virtual void SetPluginID(PluginID id) = 0;
    // The plug-in's own ID, as its resources declare it; 0 lets the host choose one.
    virtual PluginID DeclaredPluginID() const { return PluginID(); }
    // Registers implementations, classes and add-ins with the registrar.
    virtual void RegisterImplementations(class PlugInRegistrar& registrar) = 0;
};

// Collects a plug-in's registrations; the first error refuses the whole plug-in.
class PlugInRegistrar {
public:
    explicit PlugInRegistrar(PluginID id) : mId(id) {}
    PluginID GetPluginID() const { return mId; }
    void RegisterImplementation(ImplementationEntry entry);
    void RegisterClass(const ClassDefinition& def);
    void RegisterAddIn(const AddInDefinition& def);
    const std::vector<std::string>& Errors() const { return mErrors; }

private:
    PluginID mId;
    std::vector<std::string> mErrors;
};

using GetPlugInFn = IPlugIn* (*)();

// ---- Services and signals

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
    ServiceID GetServiceID() const { return mId; }
    UIDRef GetDocument() const { return mDoc; }
    // The file a save-as or copy writes to; empty otherwise.
    const std::filesystem::path& GetTargetFile() const { return mTarget; }

private:
    ServiceID mId;
    UIDRef mDoc;
    std::filesystem::path mTarget;
};

class IResponder : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IRESPONDER;
    virtual void Respond(SignalMgr* signal) = 0;
};

// Idle tasks run on the main thread; RunTask returns the delay before the next run.
class IIdleTask : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IIDLETASK;
    static constexpr uint32_t kEndOfTime = 0xFFFFFFFF;     // do not run again (uninstalls)
    static constexpr uint32_t kOnFlagChange = 0xFFFFFFFE;  // when the idle flags change
    static constexpr uint32_t kNextEventCycle = 0xFFFFFFFD; // in the next idle cycle
    virtual uint32_t RunTask(uint32_t flags) = 0;
    virtual std::string TaskName() const = 0;
    // Installs the task to run after `delayMs`; uninstalls it.
    void InstallTask(uint32_t delayMs);
    void UninstallTask();
};

// ---- Documents

namespace DocumentFile {
constexpr uint32_t kFormatVersion = 1;
// The bytes of a document database.
std::vector<uint8_t> Serialize(Database* db);
// A database from bytes, or null with the reason in `error` (nothing half-read).
std::unique_ptr<Database> Deserialize(const std::vector<uint8_t>& bytes, std::wstring& error, ErrorCode& code);
} // namespace DocumentFile

enum OpenFlags : uint32_t {
    kOpenDefault = 0,
    kOpenCopy = 1,     // an untitled copy: saving asks for a new file
    kOpenReadOnly = 2, // saving in place is refused
};

// ---- Main loop

// Milliseconds of a clock that tests can drive.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint64_t NowMs() const = 0;
};

class ManualClock : public Clock {
public:
    uint64_t NowMs() const override { return mNow; }
    void Advance(uint64_t ms) { mNow += ms; }

private:
    uint64_t mNow = 0;
};

class MainLoop {
public:
    explicit MainLoop(const Clock* clock = nullptr);
    // From any thread: work to run on the main thread. Work posted with `onePerCycle`
    // runs one item per cycle, in order; other work all at once.
    void Post(std::function<void()> work, bool onePerCycle = false);
    void Install(IIdleTask* task, uint32_t delayMs);
    void Uninstall(IIdleTask* task);
    bool IsInstalled(IIdleTask* task) const;
    void SetIdleFlags(uint32_t flags) { mFlags = flags; }

    // One cycle: posted work, lazy notifications, due idle tasks. Returns whether anything ran.
    bool RunOnce();
    // Cycles until nothing more is due now (bounded).
    int RunUntilIdle(int maxCycles = 1000);
    // Runs until Stop() or the duration ends (real time).
    void Run(std::chrono::milliseconds duration = std::chrono::milliseconds::max());
    void Stop();
    bool StopRequested() const { return mStop; }

private:
    struct Task {
        IIdleTask* task;
        uint64_t due;
        bool onFlagChange;
        uint32_t flagsSeen;
    };
    uint64_t Now() const;
    const Clock* mClock;
    std::vector<Task> mTasks;
    uint32_t mFlags = 0;
    mutable std::mutex mMutex;
    std::condition_variable mWake;
    std::vector<std::function<void()>> mPosted;
    std::deque<std::function<void()>> mPostedOneByOne;
    std::atomic<bool> mStop{false};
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

    Database* GetSessionDatabase() { return mSessionDb.get(); }
    // The session object and the session workspace (their add-ins are plug-in interfaces).
    HostObject* GetSessionObject();
    ModelObject* GetWorkspace();
    MainLoop& Loop() { return mLoop; }

    UILanguage GetUILanguage() const { return mLanguage; }
    void SetUILanguage(UILanguage l) { mLanguage = l; }

    // Plug-ins. Loading returns false with the reason in `error`; a refused plug-in
    // leaves nothing registered.
    bool LoadPlugIn(const std::filesystem::path& file, std::string& error);
    // Loads every "*.so" of a folder in name order; returns the errors.
    std::vector<std::string> LoadPlugInFolder(const std::filesystem::path& folder);
    const std::vector<LoadedPlugIn>& PlugIns() const { return mPlugIns; }
    std::filesystem::path GetPlugInFile(PluginID id) const;
    // Start-up services in registration order; shut-down in reverse.
    void Startup();
    void Shutdown();
    // Quitting: open documents close (unsaved), then the services shut down.
    void Quit();
    void UnloadPlugIns();

    // Service providers registered for a service ID, in registration order.
    std::vector<ClassID> ProvidersOf(ServiceID id) const;
    // Sends a signal to every responder registered for it.
    void Signal(ServiceID id, UIDRef doc, const std::filesystem::path& target = {});

    // Documents, in the order they were opened; the front document is the last made front.
    std::vector<Database*> Documents() const;
    UIDRef GetFrontDocument() const;
    void SetFrontDocument(Database* db);
    UIDRef NewDocument(const DocumentSetup& setup = {});
    UIDRef OpenDocument(const std::filesystem::path& file, uint32_t flags = kOpenDefault);
    ErrorCode SaveDocument(Database* db);
    ErrorCode SaveDocumentAs(Database* db, const std::filesystem::path& file);
    // Closes without saving.
    ErrorCode CloseDocument(Database* db);
    bool NeedsSaveAs(Database* db) const;
    bool IsReadOnly(Database* db) const;

private:
    void RegisterServices(PluginID id);
    UIDRef Adopt(std::unique_ptr<Database> db);
    ErrorCode WriteFile(Database* db, const std::filesystem::path& file);
    std::wstring UntitledName();

    MainLoop mLoop;
    std::unique_ptr<Database> mSessionDb;
    UID mSessionUid = kInvalidUID, mWorkspaceUid = kInvalidUID;
    UILanguage mLanguage = UILanguage::kEnglish;
    std::vector<LoadedPlugIn> mPlugIns;
    std::vector<std::pair<ServiceID, ClassID>> mServices;
    std::vector<ObjRef<HostObject>> mStartupObjects;
    std::vector<std::unique_ptr<Database>> mDocs;
    std::vector<Database*> mReadOnly;
    Database* mFront = nullptr;
    bool mStarted = false;
    int mUntitled = 0;
};

} // namespace host
