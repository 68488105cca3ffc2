// TernCore's byte-block persisters, transient document and page data, the transfer
// streams and writers of stored blocks, the pending-update snapshots and the conversion
// of data stored in the older format.
#include "document/IOvDataPersist.h"
#include "document/IOvPageData.h"
#include "document/IOvTransDocData.h"
#include "document/IOvTransPageData.h"
#include "OvBlackBoxXferBytes.h"
#include "OvDataConversionProvider.h"
#include "OvGetAttributeText.h"
#include "OvWriteBlackBox.h"
#include "OvXMLSnapshotInterface.h"
#include "TempHome.h"
#include "TernIDs.h"

#include "app/Session.h"
#include "core/DatabaseTransaction.h"
#include "model/Layout.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"

#include "TernCoreInProcess.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <fstream>
#include <sstream>

using namespace host;

namespace docdatablockstest {

using Bytes = std::vector<uint8_t>;

// Turns a fixture text file into bytes. Text from '#' to the end of a line is dropped and each
// remaining word is parsed as hex, so a line "0a ff # note" adds 10 and 255. If the file can't be
// opened, the expectation fails but the caller still gets an empty vector and runs on.
Bytes BlockHex(const std::string& name)
{
    std::ifstream in(std::string(TERN_FIXTURES_DIR) + "/core/" + name);
    EXPECT_TRUE(in) << name;
    Bytes out;
    for (std::string line; std::getline(in, line);) {
        // Without a '#', find gives npos and substr keeps the whole line.
        std::istringstream words(line.substr(0, line.find('#')));
        // A word that isn't hex makes stoul throw, which ends the test; a value above ff would
        // lose its upper bits in the cast.
        for (std::string w; words >> w;) out.push_back(static_cast<uint8_t>(std::stoul(w, nullptr, 16)));
    }
    return out;
}

template <class I>
Bytes HeldBy(const UIDRef& ref, InterfaceID iid)
{
    InterfacePtr<I> block(ref, iid);
    EXPECT_TRUE(block);
    if (!block) return {};
    Bytes out(64);
    // GetData returns the number of bytes copied, and that count cuts the buffer down to the real
    // content.
    out.resize(static_cast<size_t>(block->GetData(out.data(), static_cast<int32_t>(out.size()))));
    return out;
}

// Gives each test its own home directory, session and new document, with references to the first
// page, spread and master spread and to a story placed in a text frame. These references belong to
// the document open at set-up and are of no use once Reopen has closed it.
class DocumentDataBlocksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        terntest::RegisterTernCoreInProcess();
        session = std::make_unique<Session>();
        doc = session->NewDocument();
        db = doc.db;
        Document* d = GetDocument(db);
        page = UIDRef(db, d->Pages()[0]);
        spread = UIDRef(db, d->Spreads()[0]);
        master = UIDRef(db, d->MasterSpreads()[0]);
        // The frame comes first because NewStory is given its UID to place the story in.
        UID frame = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(spread, kTextFrameBoss, {0, 0, 100, 100}, ItemShape::kRectangle, &frame),
                  kSuccess);
        UID storyUid = kInvalidUID;
        EXPECT_EQ(TextCmds::NewStory(db, &storyUid, frame), kSuccess);
        story = UIDRef(db, storyUid);
    }
    void TearDown() override
    {
        // The session goes before the home directory, since documents saved through File lie in
        // that directory and may still be open.
        session.reset();
        home.reset();
    }
    std::filesystem::path File(const std::string& name) const
    {
        return std::filesystem::path(home->Path().string()) / name;
    }
    // Saves the fixture's document under the name, closes it and opens the file again. Afterwards
    // db and the references built on it point to a closed document, so callers go on with the
    // returned reference; UIDs such as story.uid are used again with the new database.
    UIDRef Reopen(const std::string& name)
    {
        EXPECT_EQ(session->SaveDocumentAs(db, File(name)), kSuccess);
        EXPECT_EQ(session->CloseDocument(db), kSuccess);
        UIDRef again = session->OpenDocument(File(name));
        EXPECT_FALSE(again.IsNull());
        return again;
    }

    // Made together with the fixture object, so the directory exists before SetUp creates the
    // session.
    std::unique_ptr<terntest::TempHome> home = std::make_unique<terntest::TempHome>();
    std::unique_ptr<Session> session;
    UIDRef doc, page, spread, master, story;
    Database* db = nullptr;
};

