// `ternhost --dump FILE`: the listing of a document's pages, frames, EI ids and story texts,
// and the EI id read from an item's record without the plug-in that writes it.
#include "ReadAll.h"
#include "app/DocumentDump.h"
#include "app/ItemRecordReader.h"
#include "model/ItemLocks.h"
#include "model/LayoutCmds.h"
#include "core/Utf8.h"
#include "model/DocumentFile.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"
#include "output/Place.h"

#include "SessionWithDocument.h"
#include "TempHome.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace host;
namespace fs = std::filesystem;

// A text attribute class as a plug-in defines one (a class with a persistent implementation
// holding one int32), registered by the test under a plug-in ID of its own and removed again
// to stand for that plug-in not being loaded.
namespace documentdumptest {
constexpr PluginID kTagPlugIn{0xF0E00};
constexpr ClassID kTagAttr{0xF0E01};
constexpr InterfaceID IID_TAGVALUE{0xF0E02};
constexpr ImplementationID kTagValueImpl{0xF0E03};

class ITagValue : public IPMUnknown {
public:
    virtual void Set(int32_t v) = 0;
};

class TagValue : public CPMUnknown<ITagValue> {
public:
    using CPMUnknown<ITagValue>::CPMUnknown;
    void Set(int32_t v) override { mValue = v; }
    int32_t mValue = 0;
};

void RegisterTagPlugIn()
{
    ObjectModel& om = GetObjectModel();
    if (om.IsClassRegistered(kTagAttr)) return;
    ImplementationEntry entry{kTagValueImpl, [](HostObject* b) -> IPMUnknown* { return new TagValue(b); },
                              [](IPMUnknown* p) { delete static_cast<TagValue*>(p); }, nullptr,
                              [](IPMUnknown* p, HostStream& s, ImplementationID) {
                                  s.XferInt(static_cast<TagValue*>(p)->mValue);
                              },
                              kTagPlugIn};
    ASSERT_EQ(om.RegisterImplementation(entry), "");
    ASSERT_EQ(om.RegisterClass({kTagAttr, ClassID(), {{IID_TAGVALUE, kTagValueImpl}}}, kTagPlugIn), "");
}

PlugInAttr Tag(int32_t v)
{
    PlugInAttr a = MakePlugInAttr(kTagAttr);
    InterfacePtr<ITagValue>(a.boss.get(), IID_TAGVALUE)->Set(v);
    return a;
}
} // namespace documentdumptest

namespace {
const std::string kTernhost = std::string(TERN_BINARY_DIR) + "/bin/ternhost";

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutText(std::vector<uint8_t>& out, const std::u16string& text)
{
    Put32(out, static_cast<uint32_t>(2 * text.size()));
    for (char16_t c : text) out.push_back(static_cast<uint8_t>(c)), out.push_back(static_cast<uint8_t>(c >> 8));
}

// An item record block as the model plug-in stores it (version 7), with its fields after
// the EI id; `cutBeforeEi` ends the payload just before the EI id.
std::vector<uint8_t> RecordBlock(int32_t eiId, bool cutBeforeEi = false)
{
    std::vector<uint8_t> payload;
    Put32(payload, 7);       // version
    Put32(payload, 1);       // type
    Put32(payload, 5);       // item id
    payload.insert(payload.end(), {0, 1, 0, 1}); // flags
    PutText(payload, u"box");
    Put32(payload, 0);
    Put32(payload, 9); // box id
    for (int i = 0; i < 4; ++i) Put32(payload, 100 + i);
    PutText(payload, u"");
    Put32(payload, 0);
    if (!cutBeforeEi) {
        Put32(payload, static_cast<uint32_t>(eiId));
        payload.push_back(0);   // automatic EI
        Put32(payload, 6);      // tag: object type, id, node
        Put32(payload, static_cast<uint32_t>(eiId));
        Put32(payload, 3);
        PutText(payload, u"title");
    }
    std::vector<uint8_t> block;
    Put32(block, 1); // marker
    Put32(block, static_cast<uint32_t>(payload.size()));
    block.insert(block.end(), payload.begin(), payload.end());
    return block;
}

void WriteRecord(Database* db, UID item, int32_t key, const std::vector<uint8_t>& block)
{
    db->Get<ModelObject>(item)->WriteBlackBox(key, block.data(), static_cast<int32_t>(block.size()));
}

UID NewFrame(Database* db, UID page, ClassID cls, ItemShape shape, const PMRect& onPage)
{
    Page* p = db->Get<Page>(page);
    UID item = kInvalidUID;
    EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(db, p->GetSpread()), cls, p->InnerToParent().Transform(onPage), shape,
                                      &item),
              kSuccess);
    return item;
}

