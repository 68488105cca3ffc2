/*
 * Runs one host session from start-up to quit: it owns the session database, the open documents,
 * the loaded plug-ins and a table of which plug-in class serves which service. Constructing a
 * Session registers the host's classes and makes it current; plug-ins are then opened, checked and
 * admitted, and their services entered in the table. Startup, Shutdown and the document signals
 * all find plug-in code through that table, by way of ProvidersOf. Document operations work on
 * databases held in mDocs and send signals before and after the change. Finish takes things down
 * in a fixed order: documents, start-up services, session database, then plug-in registrations.
 * The library handles are closed separately, by ClosePlugInLibraries.
 */
#include "app/Session.h"
#include "app/DocumentCmds.h"
#include "app/Scripting.h"
#include "app/WorkspacePalettes.h"
#include "app/WorkspaceUser.h"
#include "model/Compose.h"
#include "model/DocumentFile.h"
#include "core/private/Hex.h"
#include "core/Utf8.h"
#include "model/Footnotes.h"
#include "model/Hyperlinks.h"
#include "model/DocumentPrefs.h"
#include "model/PageSections.h"
#include "model/TableStyle.h"
#include "model/Tables.h"
#include "model/TextCmds.h"
#include "output/Output.h"

#include <dlfcn.h>

#include <algorithm>
#include <fstream>
#include <iostream>

