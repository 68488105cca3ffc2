// The session workspace: its persistent add-ins in the profile folder's workspace file,
// undo of changes made by commands, and the attribute reports of plug-in text attributes.
#include "app/Session.h"
#include "model/AttrReport.h"
#include "model/Story.h"
#include "model/TextCmds.h"

#include "TempHome.h"
#include "plugin/TestData.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace host;
namespace fs = std::filesystem;

namespace wstest {

// Runs sessions against a temporary profile folder and checks how two persistent integers on the
// workspace object behave across shut-down, start, damaged files and undo. The value class is
// registered in the process-wide object model first, and sessions created afterwards expose it on
// their workspace by interface ID. The file helpers build a workspace file byte by byte, so a test
// can compare the host's output with it or feed the host broken input. The last part puts the same
// value class on text attributes and checks which adornments are reported for a character index.
constexpr InterfaceID IID_WS_A{0xF0A01}, IID_WS_B{0xF0A02};
constexpr ImplementationID kWsAImpl{0xF0A11}, kWsBImpl{0xF0A12};

// A persistent int32 on the workspace.
class WsData : public CPMUnknown<hosttest::ITestData> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t Get() const override { return mValue; }
    void Set(int32_t v) override
    {
        // Announces the change while mValue still holds the old value, which is what undo has to
        // bring back; assigning first would leave no old state to record.
        PreDirty();
        mValue = v;
    }
    // The stream decides whether this reads or writes, so the saved and loaded layouts cannot
    // drift apart. The pointer goes back through ITestData because the creator below made its
    // IPMUnknown from that base.
    static void ReadWrite(IPMUnknown* p, HostStream& s, ImplementationID)
    {
        s.XferInt(static_cast<WsData*>(static_cast<hosttest::ITestData*>(p))->mValue);
    }

private:
    // The tests take 0 to mean that nothing was read from the file, so stored test values must
    // differ from it.
    int32_t mValue = 0;
};

// The object model outlives a single test, so the flag makes repeated calls from several tests
// harmless.
void Register()
{
    static bool done = false;
    if (done) return;
    done = true;
    // Both IDs create the same class, which gives the workspace two independent values with
    // separate records in the file. Registration returns an error text, and an empty one means
    // success.
    for (ImplementationID id : {kWsAImpl, kWsBImpl})
        EXPECT_EQ(GetObjectModel().RegisterImplementation(
                      {id, [](HostObject* b) -> IPMUnknown* { return static_cast<hosttest::ITestData*>(new WsData(b)); },
                       [](IPMUnknown* p) { delete static_cast<WsData*>(static_cast<hosttest::ITestData*>(p)); },
                       nullptr, &WsData::ReadWrite, PluginID()}),
                  "");
    EXPECT_EQ(GetObjectModel().RegisterAddIn({kWorkspaceBoss, {{IID_WS_A, kWsAImpl}, {IID_WS_B, kWsBImpl}}}), "");
}

// The interface pointer is used unchecked, so Register must have run before the session was
// created.
int32_t Value(Session& s, InterfaceID iid) { return InterfacePtr<hosttest::ITestData>(s.GetWorkspace(), iid)->Get(); }
void SetValue(Session& s, InterfaceID iid, int32_t v) { InterfacePtr<hosttest::ITestData>(s.GetWorkspace(), iid)->Set(v); }

