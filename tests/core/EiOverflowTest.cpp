// Overflow reports of an EI's stories and the copy of one EI's content into another.
#include "EiDocumentFixture.h"

#include "OvException.h"

#include "model/Compose.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace eioverflowtest {

using namespace host;

constexpr int32_t kEi = 60;
const char* const kContent = "<EI lastid='3'><a nodeid='1'>x</a></EI>";

class EiOverflowTest : public eifixture::EiDocumentTest {
protected:
    std::vector<ITernEIContentManager::overflow> Overflow(int32_t documentId = eifixture::kDocumentId)
    {
        Serve(kEi, kContent);
        std::vector<ITernEIContentManager::overflow> out;
        manager->GetBoxOverflowInfo(documentId, kEi, out);
        return out;
    }
    // The index of the last character the frame shows.
    int32_t LastShown(const UIDRef& frame)
    {
        int32_t start = 0, span = 0;
        EXPECT_TRUE(Composer::FrameRange(db, frame.uid, &start, &span));
        return start + span - 1;
    }
};

TEST_F(EiOverflowTest, FittingStoriesGiveNothingAndOversetNodesTheirExcess)
{
    const UIDRef fits = Frame(true, {10, 10, 400, 300}, kEi);
    AppendTagged(StoryOf(fits), L"short", L"a", 1, kEi);
    EXPECT_TRUE(Overflow().empty());

    // A small frame: the first node shows, the other two run past it.
    const UIDRef small = Frame(true, {10, 400, 60, 420}, kEi);
    const UIDRef story = StoryOf(small);
    AppendTagged(story, L"ab ", L"a", 1, kEi);
    AppendTagged(story, std::wstring(30, L'x'), L"b", 2, kEi);
    AppendTagged(story, L" tail words", L"c", 3, kEi);
    ASSERT_TRUE(Composer::IsOverset(db, story.uid));
    const int32_t shown = LastShown(small);
    ASSERT_LT(shown, 33);
    const auto records = Overflow();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].nodeId, 2);
    EXPECT_EQ(records[0].nodeId2, 2);
    EXPECT_EQ(records[0].characters, 33 - shown);
    EXPECT_EQ(records[1].nodeId, 3);
    EXPECT_EQ(records[1].characters, 44 - shown);
}

TEST_F(EiOverflowTest, ThreadedFramesReportThroughTheLastOnce)
{
    const UIDRef first = Frame(true, {10, 10, 60, 30}, kEi);
    const UIDRef last = Frame(true, {100, 10, 150, 30}, kEi);
    ASSERT_EQ(TextCmds::ThreadAfter(first, last.uid), kSuccess);
    AppendTagged(StoryOf(first), std::wstring(200, L'y'), L"a", 1, kEi);
    const auto records = Overflow();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].characters, 200 - LastShown(last));
}

// (node, characters) of each record.
std::vector<std::pair<int32_t, int32_t>> Plain(const std::vector<ITernEIContentManager::overflow>& records)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto& r : records)
        out.emplace_back(r.nodeId, r.characters);
    return out;
}

// The number of content requests (112) the server received since the last look.
size_t ContentRequests()
{
    size_t count = 0;
    for (const auto& r : terntest::CoreServer().Requests())
        count += r.request && r.request->mCommandType == 112;
    return count;
}

