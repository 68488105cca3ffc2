/*
 * Exercises TernTextModel on stories in a test document and checks which numbers it hands out,
 * what bytes it stores in the story's block and when it writes them. New numbers come from a
 * counter in the document, while numbers already given are kept with the story, so the first test
 * asks through short-lived models and then compares the stored block before and after a save. Two
 * more tests cover a story outside a document and a block cut short. The last turns to
 * TernDBObserverLocker, which sets a flag in the fake model utilities and restores its earlier
 * value on leaving scope.
 */
#include "FakeByteBlocks.h"
#include "FakeModelUtils.h"
#include "document/OvKdDocData.h"
#include "FakeTagUtils.h"
#include "document/TernDBObserverLocker.h"
#include "content/TernTextModel.h"

#include "app/Session.h"
#include "core/DatabaseTransaction.h"
#include "model/TextCmds.h"

#include "TempHome.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace textmodeltest {

using namespace host;
using Block = std::vector<uint8_t>;
using Key = TernTextModel::TextModelData::GridAddressKey;

// A document with two stories whose numbers come from the fake model utilities.
class KdTextModelTest : public ::testing::Test {
protected:
    // A fatal failure in here makes googletest skip the test body, so the tests use doc and both
    // stories without checking them again.
    void SetUp() override
    {
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeByteBlocks();
        doc = session.NewDocument(DocumentSetup());
        ASSERT_FALSE(doc.IsNull());
        for (UID& s : stories)
            ASSERT_EQ(TextCmds::NewStory(doc.db, &s), kSuccess);
    }

    UIDRef Story(int i) const { return UIDRef(doc.db, stories[i]); }
    // Returns -1 when the story has no such block, which keeps "no block" apart from "block
    // present but not written", 0.
    int Writes(const UIDRef& story) const
    {
        auto* block = kdtest::FakeBlockOf<IOvDataPersist>(story, tern::IID_ITERNTEXTMODELBLACKBOX);
        return block ? block->writes : -1;
    }
    // The buffer is cut down to the length GetData returns, so blocks compared through this must
    // fit in 4096 bytes. A story without the interface gives an empty block.
    Block Stored(const UIDRef& story) const
    {
        InterfacePtr<IOvDataPersist> data(story, tern::IID_ITERNTEXTMODELBLACKBOX);
        Block b(4096);
        b.resize(data ? data->GetData(b.data(), static_cast<int32_t>(b.size())) : 0);
        return b;
    }
    // Looking does not use up a number: the first two steps of the counter test both read 2.
    // Acquire is paired with Release, and -1 means the document data was not there.
    int32_t DocumentCounter()
    {
        OvKdDocData* r = OvKdDocData::Acquire(doc);
        const int32_t n = r ? r->GetNextCellNumber() : -1;
        if (r)
            r->Release();
        return n;
    }

    // Declared before the session, so it is destroyed after it and outlasts any file the session
    // has open.
    terntest::TempHome home;
    Session session;
    UIDRef doc;
    UID stories[2] = {};
};

TEST_F(KdTextModelTest, StoriesAndCellsDrawFromTheDocumentCounter)
{
    enum Ask { kCell, kStory };
    struct Step {
        int story;
        Ask ask;
        Key cell;
        int32_t number;  // answer
        int32_t counter; // document counter after it
        int writes;      // block writes of that story after it
    };
    const Step steps[] = {
        {0, kCell, {5, 0, 0}, 1, 2, 1},  // a new document's first cell
        {0, kCell, {5, 0, 0}, 1, 2, 1},  // asked again: nothing written
        {0, kCell, {5, 1, 0}, 2, 3, 2},
        {0, kStory, {}, 3, 4, 3},
        {1, kStory, {}, 4, 5, 1},
        {1, kStory, {}, 4, 5, 1},
        {0, kCell, {4, 0, 2}, 5, 6, 4},
        {0, kStory, {}, 3, 6, 4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "story " << s.story << " cell " << s.cell.table << "," << s.cell.first
                                        << "," << s.cell.second);
        // A new model for each step, so a repeated answer cannot come from the memory of an
        // earlier model object.
        TernTextModel model(Story(s.story));
        const int32_t got = s.ask == kCell ? model.GetCellId(s.cell.table, s.cell.first, s.cell.second)
                                           : model.GetStoryId();
        EXPECT_EQ(got, s.number);
        EXPECT_EQ(DocumentCounter(), s.counter);
        // Counted per story: the two steps on story 1 leave story 0 at 3 writes, and its next new
        // cell makes that 4.
        EXPECT_EQ(Writes(Story(s.story)), s.writes);
    }

    // Story 0: version 1, story 3, three cells in key order. Story 1: no cells, 12 bytes.
    auto words = [](std::initializer_list<int32_t> v) {
        Block b;
        // Lowest byte first whatever the host's byte order: 60 becomes 3C 00 00 00.
        for (int32_t w : v)
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * i)));
        return b;
    };
    // The second word is the number of bytes after it: 15 words make 60 here, and 3 words make 12
    // for story 1. Cell 4,0,2 stands first although it was numbered last.
    const Block story0 = words({1, 60, 1, 3, 3, 4, 0, 2, 5, 5, 0, 0, 1, 5, 1, 0, 2});
    EXPECT_EQ(Stored(Story(0)), story0);
    EXPECT_EQ(Stored(Story(1)), words({1, 12, 1, 4, 0}));
    terntest::KeepOutput("kd", "textmodel.bin", std::string(story0.begin(), story0.end()));

    // Saved with the document.
    auto file = std::filesystem::path(home.Path().string()) / "textmodel.indd";
    ASSERT_EQ(session.SaveDocumentAs(doc.db, file), kSuccess);
    ASSERT_EQ(session.CloseDocument(doc.db), kSuccess);
    // Story() builds its references from doc.db, so doc must be set again before the stories are
    // used; their UIDs still hold after reopening.
    doc = session.OpenDocument(file);
    ASSERT_FALSE(doc.IsNull());
    EXPECT_EQ(Stored(Story(0)), story0);
    TernTextModel::TextModelData data(Story(0));
    EXPECT_EQ(data.GetStoryNumber(), 3);
    EXPECT_EQ(data.GetCellNumbers(), (std::map<Key, int32_t>{{{4, 0, 2}, 5}, {{5, 0, 0}, 1}, {{5, 1, 0}, 2}}));
    EXPECT_FALSE(data.IsDirty());
    EXPECT_EQ(DocumentCounter(), 6);
}