// The five block kinds on the objects that carry them.
enum class Carrier { kDocument, kSpread, kMaster, kPage, kStory };
// One row says where a block lives and how to reach it. The page flag picks the interface type,
// IOvPageData or IOvDataPersist, and not the carrier: the page autotag record also sits on a page
// but has the flag false.
struct BlockKind {
    const char* name;
    Carrier on;
    InterfaceID iid;
    bool page;
};
// Tests pick rows by index, 0 for the page record and 4 for the page autotag record, so a new row
// belongs at the end unless those indexes are changed too.
const BlockKind kBlockKinds[] = {
    {"page record", Carrier::kPage, tern::IID_IOVPAGEDATA, true},
    {"spread autotag layer", Carrier::kSpread, tern::IID_ITERNAUTOTAGLAYERBLACKBOX, false},
    {"master autotag layer", Carrier::kMaster, tern::IID_ITERNAUTOTAGLAYERBLACKBOX, false},
    {"document autotag record", Carrier::kDocument, tern::IID_ITERNAUTOTAGDOCBLACKBOX, false},
    {"page autotag record", Carrier::kPage, tern::IID_ITERNAUTOTAGPAGEBLACKBOX, false},
    {"story text model", Carrier::kStory, tern::IID_ITERNTEXTMODELBLACKBOX, false},
};

// The carrier in a document made like the fixture's.
UIDRef CarrierIn(Database* db, Carrier on, UID storyUid)
{
    Document* d = GetDocument(db);
    switch (on) {
    case Carrier::kDocument: return UIDRef(db, db->GetRootUID());
    case Carrier::kSpread: return UIDRef(db, d->Spreads()[0]);
    case Carrier::kMaster: return UIDRef(db, d->MasterSpreads()[0]);
    case Carrier::kPage: return UIDRef(db, d->Pages()[0]);
    // The story can't be found by position like the other carriers, so its UID is passed in.
    // Callers asking for another carrier may pass 0.
    case Carrier::kStory: return UIDRef(db, storyUid);
    }
    // Reached only by a value outside the enumerators; it gives a null reference.
    return {};
}

// Stores the bytes inside a transaction of its own, which ends on return. The ASSERT macros leave
// only this helper, so the calling test goes on after a missing interface.
void SetBlock(const UIDRef& ref, const BlockKind& kind, const Bytes& b)
{
    DatabaseTransaction txn(ref.db);
    if (kind.page) {
        InterfacePtr<IOvPageData> block(ref, kind.iid);
        ASSERT_TRUE(block) << kind.name;
        block->SetData(b.data(), static_cast<int32_t>(b.size()));
    } else {
        InterfacePtr<IOvDataPersist> block(ref, kind.iid);
        ASSERT_TRUE(block) << kind.name;
        block->SetData(b.data(), static_cast<int32_t>(b.size()));
    }
}

Bytes GetBlock(const UIDRef& ref, const BlockKind& kind)
{
    return kind.page ? HeldBy<IOvPageData>(ref, kind.iid) : HeldBy<IOvDataPersist>(ref, kind.iid);
}

TEST_F(DocumentDataBlocksTest, BlocksSurviveSaveAndReopenOnTheirObjects)
{
    const Bytes block = BlockHex("block-ok.hex");
    // Creating the frame and story has already changed the document. Lowering the flag first means
    // the later check can succeed only through the block writes.
    db->SetModified(false);
    for (const BlockKind& kind : kBlockKinds) SetBlock(CarrierIn(db, kind.on, story.uid), kind, block);
    EXPECT_TRUE(db->IsModified());
    // Emptied blocks store nothing and read back empty.
    SetBlock(page, kBlockKinds[4], {});
    UIDRef again = Reopen("blocks.indd");
    for (const BlockKind& kind : kBlockKinds) {
        SCOPED_TRACE(kind.name);
        // The row is recognised by its address: the page autotag record was emptied before saving
        // and must read back empty, the others must equal the fixture.
        EXPECT_EQ(GetBlock(CarrierIn(again.db, kind.on, story.uid), kind), &kind == &kBlockKinds[4] ? Bytes() : block);
    }
    // A smaller capacity copies only that much.
    Bytes three(3);
    EXPECT_EQ(InterfacePtr<IOvPageData>(CarrierIn(again.db, Carrier::kPage, 0))->GetData(three.data(), 3), 3);
    EXPECT_EQ(three, Bytes(block.begin(), block.begin() + 3));
}