namespace host {

namespace {
// The session that Session::Get returns. The latest one constructed takes this place; it is not
// owned here.
Session* gSession = nullptr;
} // namespace

// The session as the model and output layers see it.
class SessionSink : public SessionServices {
public:
    // Holds a plain pointer back to the session that owns this sink. The session's destructor
    // takes the sink out of SessionServices before either goes away.
    explicit SessionSink(Session* s) : mSession(s) {}
    std::vector<ClassID> ProvidersOf(ServiceID id) const override { return mSession->ProvidersOf(id); }
    void Signal(ServiceID id, UIDRef doc, const std::filesystem::path& target) override { mSession->Signal(id, doc, target); }
    void SignalStoriesRemoved(UIDRef doc, std::vector<UIDRef> stories) override
    {
        mSession->SignalStoriesRemoved(doc, std::move(stories));
    }
    void SignalLinks(ServiceID id, Database* db, std::vector<UID> links) override
    {
        mSession->SignalLinks(id, db, std::move(links));
    }
    std::vector<Database*> Documents() const override { return mSession->Documents(); }
    Database* SessionDatabase() override { return mSession->GetSessionDatabase(); }
    HostObject* SessionObject() override { return mSession->GetSessionObject(); }
    HostObject* Workspace() override { return mSession->GetWorkspace(); }

private:
    Session* mSession;
};

// ---- Session

namespace {
// Lets a plug-in class offer start-up and shutdown by adding this host implementation;
// RegisterServices reads the service ID from it when the plug-in is admitted.
class StartupShutdownProvider : public CPMUnknown<IK2ServiceProvider> {
public:
    using CPMUnknown::CPMUnknown;
    std::vector<ServiceID> GetServiceIDs() const override { return {kStartupShutdownService}; }
};

// The provider of one service, for plug-in classes that serve it.
template <uint32_t Service>
class ServiceProviderOf : public CPMUnknown<IK2ServiceProvider> {
public:
    using CPMUnknown::CPMUnknown;
    std::vector<ServiceID> GetServiceIDs() const override { return {ServiceID(Service)}; }
};

// The service is a template parameter because the three functions in the entry capture nothing and
// so could not carry an ID given at run time. The delete function retraces the casts of the create
// function in reverse, so that it deletes the P that was made.
template <uint32_t Service>
ImplementationEntry ServiceProviderEntry(ImplementationID id)
{
    using P = ServiceProviderOf<Service>;
    return {id, [](HostObject* b) -> IPMUnknown* { return static_cast<IK2ServiceProvider*>(new P(b)); },
            [](IPMUnknown* p) { delete static_cast<P*>(static_cast<IK2ServiceProvider*>(p)); },
            []() -> int32_t { return sizeof(P); }, nullptr, PluginID()};
}

// The session workspace; observers attach to it for changes of session settings.
class SessionWorkspace : public ModelObject {
public:
    explicit SessionWorkspace(ClassID cls) : ModelObject(cls), mSubject(this) {}
    Subject* GetSubject() override { return &mSubject; }

private:
    Subject mSubject;
};

// Runs once per process, however many sessions are constructed, since the object model it fills is
// shared by them all.
void RegisterHostClasses()
{
    static bool done = false;
    if (done) return;
    done = true;
    ObjectModel& om = GetObjectModel();
    om.RegisterImplementation(
        {kStartupShutdownProviderImpl,
         [](HostObject* boss) -> IPMUnknown* { return static_cast<IK2ServiceProvider*>(new StartupShutdownProvider(boss)); },
         [](IPMUnknown* p) { delete static_cast<StartupShutdownProvider*>(static_cast<IK2ServiceProvider*>(p)); },
         []() -> int32_t { return sizeof(StartupShutdownProvider); }, nullptr, PluginID()});
    om.RegisterImplementation(
        ServiceProviderEntry<kTextCommandPreProcessService.Get()>(kTextCommandPreProcessProviderImpl));
    om.RegisterImplementation(
        ServiceProviderEntry<kTextCommandPostProcessService.Get()>(kTextCommandPostProcessProviderImpl));
    om.RegisterImplementation(ServiceProviderEntry<kScriptProviderService.Get()>(kScriptProviderServiceImpl));
    om.RegisterBuiltinClass(kSessionBoss, ClassID(), [](ClassID c) -> HostObject* { return new ModelObject(c); });
    om.RegisterBuiltinClass(kWorkspaceBoss, ClassID(), [](ClassID c) -> HostObject* { return new SessionWorkspace(c); });
    om.RegisterBuiltinClass(kApplicationBoss, ClassID(), [](ClassID c) -> HostObject* { return new ModelObject(c); });
    RegisterLayoutClasses(om);
    RegisterLayoutCommands(om);
    RegisterHyperlinkClasses(om);
    RegisterPageSectionClasses(om);
    RegisterDocumentPrefsClasses(om);
    RegisterTextClasses(om);
    RegisterTextCommands(om);
    RegisterTableClasses(om);
    RegisterTableStyleClasses(om);
    RegisterFootnoteClasses(om);
    RegisterOutputClasses(om);
    RegisterWorkspaceUserClasses(om);
    RegisterWorkspacePaletteClasses(om);
    RegisterDocumentCmdClasses(om);
}
} // namespace

// The calling thread becomes the main thread that AssertMainThread checks for later, so a session
// has to be constructed on the thread that will use it. Classes are registered before the database
// is made because NewUID needs kSessionBoss and kWorkspaceBoss.
Session::Session(const Clock* clock) : mLoop(clock)
{
    SetMainThread();
    RegisterHostClasses();
    static uint64_t sessions = 0;
    mSerial = ++sessions;
    mSessionDb = std::make_unique<Database>();
    mSessionUid = mSessionDb->NewUID(kSessionBoss);
    mWorkspaceUid = mSessionDb->NewUID(kWorkspaceBoss);
    mSessionDb->SetRootUID(mSessionUid);
    // Creating the two root objects is set-up, not a change to be saved.
    mSessionDb->SetModified(false);
    gSession = this;
    mSink = std::make_unique<SessionSink>(this);
    SessionServices::Install(mSink.get());
}

// Finish runs while the session is still current and its sink installed, so code called during
// closing can still reach it. gSession is cleared only if it still points here: destroying an
// older session leaves a newer one current.
Session::~Session()
{
    Finish();
    SessionServices::Remove(mSink.get());
    if (gSession == this) gSession = nullptr;
}

Session* Session::Get() { return gSession; }
ModelObject* Session::CurrentWorkspace() { return gSession ? gSession->GetWorkspace() : nullptr; }

HostObject* Session::GetSessionObject() { return mSessionDb ? mSessionDb->Instantiate(mSessionUid) : nullptr; }
// Null once Finish has dropped the session database, so callers that may run late must check the
// result.
ModelObject* Session::GetWorkspace() { return mSessionDb ? mSessionDb->Get<ModelObject>(mWorkspaceUid) : nullptr; }

namespace {
// A plug-in library opened, its object found, not yet registered.
struct OpenedPlugIn {
    // Has no destructor that closes the library. Whoever holds one must either hand the handle to
    // AdmitPlugIn or call dlclose.
    std::filesystem::path file;
    void* handle = nullptr;
    IPlugIn* plugin = nullptr;
    PluginID id;
};

// On failure `out` is left untouched and no handle stays open. On success the library is mapped
// and its plug-in object exists, but nothing is registered with the object model yet.
bool OpenPlugIn(const std::filesystem::path& file, OpenedPlugIn& out, std::string& error)
{
    // RTLD_NOW resolves functions at once, so a library with an unresolved symbol fails here with
    // a message and not at some later call. RTLD_LOCAL keeps its symbols from satisfying those of
    // libraries opened after it.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = file.filename().string() + ": " + dlerror();
        return false;
    }
    // The lookup uses the plain name, so a plug-in must export GetPlugIn with C linkage.
    auto get = reinterpret_cast<GetPlugInFn>(dlsym(handle, "GetPlugIn"));
    IPlugIn* plugin = get ? get() : nullptr;
    if (!plugin) {
        error = file.filename().string() + ": no GetPlugIn";
        dlclose(handle);
        return false;
    }
    out = {file, handle, plugin, plugin->DeclaredPluginID()};
    return true;
}

// Asks the plug-in object for its names, so it must be called before the library is closed.
// Without both names the message falls back to the ID alone.
std::string MissingRequirement(const OpenedPlugIn& p)
{
    const char* name = p.plugin->PlugInName();
    const char* required = p.plugin->RequiredPlugInName();
    std::string id = Hex(p.plugin->RequiredPlugInID().value);
    std::string head = p.file.filename().string() + ": ";
    if (name && *name && required && *required)
        return head + name + " needs " + required + " (plug-in " + id + "), which is not loaded";
    return head + "needs plug-in " + id + ", which is not loaded";
}
} // namespace

