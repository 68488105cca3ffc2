// The math-editor bridge against a loopback HTTP stub, with the editor panel played by
// host::EventBusPanel: the event each selection sends, a confirmed formula stored,
// rendered and placed, the failures shown with the MathML kept, and what is ignored.
#include "DeskSession.h"
#include "FramedBoxes.h"
#include "Loopback.h"
#include "ProcessStandin.h"

#include "COvLxSelectionObserver.h"
#include "ITernLoginData.h"
#include "TernMathManager.h"
#include "document/ILxItemSuite.h"
#include "document/LxPageItem.h"
#include "document/TernPlacedFileUri.h"

#include "core/InterfacePtr.h"
#include "model/LayoutCmds.h"
#include "output/Place.h"
#include "ui/EventBusPanel.h"
#include "ui/SelectionManager.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace mathbridgetest {

namespace fs = std::filesystem;

// The bounding box, 250 by 60, has the proportions and size of the boxes that Frame makes. This is
// what the stub serves until Answer is called.
const std::string kEps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 250 60\n0 0 250 60 rectfill\n%%EOF\n";

// Answers every GET with one scripted status and body, one connection a request, and
// keeps each request's target.
class HttpStub {
public:
    // The zeroed address leaves the port at 0, so the system picks a free one and parallel runs do
    // not collide; getsockname then reads it back for Port. The thread starts last, when the
    // socket already listens and the port is known.
    HttpStub()
    {
        mFd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // The calls run in this order and stop at the first failure. getsockname also writes len,
        // which is why it is not const.
        if (::bind(mFd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(mFd, 8) != 0 ||
            ::getsockname(mFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            ADD_FAILURE() << "no stub socket";
        mPort = ntohs(addr.sin_port);
        mThread = std::thread([this] { Loop(); });
    }
    ~HttpStub()
    {
        // Set before the shutdown, so that when the waiting accept is woken and fails, the loop
        // condition is already false.
        mStop = true;
        ::shutdown(mFd, SHUT_RDWR);
        ::close(mFd);
        // Loop uses the members, so it must have ended before they go; destroying a thread still
        // joinable would also terminate the program.
        mThread.join();
    }
    int Port() const { return mPort; }
    // Holds for every later request until the next call; the lock keeps status and body together
    // as one answer.
    void Answer(int status, std::string body)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStatus = status;
        mBody = std::move(body);
    }
    // Returns a copy made under the lock, so the caller can look through it while the thread adds
    // more.
    std::vector<std::string> Targets()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mTargets;
    }

private:
    void Loop()
    {
        while (!mStop) {
            const int client = ::accept(mFd, nullptr, nullptr);
            // A failed accept goes back to the loop condition, which is how the destructor ends
            // the thread.
            if (client < 0)
                continue;
            std::string request;
            char buffer[4096];
            // A request may arrive in pieces, so it is gathered until the blank line that ends its
            // headers. A peer that closes early or an error ends the reading with what has come.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(n));
            }
            std::string answer;
            {
                std::lock_guard<std::mutex> lock(mMutex);
                // For "GET /formula?mml=x HTTP/1.1", from is 4 and to is 18, which cuts out
                // "/formula?mml=x". An empty request gives npos + 1 = 0 and is recorded as an
                // empty target.
                const size_t from = request.find(' ') + 1, to = request.find(' ', from);
                // Recorded before the answer is sent, so a client that has its answer can already
                // be found in Targets.
                mTargets.push_back(request.substr(from, to - from));
                answer = "HTTP/1.1 " + std::to_string(mStatus) + " X\r\nContent-Type: application/octet-stream\r\n" +
                         "Content-Length: " + std::to_string(mBody.size()) + "\r\nConnection: close\r\n\r\n" + mBody;
            }
            // With MSG_NOSIGNAL a client that has gone away makes send fail instead of ending the
            // test program with SIGPIPE.
            static_cast<void>(::send(client, answer.data(), answer.size(), MSG_NOSIGNAL));
            ::close(client);
        }
    }

