// The session preferences, the preference commands, and the preferences across a
// restart of ternhost.
#include "COvLxPreferences.h"
#include "document/IOvLxPreferences.h"
#include "TempHome.h"
#include "TernIDs.h"

#include "app/Session.h"
#include "model/Change.h"

#include "TernCoreInProcess.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>

namespace prefstest {

using AnnotRgba = std::array<double, 4>;
// Gathers the four out-parameters into an array, so a test can compare a whole colour with one ==.
AnnotRgba LineColor(const IOvLxPreferences& p)
{
    AnnotRgba c{};
    p.GetAnnotLineColor(c[0], c[1], c[2], c[3]);
    return c;
}

// What an observer of the workspace's preference protocol heard.
struct Heard {
    host::ClassID change;
    host::InterfaceID protocol;
    // Kept only to compare addresses with the command; it is not dereferenced.
    void* changedBy;
};
// Stores each notification in order, so a test can check how many came as well as what they said.
class PrefsObserver : public host::CObserver {
public:
    using CObserver::CObserver;
    void Update(host::ClassID change, host::Subject*, host::InterfaceID protocol, void* changedBy) override
    {
        heard.push_back({change, protocol, changedBy});
    }
    std::vector<Heard> heard;
};
// Ids used by this test alone; they must not match any id registered by the code under test.
constexpr host::ImplementationID kPrefsObserverImpl{0xF0B01};
constexpr host::ClassID kPrefsObserverBoss{0xF0B10};

host::ObjRef<host::HostObject> NewObserverBoss()
{
    // The object model is shared by the whole process while this function runs once per command
    // case, so the static makes sure the registration happens a single time.
    static const bool registered = [] {
        auto& om = host::GetObjectModel();
        // Registration returns an error text, empty on success. The create and delete functions
        // must cast through IObserver in opposite directions, because the object is handed over as
        // an IPMUnknown.
        EXPECT_EQ(om.RegisterImplementation(
                      {kPrefsObserverImpl,
                       [](host::HostObject* b) -> host::IPMUnknown* { return static_cast<host::IObserver*>(new PrefsObserver(b)); },
                       [](host::IPMUnknown* p) { delete static_cast<PrefsObserver*>(static_cast<host::IObserver*>(p)); },
                       nullptr, nullptr, host::PluginID()}),
                  "");
        EXPECT_EQ(om.RegisterClass({kPrefsObserverBoss, host::ClassID(), {{host::IID_IOBSERVER, kPrefsObserverImpl}}}), "");
        return true;
    }();
    (void)registered;
    return host::GetObjectModel().CreateObject(kPrefsObserverBoss);
}

// Picks the bytes written by the preferences implementation out of everything the object persists.
// The result is empty if the object has no such state.
std::vector<uint8_t> StreamOf(host::HostObject* obj)
{
    for (auto& [id, bytes] : obj->PersistentStates())
        if (id == tern::kOvLxPreferencesImpl) return bytes;
    return {};
}

} // namespace prefstest

using namespace prefstest;

