// Small document operations of the content update: new EIs made from page items, the
// boxes of an EI collected, deleted and duplicated, the EI type request, character styles
// by group path, the library-EI marker and text copied inside a story.
#include "EiDocumentFixture.h"
#include "IntsAnswer.h"

#include "ITernLoginData.h"
#include "document/ITernModelUtils.h"
#include "document/OvKdPageData.h"
#include "document/TernCopyTextRange.h"
#include "TernCreateEiFromItems.h"
#include "TernEiItems.h"
#include "TernEiType.h"
#include "TernErrorManager.h"
#include "TernFindCharStyleByName.h"
#include "TernLeiMarker.h"

#include "model/Story.h"
#include "model/Tables.h"
#include "model/TextCmds.h"

#include "SessionWithDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <typeinfo>
#include <vector>

using namespace host;

// A path names the groups from the root down and the style last, joined by the three characters
// #\#, and its names match without regard to case. A bare name is looked up at the root alone, so
// reaching a nested style takes its full path.
TEST(EiDocumentOperations, CharStyleByGroupPathFindsTheGroupedStyleWhateverTheCase)
{
    terntest::SessionWithDocument env;
    Database* db = env.db;
    UID group = 0, inner = 0, top = 0, grouped = 0, deep = 0, paraGroup = 0, para = 0;
    // This root style and the one inside Group share the name Style, so only the path can tell
    // them apart; a search by name alone could pass one off as the other.
    ASSERT_EQ(TextCmds::NewStyle(db, false, L"Style", {}, kInvalidUID, kInvalidUID, &top), kSuccess);
    ASSERT_EQ(TextCmds::NewStyleGroup(db, false, L"Group", kInvalidUID, &group), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, false, L"Style", {}, kInvalidUID, group, &grouped), kSuccess);
    ASSERT_EQ(TextCmds::NewStyleGroup(db, false, L"Inner", group, &inner), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, false, L"Deep", {}, kInvalidUID, inner, &deep), kSuccess);
    // A paragraph style group of the same name is not searched.
    ASSERT_EQ(TextCmds::NewStyleGroup(db, true, L"Group", kInvalidUID, &paraGroup), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Para", {}, kInvalidUID, paraGroup, &para), kSuccess);

    const TextWorkspace* ws = TextModel::GetWorkspace(db);
    // The failing paths each break one rule: Deep lacks its groups, Group#\#Deep skips Inner,
    // Group names a group and not a style, Group#\# ends in an empty name, and Group#Style uses a
    // lone # that does not separate. Para exists, but only under the paragraph group.
    const std::vector<std::pair<std::wstring, UID>> cases = {
        {L"Group#\\#Style", grouped},      {L"gROUP#\\#sTYLE", grouped}, {L"Style", top},
        {L"STYLE", top},                   {L"Group#\\#Inner#\\#deep", deep},
        {L"Deep", kInvalidUID},            {L"Group#\\#Deep", kInvalidUID},
        {L"Group", kInvalidUID},           {L"Group#\\#Para", kInvalidUID},
        {L"Group#\\#", kInvalidUID},       {L"Group#Style", kInvalidUID},
        {L"", kInvalidUID},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(TernFindCharStyleByName(ws, path), expected) << path;
    // A null workspace gives the same kInvalidUID as a style that is not there, so callers have
    // one result to check.
    EXPECT_EQ(TernFindCharStyleByName(nullptr, L"Style"), kInvalidUID);
}

TEST(EiDocumentOperations, LeiMarkerReadsTheIdBeforeTheClosingCharacter)
{
    struct Case {
        std::wstring text;
        int32_t found, value;
        bool throws;
    };
    // The last character is dropped whatever it is, and the rest must be a number: "1234>" gives
    // 1234, "7 " gives 7, and " 7 x" loses its x and still reads as 7. "12a4>" leaves "12a4",
    // which throws, as does 99999999999, which does not fit in 32 bits. The marker has to open the
    // text; after "text " it is not seen.
    const std::vector<Case> cases = {
        {L"<@OvLEI@>1234>", 1, 1234, false},
        {L"<@OvLEI@>7 ", 1, 7, false},
        {L"<@OvLEI@> 7 x", 1, 7, false}, // white space around the number is allowed
        {L"<@OvLEI@>12a4>", 1, 0, true},
        {L"<@OvLEI@>", 1, 0, true},  // an empty number
        {L"<@OvLEI@>>", 1, 0, true},
        {L"<@OvLEI@>99999999999>", 1, 0, true},
        {L"<@OvLEI>12>", 0, 0, false},
        {L"text <@OvLEI@>12>", 0, 0, false},
        {L"", 0, 0, false},
    };
    for (const auto& c : cases) {
        // A fresh result for each case, so that a value left from the case before cannot satisfy
        // the checks.
        TernLeiMarker r;
        if (c.throws) EXPECT_THROW(SplitLeiMarker(c.text, r), std::bad_cast) << c.text;
        else EXPECT_NO_THROW(SplitLeiMarker(c.text, r)) << c.text;
        // This is checked after a throw as well: found is already 1 while value is still 0, so a
        // caller that catches the exception must not take found as proof of a usable number.
        EXPECT_EQ(r.found, c.found) << c.text;
        EXPECT_EQ(r.value, c.value) << c.text;
        EXPECT_TRUE(r.text.empty());
    }
}

TEST(EiDocumentOperations, CopyTextRangeCopiesInsideTheStoryAndRefusesTablesAndBadRanges)
{
    terntest::SessionWithDocument env;
    UID storyUid = 0;
    ASSERT_EQ(TextCmds::NewStory(env.db, &storyUid), kSuccess);
    const UIDRef story(env.db, storyUid);
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"Hello world"), kSuccess);
    Story* s = env.db->Get<Story>(storyUid);
    // Offset 6 and length 5 pick "world" out of "Hello world", and it goes in at offset 0. The
    // source lies behind the insertion point and moves by five characters, yet the copy must still
    // be the text as it stood before.
    ASSERT_EQ(TernCopyTextRange(story, 6, 5, story, 0, 0), 0);
    EXPECT_EQ(s->WideText(), L"worldHello world");
    // The text length itself is a valid target and appends; one more than that is refused further
    // down.
    ASSERT_EQ(TernCopyTextRange(story, 0, 5, story, s->TextLength(), 0), 0);
    EXPECT_EQ(s->WideText(), L"worldHello worldworld");

    ASSERT_EQ(TextCmds::NewTable(story, 0, 1, 1), kSuccess);
    // Taken after the table has gone in, since the table changes the text too. The one comparison
    // at the end then shows that none of the refused calls left a partial copy.
    const std::wstring before = s->WideText();
    EXPECT_NE(TernCopyTextRange(story, 0, 3, story, 5, 0), 0);                   // takes a table
    EXPECT_NE(TernCopyTextRange(story, 3, 0, story, 5, 0), 0);                   // nothing to copy
    EXPECT_NE(TernCopyTextRange(story, 3, 2, story, s->TextLength() + 1, 0), 0); // past the text
    // The range starts one character before the end and asks for five, so it runs four past the
    // text; it is refused and not shortened.
    EXPECT_NE(TernCopyTextRange(story, s->TextLength() - 1, 5, story, 0, 0), 0);
    EXPECT_NE(TernCopyTextRange(UIDRef(env.db, kInvalidUID), 0, 1, story, 0, 0), 0);
    EXPECT_EQ(s->WideText(), before);
}

