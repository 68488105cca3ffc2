// Table markup of the story writer: TABLEGRAPHIC previews (snapshots listed as temporary
// files), the TABLE/TABLEROW/TABLECELL sequence, merged, empty and graphic cells.
#include "content/COvLxXMLGenerator.h"
#include "FakeModelUtils.h"
#include "FakeTagUtils.h"
#include "document/LxPageItem.h"
#include "document/OvKdDocData.h"
#include "StoryMarkupWalk.h"

#include "app/Session.h"
#include "model/LayoutCmds.h"
#include "model/Anchors.h"
#include "model/Tables.h"
#include "model/TextCmds.h"

#include "TempHome.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <filesystem>
#include <set>

using namespace host;
using namespace xercesc;

namespace contenttablestest {

// Table instructions, elements and text; a cell id as "#".
std::vector<std::wstring> TableMarkup(const DOMElement* parent)
{
    // Other processing instructions are skipped, so the expected lists stay limited to the table's
    // structure.
    static const std::set<std::wstring> keep = {L"TABLE", L"TABLEROW", L"TABLECELL", L"TATTR"};
    std::vector<std::wstring> out;
    // Only direct children are visited. The table is a flat run of instructions between siblings,
    // with cell text and graphics standing between the "on" and "off" of their cell.
    for (DOMNode* n = parent->getFirstChild(); n; n = n->getNextSibling()) {
        if (n->getNodeType() == DOMNode::TEXT_NODE)
            out.push_back(kdmarkup::WideOf(n->getNodeValue()));
        else if (n->getNodeType() == DOMNode::ELEMENT_NODE)
            out.push_back(L"<" + kdmarkup::WideOf(n->getNodeName()) + L">");
        else if (n->getNodeType() == DOMNode::PROCESSING_INSTRUCTION_NODE) {
            auto* pi = static_cast<DOMProcessingInstruction*>(n);
            const std::wstring target = kdmarkup::WideOf(pi->getTarget());
            std::wstring data = kdmarkup::WideOf(pi->getData());
            if (!keep.count(target))
                continue;
            // Five colons mark a text cell's opening instruction, where the last field is the cell
            // id. "on:0:0:1:1:345" becomes "on:0:0:1:1:#" after the id is checked to be above
            // zero. A graphic cell has four colons and no id, and "off" has none, so both pass
            // through unchanged.
            if (target == L"TABLECELL" && std::count(data.begin(), data.end(), L':') == 5) {
                const size_t last = data.rfind(L':');
                EXPECT_GT(std::stoi(data.substr(last + 1)), 0);
                data = data.substr(0, last + 1) + L"#";
            }
            out.push_back(L"?" + target + L"=" + data);
        }
    }
    return out;
}

// Each test starts with a story "xy" in one frame and an empty 2 by 2 table between the two
// letters, so "x" and "y" frame the table's markup in the expected lists.
class ContentTablesTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
    void SetUp() override
    {
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeTagUtils();
        doc = session.NewDocument(DocumentSetup{});
        OvKdDocData* record = OvKdDocData::Acquire(doc);
        ASSERT_NE(record, nullptr);
        // The id must be saved before the record is released; the graphic cell test finds it again
        // as docid "12".
        record->SetDocumentId(12);
        record->Save();
        record->Release();
        UID frame = kInvalidUID;
        ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(doc.db, GetDocument(doc.db)->Spreads()[0]), kTextFrameBoss,
                                          {10, 10, 500, 400}, ItemShape::kRectangle, &frame),
                  kSuccess);
        UID uid = kInvalidUID;
        ASSERT_EQ(TextCmds::NewStory(doc.db, &uid, frame), kSuccess);
        story = UIDRef(doc.db, uid);
        ASSERT_EQ(TextCmds::InsertText(story, 0, L"xy"), kSuccess);
        // Position 1 is between "x" and "y". The 2, 2, 0, 0 that follow return in the same order
        // in the opening TABLE instruction.
        ASSERT_EQ(TextCmds::NewTable(story, 1, 2, 2, 0, 0, &table), kSuccess);
    }
    // Cell text is part of the story's own text, so the range is looked up on every call: putting
    // "a" into the first cell moves the start of all later cells by one.
    void CellText(GridAddress a, const std::wstring& text)
    {
        int32_t start = 0, length = 0;
        ASSERT_TRUE(doc.db->Get<Table>(table)->CellRange(a, &start, &length));
        ASSERT_EQ(TextCmds::InsertText(story, start, text), kSuccess);
    }
    std::wstring T() const { return std::to_wstring(table); }

    // Declared ahead of the session, hence built before it and destroyed after it.
    terntest::TempHome home;
    Session session;
    UIDRef doc, story;
    // Filled in by SetUp. The TABLE instructions carry this UID, which T() renders for the
    // expected lists.
    UID table = kInvalidUID;
};

