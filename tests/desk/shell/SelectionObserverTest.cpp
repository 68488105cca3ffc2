// The selection observer attached to the host's selection manager: what it writes into
// the selection context and tells TernCore and the autotag and content palettes, in which
// order.
#include "DeskSession.h"
#include "FramedBoxes.h"

#include "COvLxSelectionObserver.h"
#include "document/ITernModelUtils.h"
#include "document/LxPageItem.h"
#include "TernSelectionContext.h"

#include "app/LayoutSelection.h"
#include "model/LayoutCmds.h"
#include "ui/SelectionManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace selectionobservertest {

using TagInfo = COvLxSelectionObserver::TagInfo;

// Records each call with the selection context as it was then.
struct Recorded {
    std::string call;
    bool foreign = false, editable = false;
    int32_t documentId = 0, pubInstanceId = 0;
    TagInfo tag;
};

struct RecordingTargets : COvLxSelectionObserver::Targets {
    explicit RecordingTargets(std::vector<Recorded>& out) : calls(out) {}
    void Record(const std::string& call, const TagInfo& tag = {})
    {
        calls.push_back({call, TernSelectionContext::SelectionHasForeignEi(), TernSelectionContext::FrontDocEditable(),
                         TernSelectionContext::FrontDocumentId(), TernSelectionContext::FrontPubInstanceId(), tag});
    }
    void RefreshAutotagPalette() override { Record("autotag"); }
    void RefreshContentPalette() override { Record("refresh"); }
    void CheckDocumentUser(const host::UIDRef&) override { Record("check user"); }
    void SetContentTagInfo(const TagInfo& tag) override { Record("tag info", tag); }
    std::vector<Recorded>& calls;
};

class SelectionObserverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TernSelectionContext::Reset();
        document = desk.NewSavedDocument(desk.home.Path() / "doc" / "doc.indd", 1);
        ASSERT_TRUE(document.IsValid());
        ASSERT_TRUE(terntest::MakeServerDocument(document, kDocId, kPubInstance));
        observer = std::make_unique<COvLxSelectionObserver>(std::make_unique<RecordingTargets>(calls));
        host::SelectionManager::Get()->AttachObserver(observer.get());
        calls.clear();
    }
    void TearDown() override
    {
        host::SelectionManager::Get()->DetachObserver(observer.get());
        TernSelectionContext::Reset();
    }

    LxPageItem Box(int32_t ei)
    {
        LxPageItem item = terntest::FrameBox(document);
        item.SetEiId(ei);
        item.SetEiType(101);
        return item;
    }
    void Select(std::initializer_list<LxPageItem> items)
    {
        ASSERT_TRUE(terntest::SelectBoxes(document, items, terntest::SelectVia::kLayout));
    }
    int32_t SelectedEi()
    {
        host::InterfacePtr<ITernModelUtils> utils(desk.session.GetWorkspace());
        return utils ? utils->GetSelectedEi() : -99;
    }

    static constexpr int32_t kDocId = 301, kPubInstance = 61;
    terntest::DeskSession desk;
    LxDocument document;
    std::vector<Recorded> calls;
    std::unique_ptr<COvLxSelectionObserver> observer;
};

// The autotag palette hears first, then the content palette is refreshed with the foreign
// flag cleared, a new front document goes to the local login's check once, the context is
// written before the tag information.
TEST_F(SelectionObserverTest, CallsComeInOrderWithTheContextWrittenBeforeTheTagInfo)
{
    document.SetEiInfo(21, 21, 0, true, true);
    const LxPageItem own = Box(21), foreign = Box(22);
    Select({foreign});
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].call, "autotag");
    EXPECT_EQ(calls[1].call, "refresh");
    EXPECT_FALSE(calls[1].foreign);
    // The content palette's document query runs for the new front document.
    EXPECT_EQ(calls[1].documentId, kDocId);
    EXPECT_EQ(calls[1].pubInstanceId, kPubInstance);
    EXPECT_EQ(calls[2].call, "check user");
    EXPECT_EQ(calls[3].call, "tag info");
    EXPECT_TRUE(calls[3].foreign);
    EXPECT_TRUE(calls[3].editable);
    EXPECT_EQ(calls[3].documentId, kDocId);
    EXPECT_EQ(calls[3].pubInstanceId, kPubInstance);
    EXPECT_EQ(TernSelectionContext::FrontDocument(), document.GetUIDRef());

    // The same front document: no second check; the refresh clears the flag again.
    calls.clear();
    Select({own});
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].call, "autotag");
    EXPECT_EQ(calls[1].call, "refresh");
    EXPECT_FALSE(calls[1].foreign);
    EXPECT_EQ(calls[2].call, "tag info");
    EXPECT_FALSE(calls[2].foreign);
}