namespace eifromitemstest {

using namespace host;

constexpr int32_t kEi = 60;
// The server's answer carries two ids. The functions under test return this one, and the
// document's EI record and the cached content go by it, while the page items store kOriginal.
// Mixing them up would tag boxes with an id the checks do not accept.
constexpr int32_t kNewEi = 501;
constexpr int32_t kOriginal = 601;
constexpr int32_t kPageId = 101;

// Records what the error manager would show in its dialog.
class RecordingPresenter : public TernErrorPresenter {
public:
    bool Present(int32_t, const std::wstring& text, const std::vector<TernErrorInfo>&) override
    {
        shown.push_back(text);
        return true;
    }
    std::vector<std::wstring> shown;
};

// Server errors reach the dialog while installed (the model plug-in otherwise logs them).
struct ShownErrors {
    // The manager is given the address of a member, which is already constructed when this body
    // runs.
    ShownErrors()
    {
        TernErrorManager::SetPresenter(&presenter);
        TernErrorManager::SetReportMode(TernErrorManager::ReportMode::Dialog);
    }
    // The presenter is still alive in this body and is destroyed right after it, so the manager
    // has to let go of the pointer here. Fixed values are set, not the earlier ones, so two of
    // these objects must not overlap.
    ~ShownErrors()
    {
        TernErrorManager::SetReportMode(TernErrorManager::ReportMode::Log);
        TernErrorManager::SetPresenter(nullptr);
    }
    RecordingPresenter presenter;
};

ternpeers::StandinAnswer IntAnswer(std::vector<int> values) { return terntest::IntsAnswer(std::move(values)); }

ternpeers::StandinAnswer Refusal()
{
    ternpeers::StandinAnswer refusal;
    refusal.errorCode = 5;
    refusal.errorText = L"EI refused";
    return refusal;
}

// Gives the user, client kind, publication instance and page distinct numbers (17, 4, 33, 101), so
// that a value sent in the wrong slot of the create request shows up.
class EiFromItemsTest : public eifixture::EiDocumentTest {
protected:
    void SetUp() override
    {
        eifixture::EiDocumentTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this check the
        // code below would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        InterfacePtr<ITernLoginData> login(env->session.GetWorkspace());
        ASSERT_TRUE(login);
        login->SetUserId(17);
        login->SetClientKind(4);
        LxDocument(env->doc).SetPubInstanceId(33);
        OvKdPageData record(UIDRef(db, GetDocument(db)->Pages()[0]));
        record.SetPageId(kPageId);
        // Reading the requests also empties the list; the call discards what the setup sent, so
        // the tests count their own requests only.
        terntest::CoreServer().Requests();
    }
    // The server's answer to the next new EI, with its content.
    void AnswerNewEi()
    {
        terntest::CoreServer().Queue(75, IntAnswer({kNewEi, 9, 3, kOriginal}));
        Serve(kNewEi, "<EI lastid='1'><a nodeid='1'>x</a></EI>");
    }
    // The parameters of the requests of command 75 since the last call.
    std::vector<const ovs__array*> CreateRequests()
    {
        // The pointers returned point into these requests, so the member keeps them alive. The
        // next call replaces it, which ends the use of an earlier result, and it also drains
        // requests of other commands.
        requests = terntest::CoreServer().Requests();
        std::vector<const ovs__array*> out;
        for (const auto& r : requests)
            if (r.request->mCommandType == 75)
                out.push_back(r.request->mParams);
        return out;
    }

