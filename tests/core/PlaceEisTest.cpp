// Placing an EI's server content with the EIs nested at its insertion points: pairing in
// document order, a copied EI for an extra insertion point, chains level by level,
// vanished nested EIs and frames, ignored instructions and self-naming content.
#include "EiDocumentFixture.h"
#include "IntsAnswer.h"

#include "ITernLoginData.h"
#include "document/OvKdPageData.h"
#include "TernLog/TernLog.h"

#include "model/Layout.h"

#include <boost/log/core.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace placeeistest {

using namespace host;

// The EI that the tests place by default, as both source and target.
constexpr int32_t kOuter = 70;

// Collects the messages logged while it lives.
class PlaceEisLog {
public:
    PlaceEisLog()
    {
        // Getting the logger first lets any set-up tied to its first use happen before the sink is
        // added.
        ternlog::ternlogger::get();
        boost::log::core::get()->add_sink(mFrontend);
    }
    // The logging core shares ownership of the sink, so without this call it would go on
    // collecting after the object is gone.
    ~PlaceEisLog() { boost::log::core::get()->remove_sink(mFrontend); }
    // A copy would share the sink, and its destructor would remove it while the first object still
    // needs it.
    PlaceEisLog(const PlaceEisLog&) = delete;
    PlaceEisLog& operator=(const PlaceEisLog&) = delete;
    // Matches any part of a message, so callers need not know the prefix or the rest of the line.
    bool Has(const std::wstring& text)
    {
        std::lock_guard<std::mutex> lock(mBackend->mutex);
        return std::any_of(mBackend->messages.begin(), mBackend->messages.end(),
                           [&](const std::wstring& m) { return m.find(text) != std::wstring::npos; });
    }

private:
    // The frontend already feeds records one at a time. The mutex is there for Has, which reads
    // the messages without going through the frontend.
    struct Backend : boost::log::sinks::basic_sink_backend<boost::log::sinks::synchronized_feeding> {
        void consume(const boost::log::record_view& rec)
        {
            std::lock_guard<std::mutex> lock(mutex);
            // A message may be stored as wide or narrow text, and both are kept as wide. Narrow
            // text is widened character by character, which is enough for ASCII. A record with
            // neither is dropped.
            if (auto msg = boost::log::extract<std::wstring>("Message", rec))
                messages.push_back(*msg);
            else if (auto narrow = boost::log::extract<std::string>("Message", rec))
                messages.emplace_back(narrow->begin(), narrow->end());
        }
        std::mutex mutex;
        std::vector<std::wstring> messages;
    };
    // Must stay declared before mFrontend, whose initializer uses it.
    boost::shared_ptr<Backend> mBackend = boost::make_shared<Backend>();
    boost::shared_ptr<boost::log::sinks::synchronous_sink<Backend>> mFrontend =
        boost::make_shared<boost::log::sinks::synchronous_sink<Backend>>(mBackend);
};

// The server's answer to a new EI (command 75): id, type, status, original id.
ternpeers::StandinAnswer NewEiAnswer(std::vector<int> values) { return terntest::IntsAnswer(std::move(values)); }

// Each test sets the current content with Cache, queues the server's content with Serve, runs
// Place, and reads the result with CachedXml or from the frames in the database.
class PlaceEisTest : public eifixture::EiDocumentTest {
protected:
    bool Place(int32_t source = kOuter, int32_t target = kOuter)
    {
        return manager->PlaceEis(eifixture::kDocumentId, source, 10, target);
    }
    // Outer(Point("1:81")) gives <EI lastid='1'><p nodeid='1'>x<?TernINSPOINT 1:81?></p></EI>, and
    // an empty string gives the same paragraph without a point.
    static std::string Outer(const std::string& points)
    {
        return "<EI lastid='1'><p nodeid='1'>x" + points + "</p></EI>";
    }
    static std::string Point(const std::string& data) { return "<?TernINSPOINT " + data + "?>"; }
    // The commands of the requests since the last call.
    static std::vector<int> Commands()
    {
        // Tests also call this just to discard the requests made so far, so that a later call
        // returns only those of the placement.
        std::vector<int> out;
        for (const auto& r : terntest::CoreServer().Requests())
            out.push_back(r.request->mCommandType);
        return out;
    }
};