    int mFd = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    // Guards mStatus, mBody and mTargets, which the test and the stub's thread share.
    std::mutex mMutex;
    int mStatus = 200;
    std::string mBody = kEps;
    std::vector<std::string> mTargets;
    std::thread mThread;
};

// Each test gets a saved document, a stub as its formula service and a started bridge. Select and
// Confirm play the two inputs of the bridge, the selection and the panel, and run the loop before
// they return. The manager is one shared instance, so SetUp resets what a test may have changed
// and TearDown stops it.
class MathBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        document = desk.NewSavedDocument(desk.home.Path() / "doc" / "doc.indd", 1);
        ASSERT_TRUE(document.IsValid());
        // The address ends with "mml=" because the escaped formula is appended to it as it stands.
        SetAddress("http://127.0.0.1:" + std::to_string(stub.Port()) + "/formula?mml=");
        // Must be set before Start, whose init event carries this text to the panel.
        if (host::InterfacePtr<ITernLoginData> login{desk.session.GetWorkspace()})
            login->SetPref37(L"editor setting");
        // The instance outlives a test, so a shorter time-out set by another one is undone here.
        manager().SetDownloadTimeout(TernMathManager::kDownloadTimeoutMs);
        manager().Start();
        Pump();
    }
    void TearDown() override { manager().Stop(); }

    static TernMathManager& manager() { return TernMathManager::Instance(); }
    void SetAddress(const std::string& address)
    {
        // Widens character by character, which is right for ASCII addresses only.
        if (host::InterfacePtr<ITernLoginData> login{desk.session.GetWorkspace()})
            login->SetPref23(std::wstring(address.begin(), address.end()));
    }
    // Runs the loop until nothing is left to do, so that checks after it see the results of the
    // events sent before.
    void Pump() { static_cast<void>(desk.session.Loop().RunUntilIdle()); }

    // Makes a graphic frame 250 wide and 60 high: left 320 gives 320,40 to 570,100. Equal left
    // values give boxes on top of each other.
    LxPageItem Frame(double left)
    {
        return terntest::FrameBox(document, {left, 40, left + 250, 100}, host::ItemShape::kGraphicFrame);
    }
    // Selects the items and tells the bridge, as the selection observer does.
    void Select(std::initializer_list<LxPageItem> items)
    {
        // A fatal failure here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(terntest::SelectBoxes(document, items, terntest::SelectVia::kManager));
        // The suite returned by QuerySuite is a temporary that lives until the call is over, so
        // the raw pointer holds just for its length.
        manager().SelectionChanged(host::SelectionManager::Get()->QuerySuite<ILxItemSuite>().get());
        Pump();
    }
    // The panel confirms a formula.
    void Confirm(const std::string& mathML, const std::string& sender = TernMathManager::kExtensionId)
    {
        // The event list is empty because this panel only sends. Its ID is what the bridge sees as
        // the sender.
        host::EventBusPanel panel(sender, {});
        ASSERT_TRUE(panel.Send(TernMathManager::kOkClickedType, mathML));
        Pump();
    }
    fs::path DocFolder() const { return fs::path((desk.home.Path() / "doc").string()); }
    // The directory is read in no set order, so compare the result only where at most one file is
    // expected.
    std::vector<fs::path> EpsFiles() const
    {
        std::vector<fs::path> out;
        for (const auto& entry : fs::directory_iterator(DocFolder()))
            if (entry.path().extension() == ".eps")
                out.push_back(entry.path());
        return out;
    }
    // An item with nothing placed gives an empty path, without a conversion of the empty URI.
    static fs::path PlacedFile(const LxPageItem& item)
    {
        const std::wstring uri = TernGetPlacedFileUri(item);
        return uri.empty() ? fs::path() : host::LinkUtils::URIToFile(uri);
    }

    // Declared first and so destroyed last, after the document, stub and panel below.
    terntest::DeskSession desk;
    LxDocument document;
    HttpStub stub;
    // Listens as the panel does (under an ID of its own: a panel never hears itself).
    host::EventBusPanel panel{"test.listener",
                              {TernMathManager::kInitType, TernMathManager::kMathSelectedType,
                               TernMathManager::kReadOnlyMathSelectedType}};
};

