// Placing an EI's server content with the EIs nested at its insertion points: pairing in
// document order, vanished nested EIs, ignored instructions and self-naming content.
#include "EiDocumentFixture.h"

#include <gtest/gtest.h>

namespace placeeistest {

using namespace host;

constexpr int32_t kOuter = 70;

class PlaceEisTest : public eifixture::EiDocumentTest {
protected:
    bool Place(int32_t source = kOuter, int32_t target = kOuter)
    {
        return manager->PlaceEis(eifixture::kDocumentId, source, 10, target);
    }
    static std::string Outer(const std::string& points)
    {
        return "<EI lastid='1'><p nodeid='1'>x" + points + "</p></EI>";
    }
    static std::string Point(const std::string& data) { return "<?TernINSPOINT " + data + "?>"; }
};

TEST_F(PlaceEisTest, InsertionPointsPairInDocumentOrderLevelByLevel)
{
    // Current: two nested EIs 81 and 82; the server's content names 91 and 92.
    Cache(kOuter, Outer(Point("1:81") + Point("1:82")));
    Cache(81, "<EI><p nodeid='1'>a</p></EI>");
    Cache(82, "<EI><p nodeid='1'>b</p></EI>");
    Serve(kOuter, Outer(Point("1:91") + Point("2:5") + Point("1") + Point("1:92")));
    Serve(91, "<EI><p nodeid='1'>A</p></EI>");
    Serve(92, "<EI><p nodeid='1'>B</p></EI>");
    ASSERT_TRUE(Place());
    const std::string outer = CachedXml(kOuter);
    EXPECT_NE(outer.find("<?TernINSPOINT 1:81?><?TernINSPOINT 2:5?><?TernINSPOINT 1?><?TernINSPOINT 1:82?>"),
              std::string::npos)
        << outer;
    EXPECT_NE(CachedXml(81).find(">A<"), std::string::npos);
    EXPECT_NE(CachedXml(82).find(">B<"), std::string::npos);
}

TEST_F(PlaceEisTest, VanishedNestedEisLoseTheirItemsAndUnpairedPointsGo)
{
    Cache(kOuter, Outer(Point("1:81")));
    const UIDRef nestedFrame = Frame(true, {10, 10, 100, 100}, 81);
    Serve(kOuter, Outer(""));
    ASSERT_TRUE(Place());
    EXPECT_EQ(db->Get<PageItem>(nestedFrame.uid), nullptr);

    // Nothing current: the new content's insertion points are removed.
    Cache(kOuter, Outer(""));
    Serve(kOuter, Outer(Point("1:91")));
    ASSERT_TRUE(Place());
    EXPECT_EQ(CachedXml(kOuter).find("TernINSPOINT"), std::string::npos);
}

TEST_F(PlaceEisTest, SelfNamingContentEnds)
{
    Cache(kOuter, Outer(Point("1:70")));
    Serve(kOuter, Outer(Point("1:70")));
    ASSERT_TRUE(Place());
    EXPECT_EQ(CachedXml(kOuter).find("TernINSPOINT"), std::string::npos);
}

TEST_F(PlaceEisTest, NoDocumentOrNoContentPlacesNothing)
{
    EXPECT_FALSE(manager->PlaceEis(eifixture::kDocumentId + 1, kOuter, 10, kOuter));
    EXPECT_FALSE(Place()); // nothing cached, nothing served
}

} // namespace placeeistest