TEST_F(KdTextModelTest, StoryWithoutDocumentGetsOneAndNothingIsStored)
{
    // A story in a database whose root is no document.
    Database loose;
    UID story = kInvalidUID;
    {
        DatabaseTransaction txn(&loose);
        story = loose.NewUID(kTextStoryBoss);
    }
    ASSERT_NE(story, kInvalidUID);
    const UIDRef ref(&loose, story);
    // The second round gets 1 again, as does the story after the cell, so without a document no
    // number is used up or remembered.
    for (int i = 0; i < 2; ++i) {
        TernTextModel model(ref);
        EXPECT_EQ(model.GetCellId(1, 0, 0), 1);
        EXPECT_EQ(model.GetStoryId(), 1);
    }
    // 0 and not -1: the story does have a block, it was just not written.
    EXPECT_EQ(Writes(ref), 0);
    EXPECT_TRUE(Stored(ref).empty());
    EXPECT_TRUE(kdtest::SessionModelUtils(session)->cache.empty());
}

TEST_F(KdTextModelTest, DamagedBlockKeepsTheEntriesBeforeTheCut)
{
    // Two entries announced, one and a half stored.
    const int32_t words[] = {1, 36, 1, 7, 2, 3, 0, 0, 9, 3, 0};
    {
        InterfacePtr<IOvDataPersist> data(Story(0), tern::IID_ITERNTEXTMODELBLACKBOX);
        ASSERT_TRUE(data);
        DatabaseTransaction txn(doc.db);
        data->SetData(words, sizeof words);
    }
    // The byte count 36 agrees with the nine words after it, so the cut shows only in the entry
    // count: two entries need eight words and six are there. The half entry is dropped.
    TernTextModel::TextModelData data(Story(0));
    EXPECT_EQ(data.GetStoryNumber(), 7);
    EXPECT_EQ(data.GetCellNumbers(), (std::map<Key, int32_t>{{{3, 0, 0}, 9}}));
    EXPECT_EQ(TernTextModel(Story(0)).GetCellId(3, 0, 0), 9);
}

TEST_F(KdTextModelTest, LockersNestAndRestoreOnEveryExit)
{
    kdtest::FakeModelUtils& utils = *kdtest::SessionModelUtils(session);
    kdtest::RegisterFakeTagUtils();
    kdtest::FakeTagUtils& tags = *kdtest::SessionTagUtils(session);
    // Starting from true as well shows that the outer locker puts back the value it found instead
    // of clearing the flag.
    for (bool before : {false, true}) {
        SCOPED_TRACE(before);
        utils.observersLocked = before;
        const int flushes = tags.flushes;
        {
            TernDBObserverLocker outer;
            EXPECT_TRUE(utils.observersLocked);
            EXPECT_EQ(tags.flushes, flushes + 1); // each locker flushes pending tag updates
            {
                TernDBObserverLocker inner;
                EXPECT_TRUE(utils.observersLocked);
                // Without this change the flag would be true after the inner scope even if the
                // inner locker restored nothing.
                utils.observersLocked = false; // changed under the inner locker
            }
            EXPECT_TRUE(utils.observersLocked); // the outer one's value
        }
        EXPECT_EQ(utils.observersLocked, before);
        try {
            TernDBObserverLocker locker;
            throw std::runtime_error("rewrite failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(utils.observersLocked, before);
    }
}

} // namespace textmodeltest