// A file that cannot be opened yields an empty vector, so a comparison with expected bytes fails
// instead of throwing.
std::vector<uint8_t> ReadFile(const fs::path& f)
{
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteFile(const fs::path& f, const std::vector<uint8_t>& b)
{
    std::ofstream(f, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
// Mixes in each byte from index `from` to the end by xor and then multiplication, wrapping at 64
// bits. The result has to equal the host's own hash, or the well-formed files built here would be
// rejected as damaged.
uint64_t Fnv(const std::vector<uint8_t>& b, size_t from)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = from; i < b.size(); ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}
// A file as the host writes it, around the given payload.
std::vector<uint8_t> FileOf(const std::vector<uint8_t>& payload, uint32_t version = WorkspaceFile::kFormatVersion)
{
    // The order is the eight magic bytes, version, payload length, payload hash, payload. Length
    // and hash are computed from whatever payload is given, so a nonsensical payload still gets
    // past those two checks and reaches the parser.
    HostStream s;
    s.Write("THWSPACE", 8);
    uint64_t length = payload.size(), hash = Fnv(payload, 0);
    s.XferInt(version);
    s.XferInt(length);
    s.XferInt(hash);
    s.Write(payload.data(), payload.size());
    return s.TakeBuffer();
}
// Writes a count, then an ID and length-prefixed bytes per state, in the order given. For kWsAImpl
// holding 5 that is 01 00 00 00, 11 0A 0F 00, 04 00 00 00, 05 00 00 00.
std::vector<uint8_t> PayloadOf(const std::vector<std::pair<ImplementationID, std::vector<uint8_t>>>& states)
{
    HostStream s;
    uint32_t n = static_cast<uint32_t>(states.size());
    s.XferInt(n);
    // Works on copies because the stream's transfer functions need variables they could also fill
    // in, and `states` is const.
    for (auto [id, bytes] : states) {
        s.XferID(id);
        s.XferBytes(bytes);
    }
    return s.TakeBuffer();
}
// Low byte first, matching what XferInt writes: 0x01020304 becomes 04 03 02 01.
std::vector<uint8_t> Int32(int32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

} // namespace wstest

using namespace wstest;

TEST(SessionWorkspace, AddInsAreSavedAtShutdownAndReadAtStart)
{
    Register();
    terntest::TempHome home;
    const fs::path file = fs::path(home.Path().string()) / "ternhost-workspace.dat";
    {
        // The inner block matters: the file is written when the session is destroyed at its end,
        // so the check for the file has to stand after it.
        Session session;
        session.Startup();
        SetValue(session, IID_WS_A, 41);
        EXPECT_FALSE(fs::exists(file)); // written at shut-down
    }
    ASSERT_TRUE(fs::exists(file));
    {
        Session session;
        EXPECT_EQ(Value(session, IID_WS_A), 0); // read at start
        session.Startup();
        EXPECT_EQ(Value(session, IID_WS_A), 41);
        EXPECT_EQ(Value(session, IID_WS_B), 0);
    }
    // The states of implementations that are not registered are kept for later runs.
    WriteFile(file, FileOf(PayloadOf({{kWsAImpl, Int32(5)}, {ImplementationID(0xF0AFF), {1, 2, 3}}})));
    {
        Session session;
        session.Startup();
        EXPECT_EQ(Value(session, IID_WS_A), 5);
        SetValue(session, IID_WS_A, 6);
    }
    // Compares whole files, so order counts as well as content: A's new value comes first and the
    // unregistered state follows with its three bytes untouched. B was neither stored nor set in
    // this run and gets no record.
    EXPECT_EQ(ReadFile(file), FileOf(PayloadOf({{kWsAImpl, Int32(6)}, {ImplementationID(0xF0AFF), {1, 2, 3}}})));
}

TEST(SessionWorkspace, DamagedOrNewerFileIsIgnoredWhole)
{
    Register();
    terntest::TempHome home;
    const fs::path file = fs::path(home.Path().string()) / "ternhost-workspace.dat";
    const std::vector<uint8_t> good = FileOf(PayloadOf({{kWsAImpl, Int32(7)}, {kWsBImpl, Int32(8)}}));
    std::vector<uint8_t> flipped = good;
    // The last payload byte is the high byte of B's 8. Without the hash check B would load as
    // 16777224, so a wrong value would go unnoticed.
    flipped.back() ^= 1;
    // The header still promises the full payload length, one byte more than the file now holds.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* why;
    };
    // The first three cases fail on the file's frame, the fourth on its version, and the last two
    // have a correct length and hash but a payload that cannot be parsed. The final one announces
    // one state for kWsAImpl with a length of 0x7FFFFFFF and no bytes after it, so the length must
    // be checked against what is left.
    const Case cases[] = {
        {"flipped byte", flipped, "damaged"},
        {"truncated", truncated, "damaged"},
        {"not a workspace file", {'h', 'e', 'l', 'l', 'o'}, "damaged"},
        {"newer format", FileOf(PayloadOf({{kWsAImpl, Int32(7)}}), WorkspaceFile::kFormatVersion + 1), "newer version"},
        // Sound as a file, but B's state is too short: A is not taken either.
        {"unreadable state", FileOf(PayloadOf({{kWsAImpl, Int32(7)}, {kWsBImpl, {1, 2}}})), "damaged"},
        {"state longer than the file", FileOf({1, 0, 0, 0, 0x11, 0x0A, 0x0F, 0, 0xFF, 0xFF, 0xFF, 0x7F}), "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(file, c.bytes);
        // A new session per case starts with both values at 0, so any other value afterwards must
        // have come from the rejected file.
        Session session;
        testing::internal::CaptureStderr();
        session.Startup();
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Value(session, IID_WS_A), 0);
        EXPECT_EQ(Value(session, IID_WS_B), 0);
        EXPECT_NE(log.find("ternhost-workspace.dat ignored: "), std::string::npos) << log;
        EXPECT_NE(log.find(c.why), std::string::npos) << log;
        // One newline means one log line per rejected file, however many states it holds.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
    // The counterpart to the cases: the unaltered bytes load, which shows that the rejections came
    // from the damage and not from the helpers.
    WriteFile(file, good);
    Session session;
    session.Startup();
    EXPECT_EQ(Value(session, IID_WS_A), 7);
    EXPECT_EQ(Value(session, IID_WS_B), 8);
}

TEST(SessionWorkspace, ChangesTakePartInUndoAndRedo)
{
    Register();
    Session session;
    Database* db = session.GetSessionDatabase();
    // The sequence bundles the change into a single undo step, which the count below confirms.
    CommandSequence* seq = CmdUtils::BeginCommandSequence();
    SetValue(session, IID_WS_A, 3);
    ASSERT_EQ(CmdUtils::EndCommandSequence(seq), kSuccess);
    ASSERT_EQ(db->CountUndoSteps(), 1);
    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(Value(session, IID_WS_A), 0);
    ASSERT_EQ(db->Redo(), kSuccess);
    EXPECT_EQ(Value(session, IID_WS_A), 3);
    EXPECT_NE(session.GetWorkspace()->GetSubject(), nullptr);
}

namespace wstest {
constexpr ClassID kMarkAttrBoss{0xF0A30}, kPlainAttrBoss{0xF0A31}, kMarkAdornment{0xF0A40};
constexpr ImplementationID kMarkReportImpl{0xF0A13};

// Adds kMarkAdornment when its attribute's value (IID_WS_A on the same object) is above 0.
class MarkReport : public CPMUnknown<IAttrReport> {
public:
    using CPMUnknown::CPMUnknown;
    void AppendDescription(std::wstring& text) const override { text += L"mark"; }
    // Reads the value from the attribute object that carries this report, so one implementation
    // answers differently per attribute. A null list, a missing value interface or a value of 0 or
    // less adds nothing.
    void AddAdornments(AdornmentList* list) const override
    {
        InterfacePtr<hosttest::ITestData> value(GetBoss(), IID_WS_A);
        if (list && value && value->Get() > 0) list->push_back({kMarkAdornment, kMarkAttrBoss});
    }
};

void RegisterAttrs()
{
    static bool done = false;
    if (done) return;
    done = true;
    // The attribute classes below use kWsAImpl, so it has to be registered before them.
    Register();
    auto& om = GetObjectModel();
    EXPECT_EQ(om.RegisterImplementation(
                  {kMarkReportImpl, [](HostObject* b) -> IPMUnknown* { return static_cast<IAttrReport*>(new MarkReport(b)); },
                   [](IPMUnknown* p) { delete static_cast<MarkReport*>(static_cast<IAttrReport*>(p)); }, nullptr, nullptr,
                   PluginID()}),
              "");
    EXPECT_EQ(om.RegisterClass({kMarkAttrBoss, ClassID(), {{IID_WS_A, kWsAImpl}, {IID_IATTRREPORT, kMarkReportImpl}}}), "");
    EXPECT_EQ(om.RegisterClass({kPlainAttrBoss, ClassID(), {{IID_WS_A, kWsAImpl}}}), "");
}

// The class must carry IID_WS_A, as both attribute classes do, because the interface pointer is
// not checked.
PlugInAttr Mark(ClassID cls, int32_t value)
{
    PlugInAttr attr = MakePlugInAttr(cls);
    InterfacePtr<hosttest::ITestData>(attr.boss.get(), IID_WS_A)->Set(value);
    return attr;
}
} // namespace wstest

TEST(AttrReport, AdornmentsOfTheRunAtAnIndex)
{
    RegisterAttrs();
    Session session;
    UIDRef doc = session.NewDocument();
    UID uid = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStory(doc.db, &uid), kSuccess);
    UIDRef story(doc.db, uid);
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"abcdefgh"), kSuccess);
    // The arguments are start and length, so value 1 covers indices 1 and 2, value 0 covers index
    // 4, and the class without a report covers index 6.
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 1, 2, {{kMarkAttrBoss, Mark(kMarkAttrBoss, 1)}}), kSuccess);
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 4, 1, {{kMarkAttrBoss, Mark(kMarkAttrBoss, 0)}}), kSuccess);
    ASSERT_EQ(TextCmds::ApplyAttributes(story, 6, 1, {{kPlainAttrBoss, Mark(kPlainAttrBoss, 1)}}), kSuccess);
    const Story& s = *TextModel::GetStory(doc.db, uid);
    const AdornmentList mark = {{kMarkAdornment, kMarkAttrBoss}};
    struct Case {
        int32_t index;
        AdornmentList expected;
    };
    // Index 4 has a report whose value is too low, 6 has a value but no report, and 0 and 3 lie
    // just outside the marked run. Indices before or past the text give an empty list rather than
    // an error.
    const Case cases[] = {{0, {}}, {1, mark}, {2, mark}, {3, {}}, {4, {}}, {6, {}}, {-1, {}}, {100, {}}};
    for (const Case& c : cases) EXPECT_EQ(AdornmentsAt(s, c.index), c.expected) << c.index;

    std::wstring text = L"a ";
    InterfacePtr<IAttrReport> report(Mark(kMarkAttrBoss, 1).boss.get(), IID_IATTRREPORT);
    ASSERT_TRUE(report);
    report->AppendDescription(text);
    // The report adds to the caller's text and must not replace it.
    EXPECT_EQ(text, L"a mark");
    report->AddAdornments(nullptr); // nothing to add to
}