TEST_F(PlaceEisTest, InsertionPointsPairInDocumentOrderLevelByLevel)
{
    // Current: two nested EIs 81 and 82; the server's content names 91 and 92.
    Cache(kOuter, Outer(Point("1:81") + Point("1:82")));
    Cache(81, "<EI><p nodeid='1'>a</p></EI>");
    Cache(82, "<EI><p nodeid='1'>b</p></EI>");
    // Only the 1:n points take part in pairing: 91 meets 81 and 92 meets 82. The points 2:5 and 1
    // between them must neither use up a partner nor be changed.
    Serve(kOuter, Outer(Point("1:91") + Point("2:5") + Point("1") + Point("1:92")));
    Serve(91, "<EI><p nodeid='1'>A</p></EI>");
    Serve(92, "<EI><p nodeid='1'>B</p></EI>");
    ASSERT_TRUE(Place());
    const std::string outer = CachedXml(kOuter);
    EXPECT_NE(outer.find("<?TernINSPOINT 1:81?><?TernINSPOINT 2:5?><?TernINSPOINT 1?><?TernINSPOINT 1:82?>"),
              std::string::npos)
        << outer;
    // The current ids stay and the server's content moves in under them: what was served for 91 is
    // now cached as 81.
    EXPECT_NE(CachedXml(81).find(">A<"), std::string::npos);
    EXPECT_NE(CachedXml(82).find(">B<"), std::string::npos);
}

TEST_F(PlaceEisTest, ThreeNewAgainstTwoCurrentCopiesTheSecondsEi)
{
    constexpr int32_t kCopy = 88, kOriginal = 188;
    InterfacePtr<ITernLoginData> login(env->session.GetWorkspace());
    ASSERT_TRUE(login);
    login->SetUserId(17);
    login->SetClientKind(4);
    LxDocument(env->doc).SetPubInstanceId(33);
    OvKdPageData page(UIDRef(db, GetDocument(db)->Pages()[0]));
    page.SetPageId(401);
    // Made before the frame of 81 on purpose or not, this order must not matter: the copy follows
    // the second insertion point, not the first frame created.
    const UIDRef second = Frame(false, {200, 10, 260, 60}, 82, 1);
    Frame(false, {100, 10, 160, 60}, 81, 1);
    Cache(kOuter, Outer(Point("1:81") + Point("1:82")));
    Cache(81, "<EI><p nodeid='1'>a</p></EI>");
    Cache(82, "<EI><p nodeid='1'>b</p></EI>");
    // Discards earlier requests, so the count of command 75 below covers this placement alone.
    Commands();

    // 112 answers in the order asked: the outer EI, the copy made while pairing, then the
    // nested EIs of the next level.
    Serve(kOuter, Outer(Point("1:91") + Point("1:92") + Point("1:93")));
    // Hands out 88 as the new id and 188 as its original. The insertion point, the cached content
    // and the copied frame are all looked up under 88.
    terntest::CoreServer().Queue(75, NewEiAnswer({kCopy, 9, 0, kOriginal}));
    Serve(kCopy, "<EI><p nodeid='1'>b</p></EI>");
    Serve(91, "<EI><p nodeid='1'>A</p></EI>");
    Serve(92, "<EI><p nodeid='1'>B</p></EI>");
    Serve(93, "<EI><p nodeid='1'>C</p></EI>");
    ASSERT_TRUE(Place());

    const std::string outer = CachedXml(kOuter);
    // Three served points against two current ones: 91 becomes 81, 92 becomes 82, and 93, which
    // has no partner, becomes the copy 88.
    EXPECT_NE(outer.find(Point("1:81") + Point("1:82") + Point("1:" + std::to_string(kCopy))), std::string::npos)
        << outer;
    EXPECT_NE(CachedXml(82).find(">B<"), std::string::npos);
    // The copy starts with the text b of its source and then, as the partner of 93, receives C on
    // the next level.
    EXPECT_NE(CachedXml(kCopy).find(">C<"), std::string::npos);
    const std::vector<int> commands = Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 75), 1) << "one copy, of one EI";
    // The copy is the second's frame, 20 pt right and down, under the new EI.
    std::vector<LxPageItem> copies;
    LxDocument(env->doc).GetPageItemsOfEis({kCopy}, copies, false, false);
    ASSERT_EQ(copies.size(), 1u);
    // Both bounds are taken in spread coordinates, so their difference is the offset itself.
    const PMRect from = Geometry::SpreadBounds(db, second.uid);
    const PMRect to = Geometry::SpreadBounds(db, copies[0].GetUIDRef().uid);
    EXPECT_DOUBLE_EQ(to.left, from.left + 20);
    EXPECT_DOUBLE_EQ(to.top, from.top + 20);
    // The frame was duplicated, not moved: the source must still exist.
    EXPECT_NE(db->Get<PageItem>(second.uid), nullptr);
}