TEST_F(ContentTablesTest, TwoByTwoSequenceWithEmptyCellAndPreviewSnapshot)
{
    CellText({0, 0}, L"a");
    CellText({0, 1}, L"b");
    CellText({1, 0}, L"c"); // (1, 1) stays empty
    // Declared outside the block so that the name outlives the first generator and its DOM.
    std::wstring firstName;
    {
        COvLxXMLGenerator generator;
        DOMElement* element = generator.WriteStory(story, static_cast<int32_t>(story.uid));
        ASSERT_NE(element, nullptr);
        // Reading order is row by row. The preview element comes before the table opens, and the
        // TATTR instruction follows directly after the opening of the table or cell it belongs to.
        // The empty cell (1, 1) still gets its full set of instructions, with no text between
        // them.
        EXPECT_EQ(TableMarkup(element),
                  (std::vector<std::wstring>{
                      L"x", L"<TABLEGRAPHIC>", L"?TABLE=on:" + T() + L":2:2:0:0", L"?TATTR=off:table",
                      L"?TABLEROW=on:0", L"?TABLECELL=on:0:0:1:1:#", L"?TATTR=off:cell", L"a", L"?TABLECELL=off",
                      L"?TABLECELL=on:0:1:1:1:#", L"?TATTR=off:cell", L"b", L"?TABLECELL=off", L"?TABLEROW=off",
                      L"?TABLEROW=on:1", L"?TABLECELL=on:1:0:1:1:#", L"?TATTR=off:cell", L"c", L"?TABLECELL=off",
                      L"?TABLECELL=on:1:1:1:1:#", L"?TATTR=off:cell", L"?TABLECELL=off", L"?TABLEROW=off",
                      L"?TABLE=off:" + T(), L"y"}));
        auto* graphic = static_cast<DOMElement*>(element->getElementsByTagName(u"TABLEGRAPHIC")->item(0));
        EXPECT_EQ(kdmarkup::WideOf(graphic->getAttribute(u"isinline")), L"true");
        firstName = kdmarkup::WideOf(graphic->getAttribute(u"preview"));
        // "table_", 36 generated characters and ".png" make 46.
        EXPECT_EQ(firstName.size(), std::wstring(L"table_").size() + 36 + 4);
        EXPECT_EQ(firstName.rfind(L"table_", 0), 0u);
        // The preview the name promises is made and goes with the package.
        ASSERT_EQ(generator.GetTempFiles().size(), 1u);
        EXPECT_EQ(std::filesystem::path(generator.GetTempFiles()[0]).filename().wstring(), firstName);
        EXPECT_TRUE(std::filesystem::exists(generator.GetTempFiles()[0]));
    }
    // A new export gives a new name.
    COvLxXMLGenerator generator;
    // Same story, same table, second generator: a name derived from the table's UID would repeat,
    // so this shows it is made anew for each export.
    DOMElement* element = generator.WriteStory(story, static_cast<int32_t>(story.uid));
    auto* graphic = static_cast<DOMElement*>(element->getElementsByTagName(u"TABLEGRAPHIC")->item(0));
    EXPECT_NE(kdmarkup::WideOf(graphic->getAttribute(u"preview")), firstName);
}

TEST_F(ContentTablesTest, MergedAndGraphicCells)
{
    // The span is two rows by one column, so (0, 0) also covers (1, 0). It is written as 2:1, and
    // the second row then has a single TABLECELL, the one for (1, 1).
    ASSERT_EQ(TextCmds::MergeCells(UIDRef(doc.db, table), {0, 0}, {2, 1}), kSuccess);
    UID cellFrame = kInvalidUID;
    // The cell now holds a frame instead of text. Its GRAPHIC stands between the opening TABLECELL
    // and the TATTR, and the frame's UID is needed to set and read back the preview name.
    ASSERT_EQ(TextCmds::MakeGraphicCell(UIDRef(doc.db, table), {1, 1}, &cellFrame), kSuccess);
    LxPageItem(UIDRef(doc.db, cellFrame)).SetPreviewName(L"inl_kept.png");
    COvLxXMLGenerator generator;
    DOMElement* element = generator.WriteStory(story, static_cast<int32_t>(story.uid));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(TableMarkup(element),
              (std::vector<std::wstring>{L"x", L"<TABLEGRAPHIC>", L"?TABLE=on:" + T() + L":2:2:0:0", L"?TATTR=off:table",
                                         L"?TABLEROW=on:0", L"?TABLECELL=on:0:0:2:1:#", L"?TATTR=off:cell",
                                         L"?TABLECELL=off", L"?TABLECELL=on:0:1:1:1:#", L"?TATTR=off:cell",
                                         L"?TABLECELL=off", L"?TABLEROW=off", L"?TABLEROW=on:1",
                                         L"?TABLECELL=on:1:1:1:1", L"<GRAPHIC>", L"?TATTR=off:cell", L"?TABLECELL=off",
                                         L"?TABLEROW=off", L"?TABLE=off:" + T(), L"y"}));
    auto* graphic = static_cast<DOMElement*>(element->getElementsByTagName(u"GRAPHIC")->item(0));
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(kdmarkup::WideOf(graphic->getAttribute(u"preview")), L"inl_kept.png");
    EXPECT_EQ(kdmarkup::WideOf(graphic->getAttribute(u"docid")), L"12");
    EXPECT_EQ(kdmarkup::WideOf(graphic->getAttribute(u"boxid")), L"0");
    EXPECT_EQ(kdmarkup::WideOf(graphic->getAttribute(u"src")), L""); // nothing placed
    EXPECT_EQ(kdmarkup::WideOf(graphic->getAttribute(u"mat00")), L"1.000000");
    // Writing the story also changes the item: the frame is marked as still waiting for its
    // preview image.
    EXPECT_TRUE(LxPageItem(UIDRef(doc.db, cellFrame)).IsPreviewPending());

    // A stored name that is not a plain file name is replaced.
    for (const wchar_t* bad : {L"inl_../x.png", L"inl_a/b.png", L"prev_1_2.png"}) {
        // The first two names contain a slash; the third has none but lacks the "inl_" prefix.
        // Either is enough for a replacement.
        LxPageItem(UIDRef(doc.db, cellFrame)).SetPreviewName(bad);
        COvLxXMLGenerator again;
        DOMElement* e = again.WriteStory(story, static_cast<int32_t>(story.uid));
        auto* g = static_cast<DOMElement*>(e->getElementsByTagName(u"GRAPHIC")->item(0));
        const std::wstring name = kdmarkup::WideOf(g->getAttribute(u"preview"));
        EXPECT_NE(name, bad);
        EXPECT_EQ(name.rfind(L"inl_", 0), 0u);
        EXPECT_EQ(name.find(L'/'), std::wstring::npos);
        // The replacement is stored back on the frame, so the item and the XML agree on the file
        // name.
        EXPECT_EQ(LxPageItem(UIDRef(doc.db, cellFrame)).GetPreviewName(), name);
    }
}