TEST_F(DocumentDataBlocksTest, StoredLengthsOutsideTheStreamLoadNothing)
{
    const Bytes previous = BlockHex("block-ok.hex");
    // Each case pairs a stored form with the bytes the object must hold after reading it. Bad
    // lengths clear the block, while a truncated stream leaves the earlier bytes in place, which
    // is why its expected value is previous.
    struct Case {
        const char* fixture;
        Bytes held; // after reading
    } cases[] = {{"block-ok.hex", previous},
                 {"block-marker7.hex", BlockHex("block-marker7.hex")},
                 {"block-empty.hex", {}},
                 {"block-len-minus1.hex", {}},
                 {"block-len-max.hex", {}},
                 {"block-len-one-past.hex", {}},
                 {"block-truncated.hex", previous}};
    // The same cases run against two persisters, one for each interface type; the implementation
    // decides which row of kBlockKinds is used.
    for (ImplementationID impl : {tern::kOvPageDataPersistImpl, tern::kTernAutotagPageDataPersistImpl}) {
        const bool isPage = impl == tern::kOvPageDataPersistImpl;
        const BlockKind& kind = isPage ? kBlockKinds[0] : kBlockKinds[4];
        // The registered read-write function is called directly on a stream, so damaged data can
        // be fed in without building a document file.
        const ImplementationEntry* entry = GetObjectModel().FindImplementation(impl);
        ASSERT_TRUE(entry && entry->readWrite);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.fixture);
            // Every case starts from the known block. Otherwise the result of the case before
            // would decide what "kept" means for the truncated stream.
            SetBlock(page, kind, previous);
            InterfacePtr<IPMUnknown> instance(page, kind.iid);
            const Bytes stored = BlockHex(c.fixture);
            HostStream in(stored.data(), stored.size());
            // One function serves both directions: a stream built over bytes makes it read, and
            // the default-made stream further down makes it write.
            entry->readWrite(instance.get(), in, impl);
            EXPECT_EQ(GetBlock(page, kind), c.held);
            // Writing gives the held bytes verbatim.
            HostStream out;
            entry->readWrite(instance.get(), out, impl);
            // After a refused length this means an empty buffer, and after the truncated stream
            // the whole earlier block, not the damaged input.
            EXPECT_EQ(out.Buffer(), c.held);
        }
    }
}

TEST_F(DocumentDataBlocksTest, TransientDataStartsEmptyAndIsNeverSaved)
{
    // Lowered so that the check after the setters shows whether they mark the document as changed.
    db->SetModified(false);
    {
        // The inner scope lets go of both interface pointers before Reopen closes the document
        // they belong to.
        InterfacePtr<IOvTransDocData> d(doc);
        InterfacePtr<IOvTransPageData> p(page);
        ASSERT_TRUE(d && p);
        EXPECT_FALSE(d->GetDeleteFileAfterClose() || d->IsClosing() || d->GetExtraFlag() ||
                     d->GetDeleteFolderAfterClose() || p->GetTemplateTagsApplied() || p->GetTemplateApplied() ||
                     p->GetAdsPlaced());
        // The bitwise OR is 0 only when all three ids are 0.
        EXPECT_EQ(d->GetCeId() | d->GetStageId() | d->GetPubInstanceId(), 0);
        d->SetDeleteFileAfterClose(true), d->SetClosing(true), d->SetExtraFlag(true);
        d->SetDeleteFolderAfterClose(true);
        d->SetCeId(4), d->SetStageId(5), d->SetPubInstanceId(6);
        p->SetTemplateTagsApplied(true), p->SetTemplateApplied(true), p->SetAdsPlaced(true);
        EXPECT_TRUE(d->GetDeleteFileAfterClose() && d->IsClosing() && d->GetExtraFlag() &&
                    d->GetDeleteFolderAfterClose() && p->GetTemplateTagsApplied() && p->GetTemplateApplied() &&
                    p->GetAdsPlaced());
        EXPECT_EQ(std::make_tuple(d->GetCeId(), d->GetStageId(), d->GetPubInstanceId()), std::make_tuple(4, 5, 6));
    }
    // Ten setters have run by now, seven on the document and three on the page, and none may make
    // the document ask to be saved.
    EXPECT_FALSE(db->IsModified());
    UIDRef again = Reopen("transient.indd");
    EXPECT_EQ(InterfacePtr<IOvTransDocData>(again)->GetCeId(), 0);
    EXPECT_FALSE(InterfacePtr<IOvTransPageData>(UIDRef(again.db, GetDocument(again.db)->Pages()[0]))->GetAdsPlaced());
}