bool Session::IsPlugInLoaded(PluginID id) const
{
    // A plug-in counts as loaded from the moment AdmitPlugIn enters it in mPlugIns, which is just
    // before its own Load runs.
    return std::any_of(mPlugIns.begin(), mPlugIns.end(), [id](const LoadedPlugIn& p) { return p.id == id; });
}

// Loads a single file. The plug-in it requires must be loaded already; there is no waiting for a
// later one as in LoadPlugInFolder.
bool Session::LoadPlugIn(const std::filesystem::path& file, std::string& error)
{
    OpenedPlugIn opened;
    if (!OpenPlugIn(file, opened, error)) return false;
    PluginID required = opened.plugin->RequiredPlugInID();
    if (required.IsValid() && !IsPlugInLoaded(required)) {
        error = MissingRequirement(opened);
        dlclose(opened.handle);
        return false;
    }
    return AdmitPlugIn(opened.file, opened.handle, opened.plugin, error);
}

// Takes over the handle: it is closed here on a duplicate ID or a registration error, and
// otherwise belongs to the entry in mPlugIns. The requirement is not checked here, so callers do
// that first.
bool Session::AdmitPlugIn(const std::filesystem::path& file, void* handle, IPlugIn* plugin, std::string& error)
{
    PluginID id = plugin->DeclaredPluginID();
    // A plug-in that declares no ID gets one from its load position: with three plug-ins loaded,
    // the next becomes 0xFFF00004.
    if (!id.IsValid()) id = PluginID(0xFFF00000u + static_cast<uint32_t>(mPlugIns.size() + 1));
    for (const auto& p : mPlugIns)
        if (p.id == id) {
            error = file.filename().string() + ": plug-in ID " + Hex(id.value) + " is registered twice (" +
                    p.file.filename().string() + ")";
            dlclose(handle);
            return false;
        }
    // The ID is set before registration, so that the plug-in already knows it while
    // RegisterImplementations runs.
    plugin->SetPluginID(id);
    PlugInRegistrar registrar(id);
    plugin->RegisterImplementations(registrar);
    if (!registrar.Errors().empty()) {
        // Registrations made before the error point into the library, so they are withdrawn before
        // dlclose unmaps it. Only the first error is passed on.
        UnregisterPlugInEverywhere(id);
        error = file.filename().string() + ": " + registrar.Errors().front();
        dlclose(handle);
        return false;
    }
    mPlugIns.push_back({file, handle, plugin, id});
    // This creates an object of each of the plug-in's classes, so their constructors run before
    // Load and cannot rely on anything Load sets up.
    RegisterServices(id);
    if (!plugin->Load(this)) {
        error = file.filename().string() + ": load failed";
        return false;
    }
    return true;
}