TEST_F(ContentTablesTest, TableOverTwoFramesHasAPreviewPerFrame)
{
    // The first frame keeps the line before the table and its first row; the second row goes on.
    const UID frame = TextModel::GetStory(doc.db, story.uid)->Frames().front();
    // Only the bottom edge moves, from 400 to 50, which leaves the frame 40 high and pushes the
    // second row out of it.
    ASSERT_EQ(LayoutCmds::ResizeItems(UIDList(UIDRef(doc.db, frame)), {10, 10, 500, 50}), kSuccess);
    UID next = kInvalidUID;
    ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(doc.db, GetDocument(doc.db)->Spreads()[0]), kTextFrameBoss,
                                      {10, 100, 500, 400}, ItemShape::kRectangle, &next),
              kSuccess);
    ASSERT_EQ(TextCmds::ThreadFrame(story, next), kSuccess);
    // The rest of the test depends on the table being split across exactly these two frames, in
    // this order. If the layout places the rows otherwise, it stops here and not at a confusing
    // markup mismatch.
    ASSERT_EQ(TableLayout::Frames(doc.db, table), (std::vector<UID>{frame, next}));

    COvLxXMLGenerator generator;
    DOMElement* element = generator.WriteStory(story, static_cast<int32_t>(story.uid));
    ASSERT_NE(element, nullptr);
    const std::vector<std::wstring> markup = TableMarkup(element);
    // Guards the range below, which reads four entries from the start.
    ASSERT_GE(markup.size(), 4u);
    // Both previews come before the one TABLE instruction: the pictures are split by frame, the
    // table's markup is not.
    EXPECT_EQ(std::vector<std::wstring>(markup.begin(), markup.begin() + 4),
              (std::vector<std::wstring>{L"x", L"<TABLEGRAPHIC>", L"<TABLEGRAPHIC>", L"?TABLE=on:" + T() + L":2:2:0:0"}));
    DOMNodeList* graphics = element->getElementsByTagName(u"TABLEGRAPHIC");
    ASSERT_EQ(graphics->getLength(), 2u);
    std::vector<std::wstring> names;
    for (XMLSize_t i = 0; i < 2; ++i)
        names.push_back(kdmarkup::WideOf(static_cast<DOMElement*>(graphics->item(i))->getAttribute(u"preview")));
    EXPECT_NE(names[0], names[1]);
    // Each name is a snapshot of its piece, carried by the package.
    ASSERT_EQ(generator.GetTempFiles().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // Temporary files are listed in the same order as the TABLEGRAPHIC elements, so index i
        // means the same piece in both.
        EXPECT_EQ(std::filesystem::path(generator.GetTempFiles()[i]).filename().wstring(), names[i]);
        EXPECT_GT(std::filesystem::file_size(generator.GetTempFiles()[i]), 0u);
    }
    // The record keeps one preview per table frame: the table for its first piece, the
    // frame that shows the second.
    OvKdDocData* record = OvKdDocData::Acquire(doc);
    ASSERT_NE(record, nullptr);
    // The previews are copied into a local value, which is why they can still be read after the
    // record has been released.
    const OvKdDocData::TablePreviews previews = record->GetTablePreviews();
    record->Release();
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(previews.at(static_cast<int32_t>(table)).GetFileName(), names[0]);
    EXPECT_EQ(previews.at(static_cast<int32_t>(next)).GetFileName(), names[1]);
}

} // namespace contenttablestest
