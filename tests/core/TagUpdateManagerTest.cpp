// The tagged-text update manager on a manual main-loop clock: the quiet period, one
// write-back per tag, gone tags, story order with one progress task per record, closed
// documents and flushes that queue again.
#include "TaggedTextFixture.h"

#include "IOvXMLSnapshotInterface.h"

#include "ui/ProgressRecorder.h"

#include <algorithm>

using namespace taggedtexttest;

namespace tagupdatetest {

int CountLines(const std::vector<std::string>& lines, const std::string& part)
{
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

class TagUpdateManagerTest : public TaggedTextFixture {
protected:
    OvLxTextUpdateManager& manager = OvLxTextUpdateManager::Instance();
};

TEST_F(TagUpdateManagerTest, KeystrokesLeaveOneRecordFlushedOnlyAfterTheQuietPeriod)
{
    for (int i = 0; i < 5; ++i) { // five keystrokes in the word, 50 ms apart
        ASSERT_EQ(host::TextCmds::InsertText(storyRef, 5, L"!"), host::kSuccess);
        Tag(storyRef, 0, 6 + i, 3);
        manager.AddPending(Record(storyRef, 3));
        clock.Advance(50);
    }
    EXPECT_EQ(manager.CountPending(), 1u);
    clock.Advance(450); // 500 ms after the last change
    manager.Tick();
    EXPECT_EQ(manager.CountPending(), 1u);
    EXPECT_EQ(NodeText(3), u"Hello");
    clock.Advance(1);
    manager.Tick();
    EXPECT_EQ(manager.CountPending(), 0u);
    EXPECT_EQ(NodeText(3), u"Hello!!!!!") << "written once";
    EXPECT_EQ(heard.slots, (std::vector<int>{0}));
    EXPECT_TRUE(content->IsModified());
}

TEST_F(TagUpdateManagerTest, GoneTagsAreReportedAndStoriesFlushInTurnOneTaskPerRecord)
{
    const host::UIDRef second = NewStory(L"abc def");
    Tag(second, 0, 3, 6);
    Tag(second, 4, 3, 7);
    manager.AddPending(Record(second, 7));
    manager.AddPending(Record(storyRef, 3));
    manager.AddPending(Record(second, 6));
    manager.AddPending(Record(storyRef, 8)); // no such tag in the story any more
    host::ProgressRecorder progress;
    manager.FlushNow();
    EXPECT_EQ(manager.CountPending(), 0u);
    // The first story: node 3 written, node 8 gone; then the second story's two tags,
    // whose nodes the content does not have (nothing heard).
    EXPECT_EQ(heard.slots, (std::vector<int>{0, 0, 2}));
    EXPECT_EQ(CountLines(progress.Lines(), "TaskProgressBar#1(\"Updating XML...\", 4"), 1);
    EXPECT_EQ(CountLines(progress.Lines(), ".DoTask("), 4);
    EXPECT_EQ(CountLines(progress.Lines(), "~#1"), 1);

    progress.Clear();
    manager.FlushNow(); // nothing pending: no bar
    EXPECT_TRUE(progress.Lines().empty());
}

TEST_F(TagUpdateManagerTest, RecordsOfClosedDocumentsAreDropped)
{
    host::UIDRef other = session.NewDocument(host::DocumentSetup{});
    manager.AddPending({6, 21, 3, other.db->GetRootUID(), 77, host::UIDRef(other.db, 77)});
    ASSERT_EQ(session.CloseDocument(other.db), host::kSuccess);
    manager.FlushNow();
    EXPECT_EQ(manager.CountPending(), 0u);
    EXPECT_TRUE(heard.slots.empty());
}

// A listener that queues again while the flush writes back.
struct Requeue : ITernTagUtils::Listener {
    PendingTagUpdate record;
    int calls = 0;
    void OnTagChanged(int32_t, int32_t, int32_t) override
    {
        if (++calls == 1) {
            OvLxTextUpdateManager::Instance().AddPending(record);
            OvLxTextUpdateManager::Instance().FlushNow();
        }
    }
};

TEST_F(TagUpdateManagerTest, RecordAddedDuringAFlushWaitsForTheNextOne)
{
    Requeue requeue;
    requeue.record = Record(storyRef, 3);
    utils->AddListener(&requeue);
    manager.AddPending(Record(storyRef, 3));
    manager.FlushNow();
    EXPECT_EQ(manager.CountPending(), 1u);
    manager.FlushNow();
    EXPECT_EQ(manager.CountPending(), 0u);
    EXPECT_EQ(requeue.calls, 2);
    utils->RemoveListener(&requeue);
}

TEST_F(TagUpdateManagerTest, UndoReplaysRecordsAndRestartsTheQuietPeriod)
{
    host::InterfacePtr<IOvXMLSnapshotInterface> log(storyRef);
    ASSERT_TRUE(log);
    host::CommandSequence* seq = host::CmdUtils::BeginCommandSequence();
    ASSERT_EQ(host::TextCmds::InsertText(storyRef, 5, L"!"), host::kSuccess);
    OvLxTextUpdateManager::RecordTagsInRange(host::TextRange(storyRef, 0, 5));
    OvLxTextUpdateManager::CommitRecorded(storyRef);
    ASSERT_EQ(host::CmdUtils::EndCommandSequence(seq), host::kSuccess);
    EXPECT_EQ(manager.CountPending(), 1u);
    clock.Advance(501);
    manager.Tick();
    EXPECT_EQ(manager.CountPending(), 0u);

    ASSERT_EQ(doc.db->Undo(), host::kSuccess);
    log->Apply(); // what the story observer does after an undo
    EXPECT_EQ(manager.CountPending(), 1u);
    clock.Advance(500);
    manager.Tick();
    EXPECT_EQ(manager.CountPending(), 1u) << "the quiet period starts again";
    clock.Advance(1);
    manager.Tick();
    EXPECT_EQ(manager.CountPending(), 0u);
}

} // namespace tagupdatetest