TEST_F(DocumentDataBlocksTest, TransferStreamsReadSeekAndRefuseBadLengths)
{
    const Bytes thirteen = BlockHex("xfer-13.hex");
    ASSERT_EQ(thirteen.size(), 13u);
    // Nothing is stored under kKey + 1, which serves further down as the missing block.
    constexpr int32_t kKey = 0xC1A55;
    {
        DatabaseTransaction txn(db);
        GetDocument(db)->WriteBlackBox(kKey, thirteen.data(), 13);
    }
    SetBlock(page, kBlockKinds[0], thirteen);
    OvDocBlackBoxXferBytes docStream(doc, kKey);
    OvPageBlackBoxXferBytes pageStream(page);
    // Both streams hold the same 13 bytes and are driven through the base class, so one set of
    // expectations covers the document and the page source.
    for (OvXferBytes* s : {static_cast<OvXferBytes*>(&docStream), static_cast<OvXferBytes*>(&pageStream)}) {
        Bytes got;
        std::vector<uint32_t> counts;
        std::vector<uint32_t> states;
        // Five reads of 3 bytes over 13 give 3, 3, 3, 3 and 1. The state turns to 1 only with the
        // short fifth read, not with the fourth, which still fills its chunk.
        for (int i = 0; i < 5; ++i) {
            uint8_t chunk[3];
            counts.push_back(s->Read(chunk, 3));
            // Adds just the bytes the read reported, because the rest of the chunk is
            // uninitialised after the short read.
            got.insert(got.end(), chunk, chunk + counts.back());
            states.push_back(s->GetStreamState());
        }
        EXPECT_EQ(counts, (std::vector<uint32_t>{3, 3, 3, 3, 1}));
        EXPECT_EQ(states, (std::vector<uint32_t>{0, 0, 0, 0, 1}));
        EXPECT_EQ(got, thirteen);
        EXPECT_EQ(s->Seek(0, OvXferBytes::kSeekFromEnd), 13u);
        // Seeking clears the end state left by the short read, even though the new position is the
        // end itself.
        EXPECT_EQ(s->GetStreamState(), 0u);
        // Past the end a read gives nothing; the stream never grows.
        EXPECT_EQ(s->Seek(100, OvXferBytes::kSeekFromCurrent), 113u);
        uint8_t one;
        EXPECT_EQ(s->Read(&one, 1), 0u);
        // The position is 113 here, yet the size stays 13: an end beyond the data is not taken
        // over.
        EXPECT_EQ(s->SetEndOfStream(), 13u);
        EXPECT_EQ(s->Write("x", 1), 0u);
        EXPECT_EQ(s->Seek(4, OvXferBytes::kSeekFromStart), 4u);
        // With the position inside the data the stream is cut there, from 13 bytes to 4.
        EXPECT_EQ(s->SetEndOfStream(), 4u);
        // An origin of 3 moves nothing. The position stays at 4 instead of becoming 7, counted
        // from the start, or 11, counted from the current position.
        EXPECT_EQ(s->Seek(7, 3), 4u);
    }
    // Missing, empty and bad lengths give an empty stream.
    EXPECT_EQ(OvDocBlackBoxXferBytes(doc, kKey + 1).Size(), 0u);
    for (const char* fixture : {"block-empty.hex", "block-len-minus1.hex", "block-len-max.hex",
                                "block-len-one-past.hex"}) {
        SCOPED_TRACE(fixture);
        const Bytes bad = BlockHex(fixture);
        {
            DatabaseTransaction txn(db);
            GetDocument(db)->WriteBlackBox(kKey, bad.data(), static_cast<int32_t>(bad.size()));
        }
        SetBlock(page, kBlockKinds[0], bad);
        // New stream objects are built after each store, so their sizes come from the bytes just
        // written.
        EXPECT_EQ(OvDocBlackBoxXferBytes(doc, kKey).Size(), 0u);
        EXPECT_EQ(OvPageBlackBoxXferBytes(page).Size(), 0u);
    }
}