std::vector<std::string> Session::LoadPlugInFolder(const std::filesystem::path& folder)
{
    std::vector<std::string> errors;
    std::error_code ec;
    // A folder that does not exist gives an empty error list: having no plug-ins is not a failure.
    if (!std::filesystem::is_directory(folder, ec)) return errors;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.is_regular_file() && e.path().extension() == ".so") files.push_back(e.path());
    // Directory iteration has no defined order; sorting makes the load order, and with it the
    // order of services, the same on each run.
    std::sort(files.begin(), files.end());
    std::vector<OpenedPlugIn> pending;
    for (const auto& f : files) {
        OpenedPlugIn opened;
        std::string err;
        if (OpenPlugIn(f, opened, err))
            pending.push_back(opened);
        else
            errors.push_back(err);
    }
    // In name order, except that a plug-in waits for the one it needs; a plug-in whose
    // requirement never loads (missing, refused, or a cycle) is refused.
    for (bool progress = true; progress && !pending.empty();) {
        progress = false;
        // Each pass admits the first plug-in whose requirement is met, then starts again from the
        // front. With a.so needing b.so, the first pass skips a.so and admits b.so, and the second
        // admits a.so. A plug-in already loaded by LoadPlugIn also meets a requirement.
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            PluginID required = it->plugin->RequiredPlugInID();
            if (required.IsValid() && !IsPlugInLoaded(required)) continue;
            // Copied because erase destroys the entry. It also invalidates the iterator, which is
            // why the loop breaks after one admission.
            OpenedPlugIn next = *it;
            pending.erase(it);
            std::string err;
            if (!AdmitPlugIn(next.file, next.handle, next.plugin, err)) errors.push_back(err);
            // A refused plug-in counts as progress too: it has left the pending list, so the outer
            // loop still comes to an end.
            progress = true;
            break;
        }
    }
    for (const OpenedPlugIn& p : pending) {
        errors.push_back(MissingRequirement(p));
        dlclose(p.handle);
    }
    return errors;
}

std::filesystem::path Session::GetPlugInFile(PluginID id) const
{
    for (const auto& p : mPlugIns)
        if (p.id == id) return p.file;
    return {};
}

// The object is made only to ask which services its class offers. A class naming two services gets
// two entries, and classes without a service provider get none.
void Session::RegisterServices(PluginID id)
{
    for (ClassID cls : GetObjectModel().ClassesOf(id)) {
        ObjRef<HostObject> obj = GetObjectModel().CreateObject(cls);
        InterfacePtr<IK2ServiceProvider> provider(obj.get(), IID_IK2SERVICEPROVIDER);
        if (!provider) continue;
        for (ServiceID sid : provider->GetServiceIDs()) mServices.emplace_back(sid, cls);
    }
}

// Classes come in registration order, so plug-ins loaded earlier are called earlier. The result is
// a copy, so a caller's loop is not disturbed if the table changes while plug-in code runs.
std::vector<ClassID> Session::ProvidersOf(ServiceID id) const
{
    std::vector<ClassID> out;
    for (const auto& [sid, cls] : mServices)
        if (sid == id) out.push_back(cls);
    return out;
}