// A stream that ends early loads the rest with the defaults; a full one reads back as written.
TEST(CorePreferences, StreamReadsBackAndEndsEarlyWithDefaults)
{
    terntest::RegisterTernCoreInProcess();
    host::Session session;
    // This is the interface on the session's workspace, so reading a stream into the workspace
    // changes what it returns.
    auto prefs = QuerySessionPreferences();
    ASSERT_TRUE(prefs);
    // Only the first field: tag marks shown.
    session.GetWorkspace()->ReadPersistentState(tern::kOvLxPreferencesImpl, {1, 0});
    double r, g, b, a;
    EXPECT_TRUE(prefs->GetShowTagMarks());
    // A flag takes two bytes, so the stream {1, 0} holds exactly one field. Every getter from here
    // on shows a default.
    EXPECT_FALSE(prefs->GetContinueTagging() || prefs->GetShowUntagged() || prefs->GetShowRedPage() ||
                 prefs->GetFlag6() || prefs->GetFlag7() || prefs->GetShowInsertionPoints() ||
                 prefs->GetShowAutotagLayer() || prefs->IsRegionHorizontal());
    // The defaults are not all zero or false: this flag is on, the sizes are 1 and 12, and the
    // colours have their own values.
    EXPECT_TRUE(prefs->GetShowAnnotLayer());
    EXPECT_EQ(prefs->GetAnnotLineWidth(), 1.0);
    EXPECT_EQ(prefs->GetAnnotTextSize(), 12.0);
    EXPECT_EQ(LineColor(*prefs.get()), (AnnotRgba{0, 0, 0, 1}));
    prefs->GetAnnotBackgroundColor(r, g, b, a);
    EXPECT_EQ((AnnotRgba{r, g, b, a}), (AnnotRgba{1, 1, 1, 1}));
    prefs->GetAnnotTextColor(r, g, b, a);
    EXPECT_EQ((AnnotRgba{r, g, b, a}), (AnnotRgba{0, 0, 0, 1}));
    EXPECT_EQ(prefs->GetRegionCellCount(), 1);
    prefs->GetRegionColor(r, g, b, a);
    EXPECT_EQ((AnnotRgba{r, g, b, a}), (AnnotRgba{0, 1, 0, 0.12}));
    EXPECT_EQ(prefs->GetRegionOrder(), 1);

    // Every field changed, written, and read by a second workspace.
    prefs->SetContinueTagging(true);
    prefs->SetShowAnnotLayer(false);
    prefs->SetFlag7(true);
    prefs->SetAnnotLineWidth(2.5);
    prefs->SetAnnotTextSize(9);
    prefs->SetAnnotLineColor(0.1, 0.2, 0.3, 0.4);
    prefs->SetAnnotTextColor(0.5, 0.6, 0.7, 0.8);
    prefs->SetShowAutotagLayer(true);
    prefs->SetRegionHorizontal(true);
    prefs->SetRegionCellCount(3);
    prefs->SetRegionColor(0.9, 0.8, 0.7, 0.6);
    prefs->SetRegionOrder(-2);
    const std::vector<uint8_t> bytes = StreamOf(session.GetWorkspace());
    // 14 + 16 + 64 + 2 + 32 + 4 + 4 + 32 + 4 = 172 bytes. A field added to the stream has to be
    // added to this sum.
    ASSERT_EQ(bytes.size(), 7u * 2 + 2 * 8 + 2 * 32 + 2 + 32 + 2 * 2 + 4 + 32 + 4);
    // The text size comes before the line width.
    host::HostStream in(bytes);
    // Skips the seven leading flags of two bytes each. Line width is 2.5 and text size 9, so the
    // double found here tells which was written first.
    in.Seek(14);
    double first = 0;
    in.XferDouble(first);
    EXPECT_EQ(first, 9.0);

    host::ObjRef<host::HostObject> other = host::GetObjectModel().CreateObject(host::kWorkspaceBoss);
    other->ReadPersistentState(tern::kOvLxPreferencesImpl, bytes);
    // Writing the second workspace again must give the same bytes, which checks the order of
    // reading against the order of writing for the whole stream.
    EXPECT_EQ(StreamOf(other.get()), bytes);
    host::InterfacePtr<IOvLxPreferences> copy(host::QueryAs<IOvLxPreferences>(other.get()));
    EXPECT_EQ(copy->GetRegionOrder(), -2);
    EXPECT_EQ(LineColor(*copy.get()), (AnnotRgba{0.1, 0.2, 0.3, 0.4}));

    // Ending after the seven flags and the text size: the line width and the rest default.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 22);
    // This workspace still holds the full set of values, so the cut stream (14 bytes of flags plus
    // 8 of text size, 22 in all) must actively reset the rest, not just leave it alone.
    other->ReadPersistentState(tern::kOvLxPreferencesImpl, cut);
    EXPECT_EQ(copy->GetAnnotTextSize(), 9.0);
    // The default is true, so false here must have come from the stream: this flag is among the
    // first seven.
    EXPECT_FALSE(copy->GetShowAnnotLayer());
    // Was 2.5 after the full read; the missing field puts it back to 1.
    EXPECT_EQ(copy->GetAnnotLineWidth(), 1.0);
    EXPECT_EQ(copy->GetRegionOrder(), 1);
    EXPECT_FALSE(copy->GetShowAutotagLayer());
}

