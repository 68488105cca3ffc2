// TernCore's text command processors on a server document whose story "Hello" is tagged
// for node 3 of EI 21 and shown in a frame of EI 21: tag repair while typing, deleting and
// pasting, what is recorded for the write-back, the edit lock and the gates.
#include "CoreServer.h"
#include "PrivilegesAnswer.h"
#include "ITernLoginData.h"
#include "document/ITernModelUtils.h"
#include "document/LxPageItem.h"
#include "SoapData.h"
#include "TaggedTextFixture.h"
#include "TernIDs.h"
#include "TernLoginData.h"
#include "TernPrivileges.h"

#include "core/ObjectModel.h"
#include "model/TextCmds.h"
#include "output/Scrap.h"

#include <algorithm>
#include <stdexcept>

using namespace taggedtexttest;

namespace textprocessorstest {

// The lock tests give the document this CE and the stage below; the queued answer grants the
// privilege for this CE.
constexpr int kLockCe = 5;
constexpr int kLockStage = 7;

// Grants the edit-lock privilege for CE kLockCe through the stand-in's privileges answer.
void GrantEditLock()
{
    // The answer has to be queued before Load, which asks for it. 1121 is the privilege that the
    // lock test later looks up with HasPrivilege.
    terntest::CoreServer().Queue(44, terntest::PrivilegesAnswer({{1121, kLockCe}}));
    TernPrivileges::Instance().Load();
}

// Throws from every node report.
struct ThrowingListener : ITernTagUtils::Listener {
    void OnNodeChanged(int32_t, int32_t, int32_t) override { throw std::runtime_error("listener failed"); }
};

// Registers one pre-processor and one post-processor around the fixture's document, so plain
// TextCmds calls run through them. Edits leave records in the manager, CommitAndFlush turns these
// into pending updates and writes them, and NodeText shows what reached the content.
class TextProcessorsTest : public TaggedTextFixture {
protected:
    void SetUp() override
    {
        TaggedTextFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the code below would go on with a null document or utils.
        if (HasFatalFailure())
            return;
        TernLoginData::Instance().Open();
        TernPrivileges::Instance().Open();
        host::InterfacePtr<ITernLoginData> login(session.GetWorkspace());
        ASSERT_TRUE(login);
        login->SetPref12(1);    // tagged-text tracking
        login->SetPref16(true); // edited tags are recorded
        // Ties the story to the EI its tag names. The edit lock and the paste rules depend on the
        // EI of the frame, not only on the tag.
        LxPageItem(frame).SetEiId(21);
        preBoss = host::GetObjectModel().CreateObject(tern::kTernTextPreProcessBoss);
        postBoss = host::GetObjectModel().CreateObject(tern::kTernTextPostProcessBoss);
        pre = host::InterfacePtr<host::ITextCommandPreProcess>(preBoss.get(), host::IID_ITEXTCOMMANDPREPROCESS);
        post = host::InterfacePtr<host::ITextCommandPostProcess>(postBoss.get(), host::IID_ITEXTCOMMANDPOSTPROCESS);
        ASSERT_TRUE(pre && post);
        // Registered by raw pointer, so TearDown must remove both before pre and post let go of
        // their objects.
        host::TextProcessors::Add(pre.get());
        host::TextProcessors::Add(post.get());
        manager.Reset();
    }
    void TearDown() override
    {
        // Null when SetUp stopped before creating the processors.
        if (pre)
            host::TextProcessors::Remove(pre.get());
        if (post)
            host::TextProcessors::Remove(post.get());
        TernPrivileges::Instance().Close();
        TernLoginData::Instance().Close();
        TaggedTextFixture::TearDown();
    }

