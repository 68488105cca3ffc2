// A plug-in for the host's tests, built twice (A and B) with different IDs, once more
// with an implementation ID that collides with A's, once asking a question at start-up, and
// in pairs where one needs the other.
#include "TestData.h"
#include "app/Session.h"
#include "ui/Alerts.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#ifndef TEST_PLUGIN_NAME
#error "TEST_PLUGIN_NAME required"
#endif

using namespace host;

namespace {
// Registers a small set of test implementations whose IDs are offsets from kBase, so builds with
// different bases can be loaded together. The host takes gPlugIn from GetPlugIn, and
// RegisterImplementations ties the classes below to new bosses and adds the data and idle-task
// interfaces to existing ones. The start-up, idle and signal code reports through Log, each line
// opening with the plug-in's name. Startup installs the idle task and Shutdown uninstalls it, both
// finding it on the session object.
constexpr uint32_t kBase = TEST_PLUGIN_BASE;

// Every test plug-in shares these interface IDs.
constexpr InterfaceID IID_ITESTDATA{hosttest::kTestDataIID};
constexpr InterfaceID IID_ITESTIDLE{0xA0102};

// Opens the file in append mode and closes it on each call, so lines from several plug-ins stand
// in call order and earlier ones remain if the process is killed. Without the variable nothing is
// written.
void Log(const std::string& line)
{
    if (const char* f = std::getenv("TERN_HOST_TEST_LOG")) std::ofstream(f, std::ios::app) << line << "\n";
}

using hosttest::ITestData;

// Persistent data added to documents, pages, page items and the session workspace.
class TestData : public CPMUnknown<ITestData> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t Get() const override { return mValue; }
    void Set(int32_t v) override
    {
        // Has to come before the assignment, while mValue still holds the old value.
        PreDirty();
        mValue = v;
    }
    static void ReadWrite(IPMUnknown* p, HostStream& s, ImplementationID)
    {
        // Steps down through ITestData, the same path Entry's creator took upwards.
        auto* self = static_cast<TestData*>(static_cast<ITestData*>(p));
        // Reading sets the whole state (undo restores through here too).
        if (s.IsReading()) {
            // With 7 held and an empty stream, the result is 0, not a leftover 7.
            self->mValue = 0;
            if (s.Remaining() == 0) return;
        }
        s.XferInt(self->mValue);
    }
    int32_t mValue = 0;
};

class Provider : public CPMUnknown<IK2ServiceProvider> {
public:
    using CPMUnknown::CPMUnknown;
    std::vector<ServiceID> GetServiceIDs() const override { return {kStartupShutdownService}; }
};

class StartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override
    {
        Log(std::string(TEST_PLUGIN_NAME) + ":startup");
#ifdef TEST_PLUGIN_ASKS
        Alert question;
        question.icon = AlertIcon::kQuestion;
        question.title = L"Test";
        question.message = L"Go on?";
        question.buttons = {L"Yes", L"No"};
        // ModalAlert returns before this line is logged and before the idle task is installed, so
        // the order is startup, answer, then idle.
        Log(std::string(TEST_PLUGIN_NAME) + ":answer:" + std::to_string(ModalAlert(question)));
#endif
        // The base is added so that each plug-in finds its own task: 0xA0102 + 0xA000 gives
        // 0xAA102.
        InterfacePtr<IIdleTask> task(Session::Get()->GetSessionObject(), InterfaceID(IID_ITESTIDLE.value + kBase));
        if (task) task->InstallTask(0);
    }
    void Shutdown() override
    {
        InterfacePtr<IIdleTask> task(Session::Get()->GetSessionObject(), InterfaceID(IID_ITESTIDLE.value + kBase));
        if (task) task->UninstallTask();
        Log(std::string(TEST_PLUGIN_NAME) + ":shutdown");
    }
};

class IdleTask : public CPMUnknown<IIdleTask> {
public:
    using CPMUnknown::CPMUnknown;
    uint32_t RunTask(uint32_t) override
    {
        // Only the first two runs are logged, however long the session lasts.
        if (++mRuns <= 2) Log(std::string(TEST_PLUGIN_NAME) + ":idle");
        // A main thread that never comes back to its loop, for the shut-down watchdog.
        if (mRuns == 2 && std::getenv("TERN_HOST_TEST_BUSY")) {
            Log(std::string(TEST_PLUGIN_NAME) + ":busy");
            // pause() returns once a signal handler has run, so the loop puts the thread back to
            // sleep.
            for (;;) ::pause();
        }
        return 1000;
    }
    std::string TaskName() const override { return TEST_PLUGIN_NAME; }
    int mRuns = 0;
};