// A list of EIs in one walk: each index gets the records its EI gets alone, an EI the server
// has no content for or with no item in the document gets none, and a repeated EI is
// reported again. The server is asked once for each EI with items, however long the list.
TEST_F(EiOverflowTest, AListOfEisGetsTheRecordsOfEachAloneInOrder)
{
    constexpr int32_t kOther = kEi + 1, kUnknown = kEi + 2, kNoContent = kEi + 3;
    AppendTagged(StoryOf(Frame(true, {10, 10, 60, 30}, kEi)), std::wstring(80, L'y'), L"a", 1, kEi);
    AppendTagged(StoryOf(Frame(true, {10, 100, 60, 120}, kOther)), std::wstring(50, L'z'), L"b", 4, kOther);
    AppendTagged(StoryOf(Frame(true, {10, 200, 60, 220}, kNoContent)), std::wstring(50, L'w'), L"c", 5, kNoContent);
    const auto alone = [&](int32_t eiId) {
        Serve(eiId, kContent);
        std::vector<ITernEIContentManager::overflow> out;
        manager->GetBoxOverflowInfo(eifixture::kDocumentId, eiId, out);
        return Plain(out);
    };
    const auto mine = alone(kEi), other = alone(kOther);
    ASSERT_EQ(mine.size(), 1u);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].first, 4);

    static_cast<void>(ContentRequests());
    // The EIs with items, in id order.
    Serve(kEi, kContent);
    Serve(kOther, kContent);
    ternpeers::StandinAnswer none;
    none.errorCode = 1;
    none.errorText = L"No such object";
    terntest::CoreServer().Queue(112, none);
    std::vector<int32_t> list = {kOther, kUnknown, kEi, kOther, kNoContent};
    for (int i = 0; i < 1000; ++i)
        list.push_back(i % 2 ? kOther : kUnknown);
    std::vector<std::pair<size_t, std::vector<std::pair<int32_t, int32_t>>>> seen;
    manager->VisitBoxOverflows(eifixture::kDocumentId, list,
                               [&](size_t index, const std::vector<ITernEIContentManager::overflow>& records) {
                                   seen.emplace_back(index, Plain(records));
                               });
    decltype(seen) expected = {{0, other}, {1, {}}, {2, mine}, {3, other}, {4, {}}};
    for (size_t i = 5; i < list.size(); ++i)
        expected.emplace_back(i, list[i] == kOther ? other : decltype(other){});
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(ContentRequests(), 3u);
}

TEST_F(EiOverflowTest, MissingDocumentThrowsCodeTwo)
{
    try {
        Overflow(eifixture::kDocumentId + 1);
        FAIL() << "no exception";
    } catch (const OvSoapException& e) {
        const SCErrorTypes* code = boost::get_error_info<TernSCErrorCode>(e);
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(*code, 2);
        const std::string* text = boost::get_error_info<TernExcInfo>(e);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(*text, "Doc Id: 78");
    }
}

TEST_F(EiOverflowTest, CopiedNodesMergeByNameAndGetNewIds)
{
    constexpr int32_t kTarget = 61;
    Cache(kTarget, "<EI lastid='10'><A nodeid='5'><x nodeid='6'>old</x></A></EI>");
    Serve(kEi, "<EI lastid='3'><A><y nodeid='1'>new</y></A><B nodeid='2'><z nodeid='3'>b</z></B></EI>");
    ternpeers::StandinAnswer type;
    type.fill = [](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(2);
        d.mData->SetIntAt(0, 3);
        d.mData->SetIntAt(1, 0);
    };
    terntest::CoreServer().Queue(280, type);
    const UIDRef frame = Frame(true, {10, 10, 200, 100}, kEi);
    UIDList items(frame);
    std::set<int32_t> newIds;
    manager->CopyEiContent(kEi, kTarget, items, newIds);
    const std::string xml = CachedXml(kTarget);
    // A's children merged into the existing A; B appended whole; ids above the old last id.
    EXPECT_NE(xml.find("<A nodeid=\"5\"><x nodeid=\"6\">old</x><y nodeid=\"11\">new</y></A>"), std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<B nodeid=\"12\"><z nodeid=\"13\">b</z></B>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("lastid=\"13\""), std::string::npos) << xml;
    EXPECT_EQ(newIds, (std::set<int32_t>{11, 12}));
    EXPECT_EQ(LxPageItem(frame).GetStoredEiId(), kTarget);
    EXPECT_EQ(LxPageItem(frame).GetEiType(), 3);

    // A source A with content of its own is appended as a second A.
    Serve(kEi, "<EI><A nodeid='1'>text</A></EI>");
    terntest::CoreServer().Queue(280, type);
    newIds.clear();
    manager->CopyEiContent(kEi, kTarget, items, newIds);
    EXPECT_NE(CachedXml(kTarget).find("<A nodeid=\"14\">text</A>"), std::string::npos);
}

} // namespace eioverflowtest