void Session::Startup()
{
    if (mStarted) return;
    mStarted = true;
    // The font list is read beside the plug-ins' start-up, not by the first export.
    FontManager::Get().Preload();
    // A path set beforehand is kept; the default applies only when there is none.
    if (mWorkspaceFile.Path().empty()) mWorkspaceFile = WorkspaceFile(WorkspaceFile::DefaultPath());
    // Settings are read before the start-up services run, so those services see the loaded
    // workspace. A failure is only logged and start-up goes on.
    if (std::string error = mWorkspaceFile.Load(GetWorkspace()); !error.empty())
        std::clog << "ternhost: " << error << std::endl;
    for (ClassID cls : ProvidersOf(kStartupShutdownService)) {
        ObjRef<HostObject> obj = GetObjectModel().CreateObject(cls);
        InterfacePtr<IStartupShutdownService> svc(obj.get(), IID_ISTARTUPSHUTDOWN);
        if (!svc) continue;
        // Kept so that Shutdown reaches the same object that received Startup, with whatever state
        // it holds.
        mStartupObjects.push_back(obj);
        svc->Startup();
    }
}

// Services stop in the reverse of their start order. The workspace is saved after them, so
// settings they change while stopping are included. Does nothing unless Startup has run.
void Session::Shutdown()
{
    if (!mStarted) return;
    mStarted = false;
    for (auto it = mStartupObjects.rbegin(); it != mStartupObjects.rend(); ++it) {
        InterfacePtr<IStartupShutdownService> svc(it->get(), IID_ISTARTUPSHUTDOWN);
        if (svc) svc->Shutdown();
    }
    mStartupObjects.clear();
    if (std::string error = mWorkspaceFile.Save(GetWorkspace()); !error.empty())
        std::clog << "ternhost: " << error << std::endl;
}

void Session::Quit()
{
    // Closing an open document cannot fail.
    while (!mDocs.empty()) static_cast<void>(CloseDocument(mDocs.back().get()));
    Shutdown();
}

void Session::UnloadPlugIns()
{
    // Reverse load order: a plug-in is admitted only after the one it requires, so dependants are
    // unloaded first.
    for (auto it = mPlugIns.rbegin(); it != mPlugIns.rend(); ++it) {
        if (it->plugin) static_cast<void>(it->plugin->Unload());
        UnregisterPlugInEverywhere(it->id);
        mUnloadedLibraries.push_back(it->handle);
    }
    // Libraries stay mapped: objects and static data of a plug-in may outlive its
    // registrations (JUCE deletes some at its shut-down).
    mPlugIns.clear();
    mServices.clear();
}

// May run more than once: a second call finds no documents, no database and no plug-ins. The
// database is destroyed before the plug-ins are unregistered, so objects in it go while their
// classes are still known.
void Session::Finish()
{
    Quit();
    mStartupObjects.clear();
    if (mSessionDb) {
        mSessionDb.reset();
        mSessionUid = mWorkspaceUid = kInvalidUID;
    }
    UnloadPlugIns();
}

// Must follow UnloadPlugIns, which fills the list, and come when no plug-in object is left, since
// dlclose can unmap the code of its destructor. The session's destructor does not call it.
void Session::ClosePlugInLibraries()
{
    // Work posted by plug-ins that never ran holds their code; it goes first.
    if (!mUnloadedLibraries.empty()) mLoop.DropPosted();
    for (void* handle : mUnloadedLibraries) dlclose(handle);
    mUnloadedLibraries.clear();
}

// Creates a responder for this one signal and lets go of it afterwards, so a plug-in should not
// count on state kept in the responder object between signals. All responders get the same
// SignalMgr, one after the other.
void Session::Respond(ServiceID id, SignalMgr& mgr)
{
    for (ClassID cls : ProvidersOf(id)) {
        ObjRef<HostObject> obj = GetObjectModel().CreateObject(cls);
        InterfacePtr<IResponder> responder(obj.get(), IID_IRESPONDER);
        if (responder) responder->Respond(&mgr);
    }
}