    // The node of the data tag at `index` (0: none).
    int32_t NodeAt(const host::UIDRef& story, int32_t index)
    {
        // A tag whose node is 0 gives the same result as no tag.
        host::RangeData r;
        host::InterfacePtr<IOvLxDataTagTextAttr> tag = utils->FindTagRange(story, index, &r);
        return tag ? tag->GetNodeId() : 0;
    }
    // What the story observer does after the command, then a flush: the records are written.
    size_t CommitAndFlush(const host::UIDRef& story)
    {
        // The order is fixed: committing makes the records pending, they are counted, and only
        // then does the flush write them. The result is the count before the flush.
        OvLxTextUpdateManager::CommitRecorded(story);
        const size_t pending = manager.CountPending();
        manager.FlushNow();
        return pending;
    }
    // A new story in a frame of EI `eiId`.
    host::UIDRef NewEiStory(const std::wstring& text, int32_t eiId)
    {
        host::UIDRef itemFrame;
        const host::UIDRef story = NewStory(text, &itemFrame);
        // The EI is set after the text is in. With the edit lock on, inserting into a frame that
        // already belongs to the EI would be refused and the story would start empty.
        LxPageItem(itemFrame).SetEiId(eiId);
        return story;
    }

    OvLxTextUpdateManager& manager = OvLxTextUpdateManager::Instance();
    // Declared before the interfaces, so that those are released first.
    host::ObjRef<host::HostObject> preBoss, postBoss;
    host::InterfacePtr<host::ITextCommandPreProcess> pre;
    host::InterfacePtr<host::ITextCommandPostProcess> post;
};

TEST_F(TextProcessorsTest, TypingInsideATagExtendsItAndRecordsIt)
{
    // "Hello" becomes "HeXYllo". The new characters sit at 2 and 3, inside the old tag range [0,
    // 5), and must carry its node.
    ASSERT_EQ(host::TextCmds::InsertText(storyRef, 2, L"XY"), host::kSuccess);
    EXPECT_EQ(NodeAt(storyRef, 2), 3);
    EXPECT_EQ(NodeAt(storyRef, 3), 3);
    EXPECT_EQ(CommitAndFlush(storyRef), 1u);
    EXPECT_EQ(NodeText(3), u"HeXYllo");
}

TEST_F(TextProcessorsTest, TypingAfterATagJoinsItOnlyWithContinueTag)
{
    for (bool continueTag : {false, true}) {
        SCOPED_TRACE(continueTag);
        manager.Reset();
        // A fresh story each round, so the tag and text of the first round cannot influence the
        // second.
        const host::UIDRef story = NewStory(L"Hello");
        Tag(story, 0, 5, 3);
        ASSERT_EQ(utils->SetContinueTag(continueTag), host::kSuccess);
        // Position 5 is just past the tag's range [0, 5). The six new characters take positions 5
        // to 10, and the checks below look at the first and the last of them.
        ASSERT_EQ(host::TextCmds::InsertText(story, 5, L" world"), host::kSuccess);
        EXPECT_EQ(NodeAt(story, 5), continueTag ? 3 : 0);
        EXPECT_EQ(NodeAt(story, 10), continueTag ? 3 : 0);
        OvLxTextUpdateManager::CommitRecorded(story);
        EXPECT_EQ(manager.CountPending(), continueTag ? 1u : 0u);
    }
    ASSERT_EQ(utils->SetContinueTag(false), host::kSuccess);
}

TEST_F(TextProcessorsTest, DeletingFromATagLeavesItPendingForTheNextInsertion)
{
    ASSERT_EQ(host::TextCmds::DeleteText(storyRef, 0, 2), host::kSuccess); // "llo"
    host::UIDRef pendingStory;
    int32_t pendingAt = -1;
    // The deletion started at 0, so the tag waits there for text inserted at the same place.
    ASSERT_NE(manager.GetPendingTag(&pendingStory, &pendingAt), nullptr);
    EXPECT_EQ(pendingStory, storyRef);
    EXPECT_EQ(pendingAt, 0);
    // Nothing before position 0 to extend: only the pending tag tags the new text.
    ASSERT_EQ(host::TextCmds::InsertText(storyRef, 0, L"J"), host::kSuccess);
    EXPECT_EQ(NodeAt(storyRef, 0), 3);
    CommitAndFlush(storyRef);
    EXPECT_EQ(NodeText(3), u"Jllo");
}

TEST_F(TextProcessorsTest, DeletesRecordTheRemainderOrTheWholeTag)
{
    // Partial: the rest of the tag is recorded after the deletion.
    ASSERT_EQ(host::TextCmds::DeleteText(storyRef, 1, 2), host::kSuccess);
    // Begin and end of the deletion must balance, or later edits would count as nested in it.
    EXPECT_EQ(manager.GetDeleteDepth(), 0);
    EXPECT_EQ(CommitAndFlush(storyRef), 1u);
    EXPECT_EQ(NodeText(3), u"Hlo");

    // Whole run: recorded before the text goes; the flush finds the tag gone.
    const host::UIDRef second = NewEiStory(L"ab cd", 21);
    // The tag covers "cd" at [3, 5). Deleting [2, 5) takes the space and the whole tag, leaving
    // "ab".
    Tag(second, 3, 2, 5);
    heard.slots.clear();
    ASSERT_EQ(host::TextCmds::DeleteText(second, 2, 3), host::kSuccess);
    EXPECT_EQ(CommitAndFlush(second), 1u);
    EXPECT_EQ(std::count(heard.slots.begin(), heard.slots.end(), 2), 1) << "the flush finds node 5 gone";
}

TEST_F(TextProcessorsTest, WithoutServerIdNothingIsRecordedAndPastedTagsGo)
{
    // Id 0 stands for a document without a server id; the base fixture had set 301.
    ASSERT_TRUE(LxDocument(doc).SetDocumentId(0));
    ASSERT_EQ(host::TextCmds::InsertText(storyRef, 2, L"X"), host::kSuccess);
    // After the insertion the story is "HeXllo", so a length of 6 removes everything.
    ASSERT_EQ(host::TextCmds::DeleteText(storyRef, 0, 6), host::kSuccess);
    OvLxTextUpdateManager::CommitRecorded(storyRef);
    EXPECT_EQ(manager.CountPending(), 0u);

    const host::UIDRef source = NewStory(L"Tagged");
    Tag(source, 0, 6, 4);
    const host::UIDRef target = NewStory(L"[]");
    // Pasting six characters at 1 puts them between the brackets, at positions 1 to 6.
    ASSERT_EQ(host::TextCmds::CopyText(source, 0, 6, target, 1), host::kSuccess);
    EXPECT_EQ(StoryText(target), L"[Tagged]");
    for (int32_t i = 1; i < 7; ++i)
        EXPECT_EQ(NodeAt(target, i), 0) << i;
    EXPECT_EQ(NodeAt(source, 0), 4) << "the source keeps its tag";
}

TEST_F(TextProcessorsTest, PastedTagsOfOtherEisAndDuplicatesAreStripped)
{
    int32_t at = 5;
    // The marker is one character of the story, so word and marker make the length of 6 copied
    // below.
    ASSERT_EQ(utils->InsertInsPoint(storyRef, at, 2), host::kSuccess); // "Hello" + marker
    // A second document whose story "World" + marker is tagged for node 6 of EI 21, a node
    // this document does not show.
    const host::UIDRef second = session.NewDocument(host::DocumentSetup{});
    ASSERT_FALSE(second.IsNull());
    host::UID secondFrame = host::kInvalidUID, secondStory = host::kInvalidUID;
    ASSERT_EQ(host::LayoutCmds::NewPageItem(host::UIDRef(second.db, host::GetDocument(second.db)->Spreads()[0]),
                                            host::kTextFrameBoss, {10, 10, 300, 200}, host::ItemShape::kRectangle,
                                            &secondFrame),
              host::kSuccess);
    ASSERT_EQ(host::TextCmds::NewStory(second.db, &secondStory, secondFrame), host::kSuccess);
    const host::UIDRef foreign(second.db, secondStory);
    ASSERT_EQ(host::TextCmds::InsertText(foreign, 0, L"World"), host::kSuccess);
    // The same EI as in the first document but another node, so this tag is no duplicate when
    // pasted there.
    Tag(foreign, 0, 5, 6);
    at = 5;
    ASSERT_EQ(utils->InsertInsPoint(foreign, at, 3), host::kSuccess);

    const std::wstring marker(1, wchar_t(0xFEFF));
    struct Case {
        const char* what;
        bool fromSecond; // copied from the second document (else from "Hello" here)
        int32_t targetEi;
        // Expected node on the pasted word. When it is not 0, the marker must survive as well.
        int32_t keptNode; // 0: the paste loses its tags and markers
    } cases[] = {
        {"another EI's text loses its tags and insertion points", false, 10, 0},
        {"a node tagged elsewhere in the document loses the pasted copy", false, 21, 0},
        {"the EI's text from another document keeps its tag and marker", true, 21, 6},
        {"another EI's text from another document loses its tag and marker", true, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager.Reset();
        const host::UIDRef target = NewEiStory(L"[]", c.targetEi);
        const host::UIDRef& source = c.fromSecond ? foreign : storyRef;
        // Copies word and marker together. In the third case the target becomes "[World", the
        // marker and "]"; in the others only the word arrives.
        ASSERT_EQ(host::ItemCopy::CopyText(source, 0, 6, target, 1, 0), host::kSuccess);
        const std::wstring word = c.fromSecond ? L"World" : L"Hello";
        EXPECT_EQ(StoryText(target), L"[" + word + (c.keptNode ? marker : L"") + L"]");
        // Covers the five letters at 1 to 5; the marker at 6 is checked through the text above.
        for (int32_t i = 1; i < 6; ++i)
            EXPECT_EQ(NodeAt(target, i), c.keptNode) << i;
        OvLxTextUpdateManager::CommitRecorded(target);
        EXPECT_EQ(manager.CountPending(), c.keptNode ? 1u : 0u) << "a kept tag is recorded";
        EXPECT_EQ(NodeAt(source, 0), c.fromSecond ? 6 : 3) << "the source keeps its tag";
    }
    ASSERT_EQ(session.CloseDocument(second.db), host::kSuccess);
}

TEST_F(TextProcessorsTest, EditLockBlocksEditsButNotInReadOnlyDocuments)
{
    LxDocument(doc).SetCeId(kLockCe);
    LxDocument(doc).SetStageId(kLockStage);
    GrantEditLock();
    // Proves the grant took effect, so that a missing privilege is not mistaken for a fault of the
    // lock.
    ASSERT_TRUE(TernPrivileges::Instance().HasPrivilege(1121, kLockCe, kLockStage));
    LxDocument held(doc); // the read-only flag lives as long as the record is held
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        held.SetReadOnly(readOnly);
        ASSERT_EQ(LxDocument(doc).IsReadOnly(), readOnly);
        const host::UIDRef story = NewEiStory(L"Hello", 21);
        // A refused edit still reports success, so only the text tells whether it was made.
        EXPECT_EQ(host::TextCmds::InsertText(story, 2, L"X"), host::kSuccess);
        // In the read-only round the edits build on each other: "HeXllo", "eXllo", "Zllo", then
        // "Zo" once both l are removed. In the locked round "Hello" must stand after each step.
        EXPECT_EQ(StoryText(story), readOnly ? L"HeXllo" : L"Hello");
        EXPECT_EQ(host::TextCmds::DeleteText(story, 0, 1), host::kSuccess);
        EXPECT_EQ(StoryText(story), readOnly ? L"eXllo" : L"Hello");
        EXPECT_EQ(host::TextCmds::ReplaceText(story, 0, 2, L"Z"), host::kSuccess);
        EXPECT_EQ(StoryText(story), readOnly ? L"Zllo" : L"Hello") << "locked text is not deleted by a replace";
        // Starts at -1 so that a 0 shows the count was written. It is 0 in both rounds: no l is
        // left in "Zo", and in locked text the matches are not replaced.
        int32_t count = -1;
        EXPECT_EQ(host::TextCmds::FindAndReplace(story, L"l", L""), host::kSuccess);
        EXPECT_EQ(host::TextCmds::FindAndReplace(story, L"l", L"LL", false, &count), host::kSuccess);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(StoryText(story), readOnly ? L"Zo" : L"Hello");
        EXPECT_EQ(manager.GetDeleteDepth(), 0);
    }
    // A story outside any EI is not locked.
    held.SetReadOnly(false);
    // EI 0 marks a frame that belongs to no EI; document, stage and privilege are the same as
    // before.
    const host::UIDRef free = NewEiStory(L"ab", 0);
    EXPECT_EQ(host::TextCmds::InsertText(free, 1, L"X"), host::kSuccess);
    EXPECT_EQ(StoryText(free), L"aXb");
}

// The system's own rewrite of a locked EI's text (delete, then insert) under suppression
// changes nothing: the lock refuses the deletion as it refuses the insertion.
TEST_F(TextProcessorsTest, UnderSuppressionALockedEiRewriteKeepsItsText)
{
    LxDocument(doc).SetCeId(kLockCe);
    LxDocument(doc).SetStageId(kLockStage);
    GrantEditLock();
    host::InterfacePtr<ITernModelUtils> model(session.GetWorkspace());
    ASSERT_TRUE(model);
    // Suppression must not lift the lock. If the deletion passed while the insertion was refused,
    // the story would end up empty.
    model->SetTextProcessingSuppressed(true);
    const host::UIDRef story = NewEiStory(L"Hello", 21);
    EXPECT_EQ(host::TextCmds::DeleteText(story, 0, 5), host::kSuccess);
    EXPECT_EQ(host::TextCmds::InsertText(story, 0, L"Bye"), host::kSuccess);
    EXPECT_EQ(StoryText(story), L"Hello");
    EXPECT_EQ(manager.GetDeleteDepth(), 0);
    model->SetTextProcessingSuppressed(false);
}

TEST_F(TextProcessorsTest, SuppressionAndTrackingOffPassEditsUntouched)
{
    host::InterfacePtr<ITernModelUtils> model(session.GetWorkspace());
    host::InterfacePtr<ITernLoginData> login(session.GetWorkspace());
    ASSERT_TRUE(model && login);
    ASSERT_EQ(utils->SetContinueTag(true), host::kSuccess);
    // Each round turns off one gate and leaves the other open: first suppression with tracking on,
    // then tracking off without suppression.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "suppressed" : "tracking off");
        model->SetTextProcessingSuppressed(round == 0);
        login->SetPref12(round == 0 ? 1 : 0);
        const host::UIDRef story = NewEiStory(L"Hello", 21);
        Tag(story, 0, 5, 3);
        // With continue-tag on, this insertion at the tag's end would normally join the tag and be
        // recorded, and the deletion below would leave a pending tag. Neither may leave a trace
        // here.
        ASSERT_EQ(host::TextCmds::InsertText(story, 5, L"!"), host::kSuccess);
        ASSERT_EQ(host::TextCmds::DeleteText(story, 0, 5), host::kSuccess);
        EXPECT_EQ(manager.GetPendingTag(nullptr, nullptr), nullptr);
        OvLxTextUpdateManager::CommitRecorded(story);
        EXPECT_EQ(manager.CountPending(), 0u);
        EXPECT_EQ(manager.GetDeleteDepth(), 0);
    }
    model->SetTextProcessingSuppressed(false);
    ASSERT_EQ(utils->SetContinueTag(false), host::kSuccess);
}

TEST_F(TextProcessorsTest, NoExceptionLeavesAProcessor)
{
    ThrowingListener thrower;
    utils->AddListener(&thrower);
    // Raises the depth to 1, so the deletion below is nested and must return to 1, not 0.
    manager.BeginDelete(); // a deletion inside another: the touched tags are reported
    EXPECT_EQ(host::TextCmds::DeleteText(storyRef, 0, 2), host::kSuccess);
    // The text goes even though the listener throws while the tags are reported.
    EXPECT_EQ(StoryText(storyRef), L"llo");
    EXPECT_EQ(manager.GetDeleteDepth(), 1) << "the bracket closes also after a failure";
    EXPECT_EQ(content->GetReferenceCount(), 1) << "the node report released the content";
    // Closes the test's own bracket, as the manager outlives this test.
    manager.EndDelete();
    // thrower is a local object, so it must be off the list before it goes out of scope.
    utils->RemoveListener(&thrower);
}

} // namespace textprocessorstest