TEST_F(MathBridgeTest, StartSendsThePanelSettingAndEachSelectionOneEvent)
{
    // This event was sent by Start in SetUp; the panel heard it because members are constructed
    // before SetUp runs.
    ASSERT_EQ(panel.Received().size(), 1u);
    EXPECT_EQ(panel.Received()[0].type, TernMathManager::kInitType);
    EXPECT_EQ(panel.Received()[0].extensionId, TernMathManager::kExtensionId);
    EXPECT_EQ(panel.Received()[0].data, "editor setting");

    LxPageItem plain = Frame(40), formula = Frame(320), locked = Frame(40);
    formula.SetIsMath(true);
    formula.SetMathData("<math><mn>1</mn></math>");
    locked.SetIsMath(true);
    locked.SetMathData("<math><mn>2</mn></math>");
    // Locked after its formula is stored, so this box differs from the editable one in kind only
    // by its lock.
    locked.SetLocked(true);
    ASSERT_TRUE(locked.IsContentLocked());

    // The editable event needs exactly one unlocked formula box. A locked one still sends its
    // formula, but as read-only; two boxes send no formula, even with one among them.
    struct Case {
        const char* what;
        std::vector<LxPageItem> items;
        const char* type;
        std::string data;
    } cases[] = {
        {"a frame without formula", {plain}, TernMathManager::kReadOnlyMathSelectedType, ""},
        {"a formula box", {formula}, TernMathManager::kMathSelectedType, "<math><mn>1</mn></math>"},
        {"a locked formula box", {locked}, TernMathManager::kReadOnlyMathSelectedType, "<math><mn>2</mn></math>"},
        {"two boxes", {formula, plain}, TernMathManager::kReadOnlyMathSelectedType, ""},
    };
    for (const Case& c : cases) {
        panel.ClearReceived();
        ASSERT_TRUE(terntest::SelectBoxes(document, c.items, terntest::SelectVia::kManager)) << c.what;
        manager().SelectionChanged(host::SelectionManager::Get()->QuerySuite<ILxItemSuite>().get());
        Pump();
        ASSERT_EQ(panel.Received().size(), 1u) << c.what;
        EXPECT_EQ(panel.Received()[0].type, c.type) << c.what;
        EXPECT_EQ(panel.Received()[0].data, c.data) << c.what;
    }
    // No suite at all: the read-only event, empty.
    panel.ClearReceived();
    manager().SelectionChanged(nullptr);
    Pump();
    ASSERT_EQ(panel.Received().size(), 1u);
    EXPECT_EQ(panel.Received()[0].type, TernMathManager::kReadOnlyMathSelectedType);
    EXPECT_EQ(panel.Received()[0].data, "");
}