class DocProvider : public CPMUnknown<IK2ServiceProvider> {
public:
    using CPMUnknown::CPMUnknown;
    std::vector<ServiceID> GetServiceIDs() const override
    {
        return {kAfterNewDocSignal, kAfterOpenDocSignal, kBeforeSaveDocSignal, kAfterSaveDocSignal,
                kAfterSaveAsDocSignal, kBeforeCloseDocSignal, kAfterCloseDocSignal};
    }
};

class DocResponder : public CPMUnknown<IResponder> {
public:
    using CPMUnknown::CPMUnknown;
    void Respond(SignalMgr* s) override
    {
        char buf[64];
        // The last field is 1 when the signal carries a document, otherwise 0. Output past 63
        // characters is cut off.
        std::snprintf(buf, sizeof buf, "%s:signal:0x%X:%d", TEST_PLUGIN_NAME, s->GetServiceID().value,
                      s->GetDocument().IsNull() ? 0 : 1);
        Log(buf);
    }
};

template <class T, class I>
ImplementationEntry Entry(uint32_t id, ReadWriteFn rw = nullptr)
{
    return {ImplementationID(id),
            [](HostObject* boss) -> IPMUnknown* { return static_cast<I*>(new T(boss)); },
            [](IPMUnknown* p) { delete static_cast<T*>(static_cast<I*>(p)); },
            []() -> int32_t { return sizeof(T); },
            rw,
            PluginID()};
}

class TestPlugIn : public IPlugIn {
public:
    bool Load(Session* s) override
    {
        // The file is looked up by mId, so SetPluginID must have run before Load.
        Log(std::string(TEST_PLUGIN_NAME) + ":load:" + s->GetPlugInFile(mId).filename().string());
        return true;
    }
    bool Unload() override { return true; }
    PluginID GetPluginID() const override { return mId; }
    void SetPluginID(PluginID id) override { mId = id; }
    // The ID fixed at build time, whereas GetPluginID returns whatever the host assigned.
    PluginID DeclaredPluginID() const override { return PluginID(kBase); }
#ifdef TEST_PLUGIN_NEEDS
    PluginID RequiredPlugInID() const override { return PluginID(TEST_PLUGIN_NEEDS); }
#endif
    void RegisterImplementations(PlugInRegistrar& r) override
    {
        r.RegisterImplementation(Entry<TestData, ITestData>(kBase + 1, &TestData::ReadWrite));
        r.RegisterImplementation(Entry<Provider, IK2ServiceProvider>(kBase + 2));
        r.RegisterImplementation(Entry<StartupShutdown, IStartupShutdownService>(kBase + 3));
        r.RegisterImplementation(Entry<IdleTask, IIdleTask>(kBase + 4));
        r.RegisterImplementation(Entry<DocProvider, IK2ServiceProvider>(kBase + 5));
        r.RegisterImplementation(Entry<DocResponder, IResponder>(kBase + 6));
#ifdef TEST_PLUGIN_DUPLICATE
        // Collides with an implementation of plug-in A.
        r.RegisterImplementation(Entry<TestData, ITestData>(0xA000 + 1, &TestData::ReadWrite));
#endif
        // The provider names the service and the second interface on the same boss carries it out;
        // the boss below pairs signals and responder likewise.
        r.RegisterClass({ClassID(kBase + 0x10), ClassID(),
                         {{IID_IK2SERVICEPROVIDER, ImplementationID(kBase + 2)},
                          {IID_ISTARTUPSHUTDOWN, ImplementationID(kBase + 3)}}});
        r.RegisterClass({ClassID(kBase + 0x11), ClassID(),
                         {{IID_IK2SERVICEPROVIDER, ImplementationID(kBase + 5)},
                          {IID_IRESPONDER, ImplementationID(kBase + 6)}}});
        // Shifted by the base, so two plug-ins can each add their data to the same boss under
        // different interface IDs.
        InterfaceID data(IID_ITESTDATA.value + kBase);
        r.RegisterAddIn({kDocBoss, {{data, ImplementationID(kBase + 1)}}});
        r.RegisterAddIn({kPageBoss, {{data, ImplementationID(kBase + 1)}}});
        r.RegisterAddIn({kPageItemBoss, {{data, ImplementationID(kBase + 1)}}});
        r.RegisterAddIn({kWorkspaceBoss, {{data, ImplementationID(kBase + 1)}}});
        r.RegisterAddIn({kDocWorkspaceBoss, {{data, ImplementationID(kBase + 1)}}});
        r.RegisterAddIn({kSessionBoss, {{InterfaceID(IID_ITESTIDLE.value + kBase), ImplementationID(kBase + 4)}}});
    }

private:
    PluginID mId;
};

TestPlugIn gPlugIn;
} // namespace

// C linkage keeps the symbol name unmangled for lookup by name. The object is static, so callers
// must not delete it.
extern "C" __attribute__((visibility("default"))) IPlugIn* GetPlugIn() { return &gPlugIn; }