void Session::Signal(ServiceID id, UIDRef doc, const std::filesystem::path& target)
{
    AssertMainThread();
    SignalMgr mgr(id, doc, target);
    Respond(id, mgr);
}

void Session::SignalStoriesRemoved(UIDRef doc, std::vector<UIDRef> stories)
{
    AssertMainThread();
    SignalMgr mgr(kStoriesRemovedSignal, doc, std::move(stories));
    Respond(kStoriesRemovedSignal, mgr);
}

void Session::SignalLinks(ServiceID id, Database* db, std::vector<UID> links)
{
    AssertMainThread();
    SignalMgr mgr(id, db, std::move(links));
    Respond(id, mgr);
}

std::vector<Database*> Session::Documents() const
{
    std::vector<Database*> out;
    for (const auto& d : mDocs) out.push_back(d.get());
    return out;
}

UIDRef Session::GetFrontDocument() const
{
    return mFront ? UIDRef(mFront, mFront->GetRootUID()) : UIDRef::gNull;
}

// A database that is not among the open documents, null included, leaves the front document as it
// was.
void Session::SetFrontDocument(Database* db)
{
    for (const auto& d : mDocs)
        if (d.get() == db) mFront = db;
}

// Takes ownership and brings the document to the front. Raw Database pointers stay valid when
// mDocs grows, because only the owning pointers move.
UIDRef Session::Adopt(std::unique_ptr<Database> db)
{
    mDocs.push_back(std::move(db));
    mFront = mDocs.back().get();
    return GetFrontDocument();
}

// Each call uses up a number, for new documents and for files opened as copies alike.
std::wstring Session::UntitledName() { return L"Untitled-" + std::to_wstring(++mUntitled); }

UIDRef Session::NewDocument(const DocumentSetup& setup)
{
    AssertMainThread();
    // No document exists yet, so responders get a null reference.
    Signal(kBeforeNewDocSignal, UIDRef::gNull);
    auto db = std::make_unique<Database>();
    UID root = db->NewUID(kDocBoss);
    db->SetRootUID(root);
    Document* doc = GetDocument(db.get());
    doc->SetSetup(setup);
    doc->SetName(UntitledName());
    doc->SetWorkspace(db->NewUID(kDocWorkspaceBoss));
    LayoutOps::CreateLayer(db.get(), L"Layer 1");
    // The master spread comes before the page spreads because each page is given it as its master
    // below.
    LayoutOps::CreateSpread(db.get(), -1, setup.facingPages ? 2 : 1, true);
    UID master = doc->MasterSpreads().front();
    // A page count of zero or less still gives one page.
    int32_t remaining = std::max(setup.pages, 1);
    bool first = true;
    while (remaining > 0) {
        // With facing pages the first page stands alone and the rest go in pairs: 5 pages give
        // spreads of 1, 2 and 2, and 4 pages give 1, 2 and 1. Without facing pages each spread has
        // one page.
        int32_t n = setup.facingPages && !first ? std::min(remaining, 2) : 1;
        UID s = LayoutOps::CreateSpread(db.get(), -1, n, false);
        for (UID p : db->Get<Spread>(s)->Pages()) db->Get<Page>(p)->SetMaster(master);
        remaining -= n;
        first = false;
    }
    TextModel::GetWorkspace(db.get()); // styles and swatches exist before any undo step
    db->SetModified(false);
    // Adopted before the next two signals, so responders find the document in Documents() and at
    // the front.
    UIDRef ref = Adopt(std::move(db));
    Signal(kDuringNewDocSignal, ref);
    Signal(kAfterNewDocSignal, ref);
    return ref;
}

Database* Session::FindDocumentByName(const std::wstring& name) const
{
    for (const auto& d : mDocs)
        if (const Document* doc = GetDocument(d.get()); doc && doc->GetName() == name) return d.get();
    return nullptr;
}