// A setter changes (and marks the preferences changed) only for a different value.
TEST(CorePreferences, SettersChangeOnlyDifferentValues)
{
    terntest::RegisterTernCoreInProcess();
    host::Session session;
    host::Database* db = session.GetSessionDatabase();
    auto prefs = QuerySessionPreferences();
    ASSERT_TRUE(prefs);
    // `changes` says whether the setter should count the value as different from the default.
    struct Case {
        const char* name;
        std::function<void(IOvLxPreferences&)> set;
        bool changes;
    };
    // The first two cases enclose the tolerance for doubles: a difference of 1e-9 counts as equal,
    // one of 2e-8 as a change. The colour case with alpha 0.5 also moves red by 1e-9, which alone
    // would not count.
    const Case cases[] = {
        {"line width by 1e-9", [](IOvLxPreferences& p) { p.SetAnnotLineWidth(1.000000001); }, false},
        {"line width by 2e-8", [](IOvLxPreferences& p) { p.SetAnnotLineWidth(1.00000002); }, true},
        {"same flag", [](IOvLxPreferences& p) { p.SetShowAnnotLayer(true); }, false},
        {"other flag", [](IOvLxPreferences& p) { p.SetShowRedPage(true); }, true},
        {"same colour", [](IOvLxPreferences& p) { p.SetAnnotLineColor(0, 0, 0, 1); }, false},
        {"alpha only", [](IOvLxPreferences& p) { p.SetAnnotLineColor(1e-9, 0, 0, 0.5); }, true},
        {"same count", [](IOvLxPreferences& p) { p.SetRegionCellCount(1); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::HostObject* workspace = session.GetWorkspace();
        // All cases share one session, so each begins by undoing the previous one. Two zero bytes
        // switch the first flag off and leave the rest to the defaults.
        workspace->ReadPersistentState(tern::kOvLxPreferencesImpl, {0, 0}); // the defaults
        const std::vector<uint8_t> before = StreamOf(workspace);
        // Cleared after the reset and right before the setter, so that a set flag can only come
        // from the setter.
        db->SetModified(false);
        c.set(*prefs.get());
        // The modified flag and the saved bytes must agree: a real change that left the database
        // unmarked might not be saved, and a mark without a change would be false.
        EXPECT_EQ(db->IsModified(), c.changes);
        EXPECT_EQ(StreamOf(workspace) != before, c.changes);
    }
    // A colour that differs in alpha alone takes all four components.
    prefs->SetAnnotLineColor(1e-9, 0, 0, 0.5);
    // Red is stored as 1e-9 although that is within the tolerance: the comparison decides for the
    // colour as a whole, and then all components are written.
    EXPECT_EQ(LineColor(*prefs.get()), (AnnotRgba{1e-9, 0, 0, 0.5}));
}

// Each command sets its value in the session preferences, reports the change with its
// class on protocol 580, and is undone and redone by the host.
TEST(CorePreferences, CommandsSetNotifyAndUndo)
{
    terntest::RegisterTernCoreInProcess();
    using Set = std::function<void(IOvLxPreferences&)>;
    using Check = std::function<bool(const IOvLxPreferences&)>;
    // `set` fills the command's own data, while `changed` is asked of the session preferences. It
    // must be false for the defaults and true once the command has run.
    struct Case {
        host::ClassID boss;
        const char* name;
        Set set;
        Check changed;
    };
    // Each `set` picks a value that differs from the default; that is why the annotation layer is
    // switched off while the other flags are switched on.
    const Case cases[] = {
        {tern::kOvLxSetTagHilitedCmdBoss, "0xc1a00kOvLxSetTagHilitedSequenceStringKey",
         [](IOvLxPreferences& p) { p.SetShowTagMarks(true); }, [](const IOvLxPreferences& p) { return p.GetShowTagMarks(); }},
        {tern::kOvLxSetContinueTagCmdBoss, "0xc1a00kOvLxContinueTagSequenceStringKey",
         [](IOvLxPreferences& p) { p.SetContinueTagging(true); },
         [](const IOvLxPreferences& p) { return p.GetContinueTagging(); }},
        {tern::kOvLxSetShowUntaggedTextCmdBoss, "0xc1a00kOvLxShowUntaggedTextSequenceStringKey",
         [](IOvLxPreferences& p) { p.SetShowUntagged(true); }, [](const IOvLxPreferences& p) { return p.GetShowUntagged(); }},
        {tern::kOvLxSetShowRedPageCmdBoss, "0x186200kOvLxShowRedPageSequenceStringKey",
         [](IOvLxPreferences& p) { p.SetShowRedPage(true); }, [](const IOvLxPreferences& p) { return p.GetShowRedPage(); }},
        {tern::kOvLxSetShowAnnotLayerCmdBoss, "0x186200kOvLxShowAnnotLayerKey",
         [](IOvLxPreferences& p) { p.SetShowAnnotLayer(false); },
         [](const IOvLxPreferences& p) { return !p.GetShowAnnotLayer(); }},
        {tern::kOvLxSetShowInsertionPointsCmdBoss, "0x186200kOvLxShowInsertionPointsSequenceStringKey",
         [](IOvLxPreferences& p) { p.SetShowInsertionPoints(true); },
         [](const IOvLxPreferences& p) { return p.GetShowInsertionPoints(); }},
        {tern::kOvLxSetShowAutotagLayerCmdBoss, "0x186200kOvLxShowAutotagLayerKey",
         [](IOvLxPreferences& p) { p.SetShowAutotagLayer(true); },
         [](const IOvLxPreferences& p) { return p.GetShowAutotagLayer() && p.GetShowAnnotLayer(); }},
        {tern::kOvLxSetAnnotDefaultValuesCmdBoss, "0x186200kOvLxAnnotDefaultValuesKey",
         [](IOvLxPreferences& p) {
             p.SetAnnotLineWidth(3);
             p.SetAnnotTextSize(7);
             p.SetAnnotLineColor(1, 0, 0, 1);
             p.SetAnnotBackgroundColor(0, 1, 0, 1);
             p.SetAnnotTextColor(0, 0, 1, 1);
             p.SetShowRedPage(true); // not a value this command copies
         },
         [](const IOvLxPreferences& p) {
             // Expects the five values set above but red page still off: it was set in the
             // command's data, and must not reach the session through this command.
             double r, g, b, a, r2, g2, b2, a2;
             p.GetAnnotBackgroundColor(r, g, b, a);
             p.GetAnnotTextColor(r2, g2, b2, a2);
             return p.GetAnnotLineWidth() == 3 && p.GetAnnotTextSize() == 7 && LineColor(p) == AnnotRgba{1, 0, 0, 1} &&
                    AnnotRgba{r, g, b, a} == AnnotRgba{0, 1, 0, 1} && AnnotRgba{r2, g2, b2, a2} == AnnotRgba{0, 0, 1, 1} &&
                    !p.GetShowRedPage();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session per case gives default preferences and an empty undo history, which the
        // checks for one notice and one undo step depend on.
        host::Session session;
        host::Database* db = session.GetSessionDatabase();
        auto prefs = QuerySessionPreferences();
        ASSERT_TRUE(prefs);
        host::ObjRef<host::HostObject> observerBoss = NewObserverBoss();
        host::InterfacePtr<host::IObserver> observer(observerBoss.get(), host::IID_IOBSERVER);
        host::Subject* subject = session.GetWorkspace()->GetSubject();
        ASSERT_NE(subject, nullptr);
        // The observer has to be detached below with the same protocol and the same last id.
        subject->AttachObserver(observer.get(), kOvLxPreferencesProtocol, host::InterfaceID(0xF0B02));

        host::InterfacePtr<host::ICommand> cmd = host::CmdUtils::CreateCommand(c.boss);
        ASSERT_TRUE(cmd);
        // The command carries its parameters in a preferences interface on its own boss, separate
        // from the one on the workspace.
        host::InterfacePtr<IOvLxPreferences> data(host::QueryAs<IOvLxPreferences>(cmd->GetBoss()));
        ASSERT_TRUE(data);
        c.set(*data.get());
        // Filling in the command must not touch the session; only processing it does.
        EXPECT_FALSE(c.changed(*prefs.get()));
        ASSERT_EQ(host::CmdUtils::ProcessCommand(cmd.get()), host::kSuccess);
        EXPECT_EQ(cmd->CreateName(), c.name);
        EXPECT_TRUE(c.changed(*prefs.get()));
        // The downcast holds because NewObserverBoss registered PrefsObserver as the
        // implementation behind this interface.
        const auto& heard = static_cast<PrefsObserver*>(observer.get())->heard;
        // Checked before Undo and Redo, so anything those announce is not counted.
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].change, c.boss);
        EXPECT_EQ(heard[0].protocol, host::InterfaceID(580));
        // The sender is the command's ICommand pointer. It is compared as void*, so a pointer to
        // another interface of the same command might not match.
        EXPECT_EQ(heard[0].changedBy, static_cast<void*>(cmd.get()));

        // The whole command is one step, also the one that sets five values, so a single Undo
        // takes it back.
        ASSERT_EQ(db->CountUndoSteps(), 1);
        ASSERT_EQ(db->Undo(), host::kSuccess);
        EXPECT_FALSE(c.changed(*prefs.get()));
        ASSERT_EQ(db->Redo(), host::kSuccess);
        EXPECT_TRUE(c.changed(*prefs.get()));
        // The observer's object is released before the session at the end of the loop body, so the
        // subject must not keep it attached.
        subject->DetachObserver(observer.get(), kOvLxPreferencesProtocol, host::InterfaceID(0xF0B02));
    }
}

// Values set in one session survive a run of ternhost with TernCore, which reads them at
// start and saves them at shut-down.
TEST(CorePreferences, ValuesSurviveATernhostRestart)
{
    terntest::RegisterTernCoreInProcess();
    // Has to exist before the session starts and outlive the ternhost run, since both keep their
    // workspace file in this folder.
    terntest::TempHome home;
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // anything reads them.
    std::ofstream((home.Path() / "TernClient.cfg").string()) << "[HOST]\nLocalPort2=1\n";
    const std::filesystem::path file = std::filesystem::path(home.Path().string()) / "ternhost-workspace.dat";
    {
        // The inner block ends this session before the file is checked and before ternhost opens
        // it; two sessions never hold the file at once.
        host::Session session;
        session.Startup();
        host::InterfacePtr<host::ICommand> cmd = host::CmdUtils::CreateCommand(tern::kOvLxSetAnnotDefaultValuesCmdBoss);
        ASSERT_TRUE(cmd);
        host::InterfacePtr<IOvLxPreferences> data(host::QueryAs<IOvLxPreferences>(cmd->GetBoss()));
        data->SetAnnotLineWidth(2.25);
        data->SetAnnotLineColor(0.25, 0.5, 0.75, 1);
        // Line width and colour arrive through a command, the region order through a direct setter
        // on the next line; both ways must reach the file.
        ASSERT_EQ(host::CmdUtils::ProcessCommand(cmd.get()), host::kSuccess);
        QuerySessionPreferences()->SetRegionOrder(9);
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    // Taken between the two runs, so that a different time later shows that ternhost wrote the
    // file itself.
    const auto written = std::filesystem::last_write_time(file);

    // Starts as a failure value, so a run that never sets it does not pass as success.
    int status = -1;
    // 2>&1 adds the error output to the captured text, so the searches below see messages from
    // both streams.
    std::string out = terntest::RunCapture(std::string(TERN_BINARY_DIR) + "/bin/ternhost --plugins " + TERN_BINARY_DIR +
                                               "/plugins --for 0.2 2>&1",
                                           &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("loaded TernCore.so"), std::string::npos) << out;
    EXPECT_EQ(out.find("ignored"), std::string::npos) << out;
    EXPECT_NE(std::filesystem::last_write_time(file), written); // ternhost saved it again

    host::Session session;
    // Startup loads the file as ternhost left it, so these values have been through two saves and
    // two loads.
    session.Startup();
    auto prefs = QuerySessionPreferences();
    EXPECT_EQ(prefs->GetAnnotLineWidth(), 2.25);
    EXPECT_EQ(LineColor(*prefs.get()), (AnnotRgba{0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(prefs->GetRegionOrder(), 9);
    // This flag was never set, so its default must come through the round trip as well.
    EXPECT_TRUE(prefs->GetShowAnnotLayer());
}