    std::vector<ternpeers::StandinRequest> requests;
};

TEST_F(EiFromItemsTest, NewEiSendsItsSlotsEntersTheEiAndRetagsTheItems)
{
    const UIDRef text = Frame(true, {10, 10, 200, 100}, kEi, 1);
    AppendTagged(StoryOf(text), L"tagged", L"a", 1, kEi);
    const UIDRef image = Frame(false, {10, 200, 100, 300}, 0);
    LxPageItem(image).SetPreviewName(L"old.png");
    // The order matters: with no source EI given, the request takes the first EI found in the
    // items, here the text frame's 60. The image has none.
    UIDList items(text);
    items.push_back(image.uid);

    // Refused: shown to the user, nothing changes.
    {
        ShownErrors errors;
        terntest::CoreServer().Queue(75, Refusal());
        EXPECT_EQ(TernCreateEiFromItems(env->doc, items, false, 0, 7), 0);
        ASSERT_EQ(errors.presenter.shown.size(), 1u);
        EXPECT_NE(errors.presenter.shown[0].find(L"EI refused"), std::wstring::npos);
    }
    auto sent = CreateRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->GetIntAt(9), kEi) << "the first EI of the items";
    // The boxes carry EI 60, but the document's own list was never filled, so an empty set means
    // that the refused EI was not entered.
    std::set<int32_t> ids;
    LxDocument(env->doc).GetEiIds(ids);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(LxPageItem(text).GetStoredEiId(), kEi);
    EXPECT_EQ(LxPageItem(text).GetTagObjectId(), kEi);
    EXPECT_EQ(LxPageItem(image).GetPreviewName(), L"old.png");

    AnswerNewEi();
    // A source EI given by the caller wins over the items' own: slot 9 now carries 5 and not 60.
    // The last argument, 7, travels in slot 15.
    EXPECT_EQ(TernCreateEiFromItems(env->doc, items, false, 5, 7), kNewEi);
    sent = CreateRequests();
    ASSERT_EQ(sent.size(), 1u);
    const ovs__array* p = sent[0];
    EXPECT_EQ(p->GetIntAt(2), 17);
    EXPECT_EQ(p->GetIntAt(4), 33);
    EXPECT_EQ(p->GetIntAt(7), kPageId);
    EXPECT_EQ(p->GetIntAt(9), 5) << "the source EI given";
    EXPECT_TRUE(p->GetBoolAt(11) && p->GetBoolAt(12) && p->GetBoolAt(13));
    EXPECT_EQ(p->GetIntAt(14), 4);
    EXPECT_EQ(p->GetIntAt(15), 7);