Database* Session::FindDocumentByFile(const std::filesystem::path& file) const
{
    std::error_code ec;
    // Compares the files themselves and not the path text, so a symbolic link or a relative path
    // finds the open document. Documents without a file are skipped, and a failed comparison
    // counts as no match.
    for (const auto& d : mDocs)
        if (!d->GetFile().empty() && std::filesystem::equivalent(d->GetFile(), file, ec) && !ec) return d.get();
    return nullptr;
}

// Returns a null reference on failure, with the reason in the global error code. An unreadable
// file fails before any signal is sent; one that cannot be deserialized fails after the
// before-open signal, so responders cannot count on an after-open signal.
UIDRef Session::OpenDocument(const std::filesystem::path& file, uint32_t flags)
{
    AssertMainThread();
    // Reuse gives way to a requested copy. A reused document is returned without signals and
    // without being brought to the front.
    if ((flags & kOpenReuse) && !(flags & kOpenCopy)) {
        if (Database* open = FindDocumentByFile(file)) {
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);
            return UIDRef(open, open->GetRootUID());
        }
    }
    DocumentFile::FileBytes bytes;
    std::wstring error;
    ErrorCode code = kSuccess;
    if (!DocumentFile::ReadFile(file, bytes, error, code)) {
        ErrorUtils::PMSetGlobalErrorCode(code, error);
        return UIDRef::gNull;
    }
    Signal(kBeforeOpenDocSignal, UIDRef::gNull, file);
    // Read-only makes NeedsSaveAs true, so a plain save cannot overwrite the file with a document
    // that lacks the skipped data.
    if (flags & kOpenSkipMissingPlugInData) flags |= kOpenReadOnly;
    std::unique_ptr<Database> db = DocumentFile::Deserialize(bytes, error, code, flags & kOpenSkipMissingPlugInData);
    if (!db) {
        ErrorUtils::PMSetGlobalErrorCode(code, error);
        return UIDRef::gNull;
    }
    if (flags & kOpenCopy) {
        // A copy gets only a source file and a new untitled name. Its own file stays empty, so its
        // first save needs a file name.
        db->SetSourceFile(file);
        GetDocument(db.get())->SetName(UntitledName());
    } else {
        db->SetFile(file);
        GetDocument(db.get())->SetName(WideFromPath(file.filename()));
    }
    db->SetModified(false);
    // Taken before Adopt moves the owning pointer away. mReadOnly identifies documents by this
    // address.
    Database* raw = db.get();
    if (flags & kOpenReadOnly) mReadOnly.push_back(raw);
    UIDRef ref = Adopt(std::move(db));
    Signal(kDuringOpenDocSignal, ref);
    Signal(kAfterOpenDocSignal, ref);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return ref;
}

bool Session::NeedsSaveAs(Database* db) const { return db && (db->GetFile().empty() || IsReadOnly(db)); }

bool Session::IsReadOnly(Database* db) const
{
    return std::find(mReadOnly.begin(), mReadOnly.end(), db) != mReadOnly.end();
}

// Writes only the bytes. The document's file, name and modified flag are left to the callers,
// which treat this differently for save, save as and copy.
ErrorCode Session::WriteFile(Database* db, const std::filesystem::path& file)
{
    std::vector<uint8_t> bytes = DocumentFile::Serialize(db);
    // Written beside the target and renamed, so a failed save never leaves half a file.
    std::filesystem::path tmp = file;
    // Appended to the full name, so "a.x" is written as "a.x.saving". Being in the same folder
    // keeps the rename within one file system.
    tmp += ".saving";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // One test covers a failed open, write or flush, because the stream keeps its error state.
        // The enclosing block closes the stream before the rename.
        if (!out.flush()) {
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            ErrorUtils::PMSetGlobalErrorCode(kFileIOError, L"The document cannot be written: " + WideFromPath(file));
            return kFileIOError;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        ErrorUtils::PMSetGlobalErrorCode(kFileIOError, L"The document cannot be written: " + WideFromPath(file));
        return kFileIOError;
    }
    return kSuccess;
}