TEST_F(DocumentDataBlocksTest, WritersReplaceTheStoredBlockWithTheWholeStream)
{
    const Bytes block = BlockHex("block-marker7.hex");
    HostStream in(block.data(), block.size());
    uint8_t skip[3];
    // Moves the position to 3. A writer that copied from the current position would lose the first
    // three bytes and fail the comparison.
    ASSERT_EQ(in.Read(skip, 3), 3u); // the writers take the stream from its start
    {
        DatabaseTransaction txn(db);
        // Fourteen bytes are put under the key first, so a write that left a tail of the old block
        // behind would show up in the comparison.
        GetDocument(db)->WriteBlackBox(tern::kOvKdDocDataBlackBoxKey, "old-and-longer", 14);
    }
    WriteDocBlackBox(doc, tern::kOvKdDocDataBlackBoxKey, in);
    Bytes stored(32);
    stored.resize(static_cast<size_t>(
        GetDocument(db)->ReadBlackBox(tern::kOvKdDocDataBlackBoxKey, stored.data(), static_cast<int32_t>(stored.size()))));
    EXPECT_EQ(stored, block);
    // The same stream is used again after the first writer has read it, so this writer too has to
    // go back to the start.
    WritePageData(page, in);
    EXPECT_EQ(GetBlock(page, kBlockKinds[0]), block);
    // Objects without the interface are left alone.
    WritePageData(spread, in);
    // A null document reference must be tolerated; here the test asks no more than that the call
    // returns.
    WriteDocBlackBox(UIDRef(), 1, in);
}

TEST_F(DocumentDataBlocksTest, SnapshotsFollowUndoAndReplayOnApply)
{
    // The sink holds a reference to this vector. It is declared before restoreSink, so on every
    // way out the old sink is back before the vector is destroyed.
    std::vector<int32_t> replayed; // node ids passed to the sink
    // The sink is process-wide (TernCore's text update manager installs its own once).
    struct RestoreSink {
        // Taken while the guard is constructed, which has to come before the test installs its own
        // sink.
        PendingTagSink saved = GetPendingTagSink();
        ~RestoreSink() { SetPendingTagSink(saved); }
    } restoreSink;
    SetPendingTagSink([&replayed](const PendingTagUpdate& r) { replayed.push_back(r.nodeId); });
    // Records differ in the node id alone, so two records for the same node count as equal.
    auto record = [this](int32_t node) {
        return PendingTagUpdate{6, 21, node, db->GetRootUID(), story.uid, story};
    };
    InterfacePtr<IOvXMLSnapshotInterface> log(story);
    ASSERT_TRUE(log);
    // The interface pointer is cast to the concrete class for the snapshot count and position that
    // the test checks.
    auto* impl = static_cast<OvXMLSnapshotInterface*>(log.get());
    // Makes one undoable step: the text insertion, the records and their commits share a command
    // sequence, and Apply runs after it has ended to replay what was committed.
    auto edit = [&](std::initializer_list<int32_t> nodes, int commits) {
        CommandSequence* seq = CmdUtils::BeginCommandSequence();
        EXPECT_EQ(TextCmds::InsertText(story, 0, L"x"), kSuccess);
        for (int32_t n : nodes) log->Add(record(n));
        for (int i = 0; i < commits; ++i) log->Commit();
        EXPECT_EQ(CmdUtils::EndCommandSequence(seq), kSuccess);
        log->Apply();
    };
    edit({1, 2, 1}, 2); // two commits, one snapshot; the equal record replaces the first
    EXPECT_EQ(impl->CountSnapshots(), 1u);
    EXPECT_EQ(impl->Position(), 1);
    edit({3}, 1);
    // The first edit replays 1 and 2, as the repeated 1 adds no third entry, and the second edit
    // replays 3.
    EXPECT_EQ(replayed, (std::vector<int32_t>{1, 2, 3}));

    replayed.clear();
    ASSERT_EQ(db->Undo(), kSuccess);
    // Two snapshots were in place, and undoing the second step moves the position back from 2 to
    // 1.
    EXPECT_EQ(impl->Position(), 1);
    log->Apply(); // undo replays the undone snapshot
    log->Apply(); // once
    ASSERT_EQ(db->Redo(), kSuccess);
    log->Apply();
    // One 3 comes from the undo and one from the redo; the second Apply after the undo found
    // nothing left to replay.
    EXPECT_EQ(replayed, (std::vector<int32_t>{3, 3}));

    // A new commit after an undo drops the redo side.
    ASSERT_EQ(db->Undo(), kSuccess);
    // Uses up the replay caused by the undo, so that the list cleared next receives only what the
    // new edit sends.
    log->Apply();
    replayed.clear();
    edit({4}, 1);
    // The snapshot with 1 and 2 and the new one with 4 remain; the undone one with 3 has been
    // replaced.
    EXPECT_EQ(impl->CountSnapshots(), 2u);
    EXPECT_EQ(db->CountRedoSteps(), 0);
    EXPECT_EQ(replayed, (std::vector<int32_t>{4}));

    // Reset forgets every snapshot and replays only what was open.
    replayed.clear();
    // Added without a commit, so this record is still open when Reset runs.
    log->Add(record(5));
    log->Reset();
    EXPECT_EQ(impl->CountSnapshots(), 1u);
    EXPECT_EQ(replayed, (std::vector<int32_t>{5}));
}