// 200 with EPS: stored, placed from a UUID-named file beside the document, which stays;
// a second formula replaces the first file; the query is escaped.
TEST_F(MathBridgeTest, ConfirmedFormulaIsStoredRenderedAndPlaced)
{
    LxPageItem box = Frame(40);
    Select({box});
    Confirm("<math><mi>x</mi><mo>+</mo><mn>1</mn></math>");

    EXPECT_TRUE(desk.Messages().empty());
    EXPECT_TRUE(box.IsMath());
    EXPECT_EQ(box.GetMathData(), "<math><mi>x</mi><mo>+</mo><mn>1</mn></math>");
    // Kept as a value, since the next confirmation makes the box point to another file.
    const fs::path first = PlacedFile(box);
    EXPECT_EQ(first.parent_path(), DocFolder());
    EXPECT_TRUE(std::regex_match(first.filename().string(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.eps")));
    EXPECT_TRUE(fs::exists(first));
    ASSERT_EQ(stub.Targets().size(), 1u);
    // Markup is encoded byte by byte, "+" as %2B because a bare plus in a query is often read as a
    // space. The address before it is left as it is.
    EXPECT_EQ(stub.Targets()[0],
              "/formula?mml=%3Cmath%3E%3Cmi%3Ex%3C%2Fmi%3E%3Cmo%3E%2B%3C%2Fmo%3E%3Cmn%3E1%3C%2Fmn%3E%3C%2Fmath%3E");

    // What reaches the service is the escaped value as written: parentheses kept.
    Confirm("<math><mo>(</mo><mi>a b</mi><mo>)</mo></math>");
    ASSERT_EQ(stub.Targets().size(), 2u);
    EXPECT_EQ(stub.Targets()[1], "/formula?mml=%3Cmath%3E%3Cmo%3E(%3C%2Fmo%3E%3Cmi%3Ea%20b%3C%2Fmi%3E%3Cmo%3E)%3C%2Fmo%3E%3C%2Fmath%3E");
    const fs::path second = PlacedFile(box);
    EXPECT_NE(second, first);
    EXPECT_TRUE(fs::exists(second));
    EXPECT_FALSE(fs::exists(first));
    // One file in the folder shows that replacing a formula leaves no image behind.
    EXPECT_EQ(EpsFiles(), std::vector<fs::path>{second});
    EXPECT_EQ(box.GetMathData(), "<math><mo>(</mo><mi>a b</mi><mo>)</mo></math>");
}

// A failed download is shown, the MathML stays on the box, no file is left and nothing
// is placed.
TEST_F(MathBridgeTest, FailedDownloadsAreShownWithTheFormulaKept)
{
    terntest::SilentPeer silent;
    struct Case {
        const char* what;
        int status;
        std::string body;
        int port; // 0: the stub
    } cases[] = {
        {"404", 404, "not found", 0},
        {"an answer that is not EPS", 200, "<html>formula</html>", 0},
        {"no answer: the time-out", 200, "", silent.Port()},
        {"nobody listening", 200, "", terntest::ClosedLoopbackPort()},
    };
    // Keeps the case with the silent peer to about a second and a half; the next SetUp restores
    // the default.
    manager().SetDownloadTimeout(1500);
    // A new box for each case, so neither a formula nor an image can come from the case before.
    for (const Case& c : cases) {
        LxPageItem box = Frame(40);
        Select({box});
        stub.Answer(c.status, c.body);
        // The address changes while the bridge runs, so the test relies on it being read anew for
        // each confirmation.
        SetAddress("http://127.0.0.1:" + std::to_string(c.port ? c.port : stub.Port()) + "/formula?mml=");
        // Messages pile up over the cases; without this the comparison with a single message would
        // fail from the second case on.
        desk.dialogs.calls.clear();
        Confirm("<math><mi>y</mi></math>");
        EXPECT_EQ(desk.Messages(), std::vector<std::wstring>{L"Error downloading image."}) << c.what;
        EXPECT_TRUE(box.IsMath()) << c.what;
        EXPECT_EQ(box.GetMathData(), "<math><mi>y</mi></math>") << c.what;
        EXPECT_TRUE(PlacedFile(box).empty()) << c.what;
        EXPECT_TRUE(EpsFiles().empty()) << c.what;
    }

    // An address that is not http is not asked.
    SetAddress("file:///etc/passwd?mml=");
    desk.dialogs.calls.clear();
    // The stub has already answered the first two cases, so the count is compared with this one
    // instead of with zero.
    const size_t asked = stub.Targets().size();
    Confirm("<math><mi>z</mi></math>");
    EXPECT_EQ(desk.Messages(), std::vector<std::wstring>{L"Error downloading image."});
    EXPECT_EQ(stub.Targets().size(), asked);
}

// Events from another sender, malformed or unsafe MathML, and a confirmation without a
// graphic frame selected change nothing and ask nothing.
TEST_F(MathBridgeTest, ForeignSendersAndMalformedMathAreIgnored)
{
    LxPageItem box = Frame(40);
    Select({box});
    // Each case should fail for its own reason: the foreign sender sends well-formed math, and the
    // long text exceeds the limit by the 13 characters of its two tags.
    const struct {
        const char* what;
        std::string mathML;
        std::string sender;
    } cases[] = {
        {"another extension", "<math><mi>x</mi></math>", "com.example.other"},
        {"unclosed", "<math><mi>x</math>", TernMathManager::kExtensionId},
        {"not XML", "x + 1", TernMathManager::kExtensionId},
        {"another root", "<svg><math/></svg>", TernMathManager::kExtensionId},
        {"a document type", "<!DOCTYPE math [<!ENTITY e \"x\">]><math>&e;</math>", TernMathManager::kExtensionId},
        {"too long", "<math>" + std::string(TernMathManager::kMaxMathBytes, 'x') + "</math>",
         TernMathManager::kExtensionId},
        {"empty", "", TernMathManager::kExtensionId},
        {"nested too deep", [] {
             // All 300 rows are closed properly, so the text is well-formed and only its depth can
             // get it refused.
             std::string deep = "<math>";
             for (int i = 0; i < 300; ++i)
                 deep += "<mrow>";
             for (int i = 0; i < 300; ++i)
                 deep += "</mrow>";
             return deep + "</math>";
         }(),
         TernMathManager::kExtensionId},
        // Closing tags inside a comment and a CDATA section count for nothing.
        {"nested deep behind a comment", [] {
             // A count that took the closing tags in the comment and the CDATA section as real
             // would go from 1 down to -5001, and the 5000 opening tags would bring it only to -1.
             // The true depth is 5001.
             constexpr int kDepth = 5000;
             std::string deep = "<math><!--";
             for (int i = 0; i < kDepth; ++i)
                 deep += "</a>";
             deep += "--><![CDATA[</a></a>]]>";
             for (int i = 0; i < kDepth; ++i)
                 deep += "<a>";
             for (int i = 0; i < kDepth; ++i)
                 deep += "</a>";
             return deep + "</math>";
         }(),
         TernMathManager::kExtensionId},
    };
    for (const auto& c : cases) {
        Confirm(c.mathML, c.sender);
        EXPECT_FALSE(box.IsMath()) << c.what;
        EXPECT_EQ(box.GetMathData(), "") << c.what;
    }
    // A text frame selected: no math box.
    host::UID text = host::kInvalidUID;
    // Only the UID written through the pointer is needed here, so the return value is dropped.
    static_cast<void>(terntest::AddTaggedTextFrame(document.GetUIDRef().db, &text));
    Select({LxPageItem(host::UIDRef(document.GetUIDRef().db, text))});
    EXPECT_TRUE(manager().GetMathBox().IsNull());
    Confirm("<math><mi>x</mi></math>");
    EXPECT_FALSE(LxPageItem(host::UIDRef(document.GetUIDRef().db, text)).IsMath());

    // Checked once at the end for all cases, including the text frame: no request went out and no
    // message was shown.
    EXPECT_TRUE(stub.Targets().empty());
    EXPECT_TRUE(desk.Messages().empty());
}

// A locked box keeps the formula text but cannot take the image: shown, file removed.
TEST_F(MathBridgeTest, LockedBoxShowsThePlacingError)
{
    // The stub still serves its EPS, so the download succeeds and the failure comes from placing
    // alone.
    LxPageItem box = Frame(40);
    box.SetLocked(true);
    Select({box});
    Confirm("<math><mi>x</mi></math>");
    EXPECT_EQ(desk.Messages(), std::vector<std::wstring>{L"Error placing image."});
    // The formula is stored although the image is refused, so a lock does not keep the text from
    // being written.
    EXPECT_EQ(box.GetMathData(), "<math><mi>x</mi></math>");
    EXPECT_TRUE(EpsFiles().empty());
}

TEST(MathBridgeEscape, KeepsUnreservedCharactersAndEncodesTheRestInUpperCase)
{
    // Encoding works on bytes: the two UTF-8 bytes of one accented letter become two escapes, and
    // a newline keeps its leading zero as %0A. A percent sign is itself encoded, so text already
    // escaped would be escaped again.
    const struct {
        std::string in, out;
    } cases[] = {
        {"aZ09_-.~()", "aZ09_-.~()"},
        {" <>&=+/%?#", "%20%3C%3E%26%3D%2B%2F%25%3F%23"},
        {"\xC3\xA9\n", "%C3%A9%0A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TernMathManager::EscapeQueryValue(c.in), c.out) << c.in;
}

// The selection observer tells the bridge last, after the tag information.
TEST_F(MathBridgeTest, TheSelectionObserverTellsTheBridgeLast)
{
    // Notes the order of the calls in a list owned by the test, so that list must outlive the
    // observer.
    struct Targets : COvLxSelectionObserver::Targets {
        explicit Targets(std::vector<std::string>& out) : calls(out) {}
        void RefreshContentPalette() override { calls.push_back("refresh"); }
        void CheckDocumentUser(const host::UIDRef&) override {}
        void SetContentTagInfo(const COvLxSelectionObserver::TagInfo&) override { calls.push_back("tag info"); }
        void MathSelectionChanged(ILxItemSuite* items) override
        {
            calls.push_back(items ? "math" : "math without suite");
            // Passes the call on to the real bridge; without it the panel would get no event for
            // the check at the end.
            COvLxSelectionObserver::Targets::MathSelectionChanged(items);
        }
        std::vector<std::string>& calls;
    };
    std::vector<std::string> calls;
    COvLxSelectionObserver observer(std::make_unique<Targets>(calls));
    host::SelectionManager::Get()->AttachObserver(&observer);
    LxPageItem box = Frame(40);
    box.SetIsMath(true);
    box.SetMathData("<math/>");
    panel.ClearReceived();
    // Selects directly, because Select would tell the bridge a second time. The result is kept and
    // checked only after detaching, since a fatal check here would return with the local observer
    // still attached.
    const bool selected = terntest::SelectBoxes(document, {box}, terntest::SelectVia::kManager);
    host::SelectionManager::Get()->DetachObserver(&observer);
    ASSERT_TRUE(selected);
    EXPECT_EQ(calls, (std::vector<std::string>{"refresh", "tag info", "math"}));
    Pump();
    ASSERT_EQ(panel.Received().size(), 1u);
    EXPECT_EQ(panel.Received()[0].type, TernMathManager::kMathSelectedType);
}

// The stand-in's formula service: its EPS is placed, "<merror" gets 404, and each
// request's value is recorded as it arrived.
TEST_F(MathBridgeTest, TheStandInRendersFormulas)
{
    // Removed first so that only this test's requests are in the record; the error_code overload
    // keeps a failed removal from throwing.
    const fs::path record((terntest::ProcessStandin().home.Path() / "server" / "formulas.txt").string());
    std::error_code ignored;
    fs::remove(record, ignored);
    SetAddress("http://127.0.0.1:" + std::to_string(terntest::DeskServer().Port()) + "/formula?mml=");
    LxPageItem box = Frame(40);
    Select({box});
    Confirm("<math><mn>1</mn></math>");
    EXPECT_TRUE(desk.Messages().empty());
    EXPECT_FALSE(PlacedFile(box).empty());
    Confirm("<math><merror><mtext>bad</mtext></merror></math>");
    // The first formula showed nothing, so this one message belongs to the second.
    EXPECT_EQ(desk.Messages(), std::vector<std::wstring>{L"Error downloading image."});

    std::ifstream in(record);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // One line for each request, in order and still escaped; the refused formula is recorded too.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "%3Cmath%3E%3Cmn%3E1%3C%2Fmn%3E%3C%2Fmath%3E",
                         "%3Cmath%3E%3Cmerror%3E%3Cmtext%3Ebad%3C%2Fmtext%3E%3C%2Fmerror%3E%3C%2Fmath%3E"}));
}

} // namespace mathbridgetest