    const LxDocument document(env->doc);
    EXPECT_EQ(document.GetEiOriginalId(kNewEi), kOriginal);
    EXPECT_EQ(document.GetEiStatus(kNewEi), 3);
    // Both start as false, so the check passes only if the new EI is recorded as checked out for
    // content and for layout.
    bool content = false, layout = false;
    document.GetEiCheckedOut(kNewEi, content);
    document.GetEiLayoutCheckedOut(kNewEi, layout);
    EXPECT_TRUE(content && layout);
    for (const UIDRef& item : {text, image}) {
        EXPECT_EQ(LxPageItem(item).GetStoredEiId(), kOriginal);
        EXPECT_EQ(LxPageItem(item).GetEiType(), 3);
        EXPECT_EQ(LxPageItem(item).GetPreviewName(), L"");
    }
    EXPECT_EQ(LxPageItem(text).GetTagObjectType(), 6);
    EXPECT_EQ(LxPageItem(text).GetTagObjectId(), kOriginal);
    EXPECT_EQ(LxPageItem(image).GetTagObjectId(), 0) << "an untagged item stays untagged";
    // The caller owns a reference to the content it gets and must release it when done.
    LxXMLContent* created = manager->GetEiContent(kNewEi);
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->HasDocumentId(eifixture::kDocumentId));
    created->Release();
}