UID NewTextFrame(Database* db, UID page, const PMRect& onPage, const std::wstring& text, UID* story)
{
    UID frame = NewFrame(db, page, kTextFrameBoss, ItemShape::kRectangle, onPage);
    EXPECT_EQ(TextCmds::NewStory(db, story, frame), kSuccess);
    if (!text.empty()) {
        EXPECT_EQ(TextCmds::InsertText(UIDRef(db, *story), 0, text), kSuccess);
    }
    return frame;
}

} // namespace

// The record's EI id under the current key, under the legacy key when the current one holds
// nothing, and none when there is no record or it ends before the EI id.
TEST(DocumentDump, ItemRecordReaderFindsTheEiId)
{
    terntest::SessionWithDocument env;
    const UID page = GetDocument(env.db)->Pages().front();
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, std::vector<uint8_t>>> blocks;
        std::optional<int32_t> ei;
    };
    const Case cases[] = {
        {"current key", {{ItemRecordReader::kRecordKey, RecordBlock(21)}}, 21},
        {"legacy key", {{ItemRecordReader::kLegacyRecordKey, RecordBlock(23)}}, 23},
        {"current before legacy",
         {{ItemRecordReader::kLegacyRecordKey, RecordBlock(23)}, {ItemRecordReader::kRecordKey, RecordBlock(21)}},
         21},
        {"no record", {}, std::nullopt},
        {"cut before the EI id", {{ItemRecordReader::kRecordKey, RecordBlock(21, true)}}, std::nullopt},
        {"header only", {{ItemRecordReader::kRecordKey, std::vector<uint8_t>(8, 0)}}, std::nullopt},
        {"text longer than the block", {{ItemRecordReader::kRecordKey, [] {
                                             std::vector<uint8_t> b = RecordBlock(21);
                                             b[8 + 16] = 0xFF; // the first text's byte count
                                             return b;
                                         }()}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UID frame = NewFrame(env.db, page, kSplineItemBoss, ItemShape::kRectangle, {10, 10, 50, 50});
        for (const auto& [key, block] : c.blocks) WriteRecord(env.db, frame, key, block);
        EXPECT_EQ(ItemRecordReader::EiId(*env.db->Get<ModelObject>(frame)), c.ei);
    }
}

// Two pages numbered from 11: a text frame whose record names EI 21 and whose story is
// locked, a locked graphic frame without a record, and on the second page a frame with a
// legacy record and an empty story. The ternhost program lists them without plug-ins; a
// missing file gives one error line and status 2.
TEST(DocumentDump, TernhostListsPagesFramesAndStories)
{
    terntest::TempHome home;
    const fs::path file = fs::path(home.Path().string()) / "dump.indd";
    UID text1 = 0, story1 = 0, graphic = 0, text2 = 0, story2 = 0;
    {
        DocumentSetup setup;
        setup.pageWidth = 600;
        setup.pageHeight = 800;
        setup.pages = 2;
        setup.facingPages = true;
        setup.startPageNumber = 11;
        Session session;
        UIDRef doc = session.NewDocument(setup);
        ASSERT_FALSE(doc.IsNull());
        const std::vector<UID> pages = GetDocument(doc.db)->Pages();
        ASSERT_EQ(pages.size(), 2u);
        text1 = NewTextFrame(doc.db, pages[0], {40, 40, 560, 140}, L"Lead story\r\"Quoted\" caf\u00e9\\\nend\x01", &story1);
        WriteRecord(doc.db, text1, ItemRecordReader::kRecordKey, RecordBlock(21));
        graphic = NewFrame(doc.db, pages[0], kSplineItemBoss, ItemShape::kGraphicFrame, {40, 160, 560, 360.5});
        ASSERT_EQ(ItemLocks::SetContentLocked(UIDRef(doc.db, text1), true), kSuccess);
        ASSERT_EQ(ItemLocks::SetContentLocked(UIDRef(doc.db, graphic), true), kSuccess);
        text2 = NewTextFrame(doc.db, pages[1], {20, 30, 220, 80}, L"", &story2);
        WriteRecord(doc.db, text2, ItemRecordReader::kLegacyRecordKey, RecordBlock(23));
        ASSERT_EQ(session.SaveDocumentAs(doc.db, file), kSuccess);
        ASSERT_EQ(session.CloseDocument(doc.db), kSuccess);
    }
    const std::string expected =
        "page 1 11 600x800\n"
        "  frame " + std::to_string(text1) + " text 40,40,520,100 content-locked ei 21\n"
        "    story " + std::to_string(story1) + " \"Lead story\\r\\\"Quoted\\\" caf\xc3\xa9\\\\\\nend\\u0001\"\n"
        "  frame " + std::to_string(graphic) + " graphic 40,160,520,200.5 content-locked position-locked ei -\n"
        "page 2 12 600x800\n"
        "  frame " + std::to_string(text2) + " text 20,30,200,50 ei 23\n"
        "    story " + std::to_string(story2) + " \"\"\n";

    const fs::path err = fs::path(home.Path().string()) / "stderr.txt";
    int status = -1;
    std::string out = terntest::RunCapture(kTernhost + " --dump '" + file.string() + "' 2>'" + err.string() + "'", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(terntest::ReadAll(err.string()), "");

    const fs::path missing = fs::path(home.Path().string()) / "missing.indd";
    out = terntest::RunCapture(kTernhost + " --dump '" + missing.string() + "' 2>'" + err.string() + "'", &status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(out, "");
    const std::string error = terntest::ReadAll(err.string());
    EXPECT_EQ(error.rfind("ternhost: cannot open " + missing.string() + ": ", 0), 0u) << error;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
}

// A document saved with a plug-in's text attribute on "ships" and a picture placed in a
// graphic frame. Read without that plug-in, a normal open refuses it as needing the plug-in;
// the look-only read skips the attribute by its stored length and keeps the text, and
// ternhost --dump lists the story and the frame's linked file.
TEST(DocumentDump, ListsADocumentWithTextAttributesOfAPlugInNotLoaded)
{
    using namespace documentdumptest;
    terntest::TempHome home;
    const fs::path dir(home.Path().string());
    const fs::path file = dir / "tagged.indd";
    const fs::path picture = dir / "photo 1.png";
    Magick::InitializeMagick(nullptr);
    Magick::Image(Magick::Geometry(4, 3), Magick::Color("red")).write(picture.string());
    RegisterTagPlugIn();
    UID text = 0, story = 0, graphic = 0;
    {
        DocumentSetup setup;
        setup.pageWidth = 600;
        setup.pageHeight = 800;
        Session session;
        UIDRef doc = session.NewDocument(setup);
        ASSERT_FALSE(doc.IsNull());
        const UID page = GetDocument(doc.db)->Pages().front();
        text = NewTextFrame(doc.db, page, {40, 40, 560, 140}, L"The ships came back.", &story);
        WriteRecord(doc.db, text, ItemRecordReader::kRecordKey, RecordBlock(21));
        ASSERT_EQ(TextCmds::ApplyAttributes(UIDRef(doc.db, story), 4, 5, {{kTagAttr, Tag(8)}}), kSuccess);
        graphic = NewFrame(doc.db, page, kSplineItemBoss, ItemShape::kGraphicFrame, {40, 160, 560, 360});
        WriteRecord(doc.db, graphic, ItemRecordReader::kRecordKey, RecordBlock(22));
        ASSERT_EQ(Place::PlaceFileInFrame(doc.db, picture, graphic), kSuccess);
        ASSERT_EQ(session.SaveDocumentAs(doc.db, file), kSuccess);
        ASSERT_EQ(session.CloseDocument(doc.db), kSuccess);
    }
    GetObjectModel().UnregisterPlugin(kTagPlugIn);

    DocumentFile::FileBytes bytes;
    std::wstring error;
    ErrorCode code = kSuccess;
    ASSERT_TRUE(DocumentFile::ReadFile(file, bytes, error, code));
    EXPECT_EQ(DocumentFile::Deserialize(bytes, error, code), nullptr);
    EXPECT_EQ(code, kMissingPlugInError);
    EXPECT_NE(error.find(L"0xF0E01"), std::wstring::npos) << ToUtf8(error);
    {
        std::unique_ptr<Database> db = DocumentFile::Deserialize(bytes, error, code, true);
        ASSERT_NE(db, nullptr) << ToUtf8(error);
        EXPECT_EQ(code, kSuccess);
        Story* s = TextModel::GetStory(db.get(), story);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->WideText(), L"The ships came back.");
        for (int32_t i = 0; i < s->CharStrand().Total(); ++i) {
            EXPECT_EQ(s->CharStrand().RunAt(i)->attrs.count(kTagAttr), 0u) << i;
        }
    }

    int status = -1;
    const std::string out = terntest::RunCapture(kTernhost + " --dump '" + file.string() + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "page 1 1 600x800\n"
                   "  frame " + std::to_string(text) + " text 40,40,520,100 ei 21\n"
                   "    story " + std::to_string(story) + " \"The ships came back.\"\n"
                   "  frame " + std::to_string(graphic) + " graphic 40,160,520,200 link \"photo 1.png\" ei 22\n");
}