TEST_F(PlaceEisTest, ATwoLevelChainTakesThreePasses)
{
    Cache(kOuter, Outer(Point("1:81")));
    Cache(81, "<EI lastid='1'><p nodeid='1'>a" + Point("1:85") + "</p></EI>");
    Cache(85, "<EI><p nodeid='1'>z</p></EI>");
    // The list of commands is compared in full below, so requests made before Place have to be
    // discarded.
    Commands();
    Serve(kOuter, Outer(Point("1:91")));
    // The nested content has a point of its own. On the next level 95 is paired with 85, the point
    // in the current content of 81.
    Serve(91, "<EI lastid='1'><p nodeid='1'>A" + Point("1:95") + "</p></EI>");
    Serve(95, "<EI><p nodeid='1'>Z</p></EI>");
    ASSERT_TRUE(Place());
    // Pass one asks for 70, pass two for 91 and pass three for 95; the last has no points, so the
    // chain ends there.
    EXPECT_EQ(Commands(), (std::vector<int>{112, 112, 112})) << "one content request a level";
    EXPECT_NE(CachedXml(kOuter).find(Point("1:81")), std::string::npos);
    const std::string middle = CachedXml(81);
    EXPECT_NE(middle.find(">A" + Point("1:85")), std::string::npos) << middle;
    EXPECT_NE(CachedXml(85).find(">Z<"), std::string::npos);
}

TEST_F(PlaceEisTest, AGraphicFrameWhoseNodeVanishedIsDeleted)
{
    // The last argument ties each frame to a pic node of the EI, here node 2, which the new
    // content keeps; the next frame belongs to node 3, which it drops.
    const UIDRef kept = Frame(false, {10, 10, 60, 60}, kOuter, 2);
    const UIDRef vanished = Frame(false, {10, 100, 60, 160}, kOuter, 3);
    Cache(kOuter, "<EI lastid='3'><p nodeid='1'>x</p><pic nodeid='2'><GRAPHIC/></pic>"
                  "<pic nodeid='3'><GRAPHIC/></pic></EI>");
    Serve(kOuter, "<EI lastid='3'><p nodeid='1'>y</p><pic nodeid='2'><GRAPHIC/></pic></EI>");
    ASSERT_TRUE(Place());
    EXPECT_NE(db->Get<PageItem>(kept.uid), nullptr);
    EXPECT_EQ(db->Get<PageItem>(vanished.uid), nullptr);
}

TEST_F(PlaceEisTest, VanishedNestedEisLoseTheirItemsAndUnpairedPointsGo)
{
    // EI 81 is named by the current content only. Once the new content has no point for it, its
    // frame must go, even though no content of 81 was cached.
    Cache(kOuter, Outer(Point("1:81")));
    const UIDRef nestedFrame = Frame(true, {10, 10, 100, 100}, 81);
    Serve(kOuter, Outer(""));
    ASSERT_TRUE(Place());
    EXPECT_EQ(db->Get<PageItem>(nestedFrame.uid), nullptr);

    // Nothing current: the new content's insertion points are removed.
    Cache(kOuter, Outer(""));
    // With no current nested EI there is nothing to pair 91 with and nothing to copy, so the point
    // itself is dropped and no content for 91 is needed.
    Serve(kOuter, Outer(Point("1:91")));
    ASSERT_TRUE(Place());
    EXPECT_EQ(CachedXml(kOuter).find("TernINSPOINT"), std::string::npos);
}

TEST_F(PlaceEisTest, SelfNamingContentEndsWithALogLine)
{
    // Must exist before Place, since it collects only messages logged during its lifetime.
    PlaceEisLog log;
    // EI 70 holds a point that names EI 70. Followed level by level this would never end, so the
    // point is removed, the cycle is logged, and Place still succeeds.
    Cache(kOuter, Outer(Point("1:70")));
    Serve(kOuter, Outer(Point("1:70")));
    ASSERT_TRUE(Place());
    EXPECT_EQ(CachedXml(kOuter).find("TernINSPOINT"), std::string::npos);
    EXPECT_TRUE(log.Has(L"Insertion point cycle: EI 70"));
}

TEST_F(PlaceEisTest, NoDocumentOrNoContentPlacesNothing)
{
    // The fixture's document has a different id, so this call fails for want of a document; the
    // next one has the document but no content.
    EXPECT_FALSE(manager->PlaceEis(eifixture::kDocumentId + 1, kOuter, 10, kOuter));
    EXPECT_FALSE(Place()); // nothing cached, nothing served
}

} // namespace placeeistest