TEST_F(DocumentDataBlocksTest, OlderFormatDocumentReopensWithoutPageRecords)
{
    const PluginID core(tern::kTernCorePrefix);
    const Bytes block = BlockHex("block-ok.hex");
    const Bytes record = BlockHex("block-marker7.hex");
    // The format version lives in the shared object model, so a guard puts it back even when an
    // ASSERT leaves the test early.
    struct RestoreFormat {
        ~RestoreFormat() { GetObjectModel().SetFormatVersion(PluginID(tern::kTernCorePrefix), kTernCoreFormatVersion); }
    } restore;
    EXPECT_EQ(GetObjectModel().GetFormatVersion(core), (FormatVersion{5, 2}));
    // Lowered before saving so that the file carries the older version 5.1 for the plug-in.
    GetObjectModel().SetFormatVersion(core, {5, 1});
    SetBlock(page, kBlockKinds[0], block);
    SetBlock(page, kBlockKinds[4], block);
    {
        DatabaseTransaction txn(db);
        GetDocument(db)->WriteBlackBox(tern::kOvKdDocDataBlackBoxKey, record.data(), static_cast<int32_t>(record.size()));
    }
    ASSERT_EQ(session->SaveDocumentAs(db, File("v51.indd")), kSuccess);
    ASSERT_EQ(session->CloseDocument(db), kSuccess);
    // The current version must be back before the file is opened, as it is the difference between
    // 5.1 and 5.2 that calls for the conversion.
    GetObjectModel().SetFormatVersion(core, kTernCoreFormatVersion);
    UIDRef again = session->OpenDocument(File("v51.indd"));
    ASSERT_FALSE(again.IsNull());
    UIDRef againPage(again.db, GetDocument(again.db)->Pages()[0]);
    // The page record is dropped on opening, while the page autotag record and the document's
    // black box come through unchanged.
    EXPECT_TRUE(GetBlock(againPage, kBlockKinds[0]).empty());
    EXPECT_EQ(GetBlock(againPage, kBlockKinds[4]), block);
    Bytes stored(32);
    stored.resize(static_cast<size_t>(GetDocument(again.db)->ReadBlackBox(
        tern::kOvKdDocDataBlackBoxKey, stored.data(), static_cast<int32_t>(stored.size()))));
    EXPECT_EQ(stored, record);
}

TEST(DocumentDataAttributeText, ValueOfAnAttributeOrEmpty)
{
    xercesc::XMLPlatformUtils::Initialize();
    {
        xercesc::DOMImplementation* dom = xercesc::DOMImplementationRegistry::getDOMImplementation(u"Core");
        xercesc::DOMDocument* xml = dom->createDocument(nullptr, u"content", nullptr);
        xercesc::DOMElement* root = xml->getDocumentElement();
        // The value holds a letter outside ASCII and a character stored as two UTF-16 units, D83D
        // DE00. Where wchar_t has 32 bits the conversion has to join that pair into one character.
        root->setAttribute(u"nodeid", u"42 \u00f1\U0001F600");
        root->setAttribute(u"empty", u"");
        xercesc::DOMText* text = xml->createTextNode(u"t");
        root->appendChild(text);
        EXPECT_EQ(GetAttributeText(root, u"nodeid"), L"42 \u00f1\U0001F600");
        EXPECT_EQ(GetAttributeText(root, u"empty"), L"");
        EXPECT_EQ(GetAttributeText(root, u"missing"), L"");
        // A text node has no attributes, and a null node is accepted as well; both give the empty
        // string, just like a missing attribute.
        EXPECT_EQ(GetAttributeText(text, u"nodeid"), L"");
        EXPECT_EQ(GetAttributeText(nullptr, u"nodeid"), L"");
        // Frees the document together with its nodes, so root and text are invalid from here on.
        // It has to happen before Terminate shuts the library down.
        xml->release();
    }
    xercesc::XMLPlatformUtils::Terminate();
}

} // namespace docdatablockstest