ErrorCode Session::SaveDocument(Database* db)
{
    AssertMainThread();
    if (!db || !GetDocument(db)) return kInvalidItemError;
    if (NeedsSaveAs(db)) {
        ErrorUtils::PMSetGlobalErrorCode(kNeedsSaveAsError, L"The document needs to be saved under a file name.");
        return kNeedsSaveAsError;
    }
    UIDRef ref(db, db->GetRootUID());
    Signal(kBeforeSaveDocSignal, ref);
    // The test relies on kSuccess being zero. On failure the modified flag stays as it was and no
    // after-save signal follows.
    if (ErrorCode e = WriteFile(db, db->GetFile())) return e;
    db->SetModified(false);
    Signal(kAfterSaveDocSignal, ref);
    return kSuccess;
}

ErrorCode Session::SaveDocumentAs(Database* db, const std::filesystem::path& file)
{
    AssertMainThread();
    if (!db || !GetDocument(db) || file.empty()) return kInvalidItemError;
    UIDRef ref(db, db->GetRootUID());
    Signal(kBeforeSaveAsDocSignal, ref, file);
    {
        // The document takes the file's name before it is written.
        std::wstring oldName = GetDocument(db)->GetName();
        // The name has to be set first because the bytes are made from the document inside
        // WriteFile. If writing fails, the old name is put back.
        GetDocument(db)->SetName(WideFromPath(file.filename()));
        if (ErrorCode e = WriteFile(db, file)) {
            GetDocument(db)->SetName(oldName);
            return e;
        }
    }
    db->SetFile(file);
    db->SetSourceFile({});
    // The document now has a file of its own to write to, so later plain saves are allowed.
    std::erase(mReadOnly, db);
    db->SetModified(false);
    Signal(kAfterSaveAsDocSignal, ref, file);
    return kSuccess;
}

// The open document keeps its file, name and modified flag; only the written copy is new.
ErrorCode Session::SaveDocumentCopy(Database* db, const std::filesystem::path& file)
{
    AssertMainThread();
    if (!db || !GetDocument(db) || file.empty()) return kInvalidItemError;
    UIDRef ref(db, db->GetRootUID());
    Signal(kBeforeSaveACopyDocSignal, ref, file);
    // An opened file takes its name from the file: the copy needs no name of its own.
    if (ErrorCode e = WriteFile(db, file)) return e;
    Signal(kAfterSaveACopyDocSignal, ref, file);
    return kSuccess;
}

// For "dir/a.x" the copy is "dir/a copy.x". The name is fixed, so a second call replaces the
// earlier copy. A document without a file is refused, as there is nothing to derive the name from.
ErrorCode Session::SaveACopy(Database* db)
{
    if (!db || db->GetFile().empty()) return kInvalidItemError;
    const std::filesystem::path file = db->GetFile();
    std::filesystem::path copy = file.parent_path() / file.stem();
    copy += " copy";
    copy += file.extension();
    return SaveDocumentCopy(db, copy);
}

ErrorCode Session::CloseDocument(Database* db)
{
    AssertMainThread();
    auto it = std::find_if(mDocs.begin(), mDocs.end(), [db](const auto& d) { return d.get() == db; });
    if (it == mDocs.end()) return kInvalidItemError;
    UIDRef ref(db, db->GetRootUID());
    Signal(kBeforeCloseDocSignal, ref);
    // Observers are detached while the document is still whole, so none stays attached to an
    // object about to be destroyed.
    if (Document* doc = GetDocument(db)) doc->GetSubject()->DetachAll();
    // Ownership is moved out first, so the document list, the read-only list and the front pointer
    // no longer refer to the database when it is destroyed.
    std::unique_ptr<Database> owned = std::move(*it);
    mDocs.erase(it);
    // A stale address left here would make a later database allocated at the same place count as
    // read-only.
    std::erase(mReadOnly, db);
    if (mFront == db) mFront = mDocs.empty() ? nullptr : mDocs.back().get();
    owned.reset();
    // The database is gone by now, so the signal carries a null reference.
    Signal(kAfterCloseDocSignal, UIDRef::gNull);
    return kSuccess;
}

} // namespace host