TEST_F(EiFromItemsTest, EiBoxesAreCollectedOnceAndAThreadIsDuplicatedFrameByFrame)
{
    const UIDRef first = Frame(true, {10, 10, 200, 60}, kEi);
    const UIDRef second = Frame(true, {10, 100, 200, 160}, kEi);
    ASSERT_EQ(TextCmds::ThreadAfter(first, second.uid), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(StoryOf(first), 0, L"threaded text"), kSuccess);
    const UIDRef member = Frame(false, {300, 10, 350, 60}, kEi, 2);
    const UIDRef other = Frame(false, {300, 100, 350, 160}, 0);
    UIDList grouped(member);
    grouped.push_back(other.uid);
    UID group = kInvalidUID;
    ASSERT_EQ(LayoutCmds::GroupItems(grouped, &group), kSuccess);
    const UIDRef unrelated = Frame(false, {400, 10, 450, 60}, 61);

    // A box inside a group is collected as its outermost group, so that group stands in for member
    // and brings along other, which has no EI. Threaded frames are listed one by one, and the box
    // of EI 61 stays out.
    UIDList boxes;
    TernCollectEiItems(LxDocument(env->doc), kEi, boxes);
    std::vector<UID> collected(boxes.begin(), boxes.end());
    // Both lists are sorted because the order of collection is not part of the promise. A box
    // collected twice would still make them differ.
    std::sort(collected.begin(), collected.end());
    std::vector<UID> expected{first.uid, second.uid, group};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(collected, expected);

    const UID layer = db->Get<PageItem>(first.uid)->Parent();
    const std::vector<UID> before = db->Get<SpreadLayer>(layer)->Children();
    // Copying three items, making the EI and retagging must add up to a single undo step.
    const int32_t undoSteps = db->CountUndoSteps();
    AnswerNewEi();
    EXPECT_EQ(TernDuplicateEiItems(LxDocument(env->doc), kEi), kNewEi);
    EXPECT_EQ(CreateRequests().size(), 1u);
    EXPECT_EQ(db->CountUndoSteps(), undoSteps + 1);
    InterfacePtr<ITernModelUtils> utils(env->session.GetWorkspace());
    ASSERT_TRUE(utils);
    EXPECT_FALSE(utils->IsDuplicating());
    EXPECT_FALSE(utils->IsTextProcessingSuppressed());

    std::vector<UID> copies;
    for (UID uid : db->Get<SpreadLayer>(layer)->Children())
        if (std::find(before.begin(), before.end(), uid) == before.end())
            copies.push_back(uid);
    ASSERT_EQ(copies.size(), 3u) << "each frame of the thread once, the group once";
    std::map<UID, UID> sourceOf; // copy -> original, by bounds
    // Copies are paired with originals by position: corners at 10/10, 10/100 and 300/10 become
    // 30/30, 30/120 and 320/30, so no copy can fit two originals. A copy that is off by any amount
    // finds no partner and the count below fails.
    for (UID copy : copies) {
        const PMRect to = Geometry::SpreadBounds(db, copy);
        for (UID original : expected) {
            const PMRect from = Geometry::SpreadBounds(db, original);
            if (to.left == from.left + 20 && to.top == from.top + 20)
                sourceOf[copy] = original;
        }
        EXPECT_EQ(LxPageItem(UIDRef(db, copy)).GetStoredEiId(), kOriginal);
    }
    ASSERT_EQ(sourceOf.size(), 3u) << "every copy 20 pt right and down of its original";
    UID firstCopy = kInvalidUID;
    for (const auto& [copy, original] : sourceOf)
        if (original == first.uid)
            firstCopy = copy;
    // The copied frames must share a story of their own with two frames in it; copying each frame
    // separately would give two stories or leave the thread broken.
    Story* copied = TextModel::GetStory(db, TextModel::StoryOfFrame(db, firstCopy));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Frames().size(), 2u);
    EXPECT_EQ(copied->WideText().substr(0, 13), L"threaded text");
    EXPECT_EQ(LxPageItem(first).GetStoredEiId(), kEi) << "the originals keep their EI";
    EXPECT_EQ(LxPageItem(member).GetStoredEiId(), kEi);
    // The copied group's members belong to the new EI too, their tags with them.
    UID groupCopy = kInvalidUID;
    for (const auto& [copy, original] : sourceOf)
        if (original == group)
            groupCopy = copy;
    const std::vector<UID> members = db->Get<PageItem>(groupCopy)->Children();
    ASSERT_EQ(members.size(), 2u);
    std::vector<int32_t> tagIds;
    for (UID uid : members) {
        const LxPageItem copied(UIDRef(db, uid));
        // This holds for both members, including the copy of the one that had no EI: copying a
        // group files its whole content under the new EI.
        EXPECT_EQ(copied.GetStoredEiId(), kOriginal);
        EXPECT_EQ(copied.GetEiType(), 3);
        // Only one of the two originals was tagged (index 2), so exactly one id is gathered, and
        // it must have moved from 60 to 601.
        if (copied.GetTagIndex() != 0)
            tagIds.push_back(copied.GetTagObjectId());
    }
    EXPECT_EQ(tagIds, std::vector<int32_t>{kOriginal});

    // Deleting the EI's boxes leaves the copies and the other EI's box.
    EXPECT_TRUE(TernDeleteEiItems(LxDocument(env->doc), kEi));
    for (UID uid : expected)
        EXPECT_EQ(db->Get<PageItem>(uid), nullptr);
    // The copies survive because they store 601, so a deletion by EI 60 no longer matches them.
    for (const auto& [copy, original] : sourceOf)
        EXPECT_NE(db->Get<PageItem>(copy), nullptr);
    for (UID uid : members)
        EXPECT_NE(db->Get<PageItem>(uid), nullptr);
    EXPECT_NE(db->Get<PageItem>(unrelated.uid), nullptr);
    EXPECT_TRUE(TernDeleteEiItems(LxDocument(env->doc), 99)) << "nothing to delete";
    // An EI without boxes is a success for deletion but gives 0 for duplication, which stops
    // before asking the server, so no empty EI is created there.
    EXPECT_EQ(TernDuplicateEiItems(LxDocument(env->doc), 99), 0);
    EXPECT_TRUE(CreateRequests().empty()) << "no EI asked for without boxes";
}

TEST_F(EiFromItemsTest, EiTypeAndKindComeFromTheServerAndAFailureGivesZero)
{
    // The same answer serves both calls: the type is its first number and the kind its second.
    // Each call uses up one queued answer and sends its own request, so nothing is remembered
    // between them.
    terntest::CoreServer().Queue(280, IntAnswer({3, 1}));
    EXPECT_EQ(TernGetEiType(kEi), 3);
    terntest::CoreServer().Queue(280, IntAnswer({3, 1}));
    EXPECT_EQ(TernGetEiKind(kEi), 1);
    auto sent = terntest::CoreServer().Requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].request->mCommandType, 280);
    EXPECT_EQ(sent[0].request->mParams->GetIntAt(0), kEi);

    // Installed only now, so that just the refusal is counted. The caller gets 0 and the user sees
    // one message.
    ShownErrors errors;
    terntest::CoreServer().Queue(280, Refusal());
    EXPECT_EQ(TernGetEiType(kEi), 0);
    EXPECT_EQ(errors.presenter.shown.size(), 1u);
}

} // namespace eifromitemstest