TEST_F(SelectionObserverTest, ItemsOfTwoEisGiveMinusOneAndReadOnlyDocumentsNoForeignEi)
{
    const LxPageItem a = Box(21), b = Box(22), plain = Box(0);
    Select({a, plain});
    EXPECT_EQ(SelectedEi(), 21);
    Select({a, b});
    EXPECT_EQ(SelectedEi(), -1);
    EXPECT_TRUE(TernSelectionContext::SelectionHasForeignEi());

    document.SetReadOnly(true);
    Select({b});
    EXPECT_FALSE(TernSelectionContext::SelectionHasForeignEi());
    EXPECT_FALSE(TernSelectionContext::FrontDocEditable());
    host::LayoutSelection::Get()->Deselect();
    EXPECT_EQ(SelectedEi(), 0);
}

// Tagged text of EI 21: in use only while the document has its content checked out.
TEST_F(SelectionObserverTest, TaggedTextOfACheckedOutEiIsInUse)
{
    host::UID frame = host::kInvalidUID;
    const host::UIDRef story = terntest::AddTaggedTextFrame(document.GetUIDRef().db, &frame);
    ASSERT_FALSE(story.IsNull());
    for (bool checkedOut : {true, false}) {
        SCOPED_TRACE(checkedOut);
        document.SetEiInfo(21, 21, 0, checkedOut, true);
        calls.clear();
        ASSERT_TRUE(host::SelectionManager::Get()->SelectText(story, 1, 3 + checkedOut));
        ASSERT_FALSE(calls.empty());
        const TagInfo& tag = calls.back().tag;
        EXPECT_TRUE(tag.hasTag);
        EXPECT_EQ(tag.objectType, 6);
        EXPECT_EQ(tag.objectId, 21);
        EXPECT_EQ(tag.inUse, checkedOut);
        EXPECT_EQ(SelectedEi(), 21); // the frame of the text selection
    }
}

} // namespace selectionobservertest

namespace selectionobservertest {

// Also records the template-box and tool-info calls.
struct InspectorRecordingTargets : RecordingTargets {
    using RecordingTargets::RecordingTargets;
    void TemplateBoxSelectionChanged(host::SelectionManager* selection) override
    {
        Record(selection ? "template box" : "template box emptied");
    }
    void ToolInfoSelectionChanged(const host::UIDRef& front, host::SelectionManager* selection) override
    {
        Record(front.IsNull() || !selection ? "tool info without document" : "tool info");
    }
    void ClearToolInfo() override { Record("tool info cleared"); }
};

// The template box and the tool info (with the front document) hear after the autotag
// palette and the context's ids, before the tag information; without a front document the
// template box is emptied and the tool info cleared, and nothing after.
TEST_F(SelectionObserverTest, TemplateBoxAndToolInfoHearInOrderAndWithoutDocument)
{
    host::SelectionManager::Get()->DetachObserver(observer.get());
    observer = std::make_unique<COvLxSelectionObserver>(std::make_unique<InspectorRecordingTargets>(calls));
    host::SelectionManager::Get()->AttachObserver(observer.get());
    const LxPageItem box = Box(0);
    calls.clear();
    Select({box});
    std::vector<std::string> order;
    for (const Recorded& r : calls) order.push_back(r.call);
    EXPECT_EQ(order, (std::vector<std::string>{"autotag", "refresh", "check user", "template box", "tool info",
                                               "tag info"}));
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[3].documentId, kDocId); // the ids are written before
    EXPECT_EQ(calls[3].pubInstanceId, kPubInstance);

    calls.clear();
    host::Database* db = document.GetUIDRef().db;
    document = LxDocument();
    ASSERT_EQ(desk.session.CloseDocument(db), host::kSuccess);
    host::SelectionManager::Get()->Refresh();
    order.clear();
    for (const Recorded& r : calls) order.push_back(r.call);
    EXPECT_EQ(order, (std::vector<std::string>{"autotag", "refresh", "template box emptied", "tool info cleared"}));
    // Without a front document the palettes refresh for no document, not the closed one.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[1].documentId, 0);
    EXPECT_EQ(calls[1].pubInstanceId, 0);
}

} // namespace selectionobservertest
