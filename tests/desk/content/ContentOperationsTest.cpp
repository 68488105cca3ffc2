// The content palette's document operations on a host document against the demo store:
// previews placed from the Temp folder (bare names only), moving boxes, the ownership of
// frames bound to a node, "Preview EI" and the empty-node check.
#include "ContentTestSupport.h"
#include "DemoDeskSession.h"
#include "TernContentPalette.h"
#include "TernOrderCalls.h"
#include "TernUserRepositoryPath.h"
#include "LxRepositorioLocal.h"
#include "ContentAnswer.h"
#include "LxTagVerifier.h"
#include "OvContentView.h"
#include "TernMenuActions.h"
#include "ui/UIRegistrations.h"
#include "TernUrlOpener.h"
#include "TernXMLTreeViewItem.h"
#include "content/LxContentUpdater.h"
#include "document/LxPageItem.h"

#include "app/LayoutSelection.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "ui/LayoutView.h"
#include "ui/RecordingPort.h"
#include "ui/SelectionManager.h"
#include "document/ITernTagUtils.h"
#include "document/IOvLxDataTagTextAttr.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace contenttest;

namespace contentoperationstest {

constexpr int kDocId = 77;

// Takes the place of the order calls while a test runs. Only the check-in is recorded; the other
// calls do nothing or return a default result.
struct RecordingOrders : TernOrderCalls {
    std::vector<std::set<int32_t>> checkIns;
    Result CheckOutPages(const std::vector<int32_t>&, bool) override { return {}; }
    void CheckOutLibraries(const std::set<int32_t>&, bool, bool) override {}
    void ShowServerErrorText(int32_t, const std::wstring&) override {}
    // Keeps each call's set of EI ids as one entry, so tests can check both how often a check-in
    // ran and for which EIs.
    Result CheckInKeepingCheckedOut(const host::UIDRef&, const std::set<int32_t>& eiIds) override
    {
        checkIns.push_back(eiIds);
        return {};
    }
};

// Catches the program starts of TernUrlOpener while it lives, so no browser opens. The installed
// function holds `this`, so the object must stay where it was made.
struct RecordedSpawns {
    std::vector<std::vector<std::string>> calls;
    // Initialised after `calls`, so the list exists before the function that fills it is
    // installed. Returning true reports the start as successful.
    TernUrlOpener::SpawnFunction previous = TernUrlOpener::SetSpawnFunction([this](const std::vector<std::string>& argv) {
        calls.push_back(argv);
        return true;
    });
    ~RecordedSpawns() { TernUrlOpener::SetSpawnFunction(std::move(previous)); }
};

// Each test gets its own logged-in demo session, saved document and palette. The palette's
// operations act on the current layout or text selection, so a test makes a box or story, selects
// it, calls the palette, and then reads the document, the messages shown and the commands the
// server received.
class ContentOperationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(demo.loggedIn);
        document = demo.desk.NewSavedDocument(demo.desk.home.Path() / "doc" / "doc.indd", 1);
        ASSERT_TRUE(document.IsValid());
        document.SetKind(1);
        ASSERT_TRUE(document.SetDocumentId(kDocId));
        // Install returns the calls in force before, which TearDown puts back.
        previousOrders = TernOrderCalls::Install(&orders);
        palette = std::make_unique<TernContentPalette>();
        palette->setSize(300, 620);
    }
    // The palette goes first, while the recording orders are still installed. The selection is
    // cleared so that it does not reach into the next test.
    void TearDown() override
    {
        palette.reset();
        TernOrderCalls::Install(previousOrders);
        if (host::LayoutSelection* selection = host::LayoutSelection::Get())
            selection->Deselect();
    }
    // Makes a rectangle on the document's first spread. With `ei` 0 neither EI id nor type is set,
    // which gives a free box that belongs to no EI.
    LxPageItem Box(int32_t ei, int32_t type = 5)
    {
        using namespace host;
        const UIDRef doc = document.GetUIDRef();
        UID uid = kInvalidUID;
        EXPECT_EQ(LayoutCmds::NewPageItem(UIDRef(doc.db, GetDocument(doc.db)->Spreads().front()), kSplineItemBoss,
                                          {40, 40, 120, 90}, ItemShape::kRectangle, &uid),
                  kSuccess);
        LxPageItem item(UIDRef(doc.db, uid));
        if (ei) {
            item.SetEiId(ei);
            item.SetEiType(type);
        }
        return item;
    }
    // A failed assertion here returns from this helper only; the calling test goes on.
    void Select(const LxPageItem& item)
    {
        host::UIDList list(document.GetUIDRef().db);
        list.push_back(item.GetUIDRef().GetUID());
        ASSERT_TRUE(host::LayoutSelection::Get()->Select(list));
    }
    // Gives an empty text when no message was shown, so a comparison fails cleanly instead of
    // reading the back of an empty vector.
    std::wstring LastMessage() const
    {
        const auto messages = demo.desk.Messages();
        return messages.empty() ? std::wstring() : messages.back();
    }
    // Counts one command among those the server received. Tests read and discard the list just
    // before the operation they watch, so that the count covers that operation alone.
    int Sent(int command)
    {
        const std::vector<int> ids = terntest::DeskCommandsReceived();
        return static_cast<int>(std::count(ids.begin(), ids.end(), command));
    }

    // Declared first and so destroyed last: the document, the orders and the palette all go before
    // the session they work in.
    terntest::DemoDeskSession demo;
    LxDocument document;
    RecordingOrders orders;
    TernOrderCalls* previousOrders = nullptr;
    std::unique_ptr<TernContentPalette> palette;
};

TEST_F(ContentOperationsTest, PreviewsArePlacedFromTempOnlyUnderABareName)
{
    const LxPageItem frame = Box(0);
    Select(frame);
    // A path that climbs out of the folder, an empty name, a subfolder, and the parent folder
    // itself: none is a bare file name.
    for (const char* name : {"../x.png", "", "a/b.png", ".."}) {
        SCOPED_TRACE(name);
        LxXMLContent* content = MakeContent(std::string(R"(<NEWS nodeid="1"><PIC nodeid="2" nodeType="image">)") +
                                            "<GRAPHIC preview=\"" + name + "\"/></PIC></NEWS>");
        static_cast<void>(terntest::DeskCommandsReceived());
        palette->PlaceNodeContent(content->FindNode(2), content);
        EXPECT_EQ(LastMessage(), L"Content can not be placed.");
        // The name is judged before anything is requested, so a refused one causes no command at
        // all.
        EXPECT_EQ(Sent(127), 0);
        content->Release();
    }
    LxXMLContent* content = MakeContent(DemoFile("ei25.xml"), 25);
    // The refusals above have left messages, so success is shown by the number staying the same,
    // not by an empty list.
    const size_t messages = demo.desk.Messages().size();
    static_cast<void>(terntest::DeskCommandsReceived());
    palette->PlaceNodeContent(content->FindNode(4), content);
    EXPECT_EQ(Sent(127), 1);
    EXPECT_EQ(demo.desk.Messages().size(), messages) << LastMessage();
    // The preview that command 127 asked for has arrived in the Temp folder under its bare name.
    EXPECT_TRUE(boost::filesystem::exists(
        boost::filesystem::path(LxRepositorioLocal(TernUserRepositoryPath()).GetTempPath()) / "prev_6_25_3.png"));
    // The selected frame now holds the graphic, so the file was placed and not just fetched.
    EXPECT_FALSE(LxContentUpdater::GetPlacedGraphicList(frame.GetUIDRef()).empty());
    content->Release();
}

TEST_F(ContentOperationsTest, FramesOfAnotherEiRefuseTheBindingAndFreeOnesJoin)
{
    LxXMLContent* content = MakeContent(DemoFile("ei21.xml"));
    DOMElement* pic = content->FindNode(4);
    // A box of EI 22 may not take a node of EI 21: no binding, false.
    const LxPageItem other = Box(22);
    Select(other);
    EXPECT_FALSE(palette->TagSelectionWithNode(pic, L"PIC", content));
    EXPECT_EQ(LastMessage(), L"The box belongs to another information entity.");
    // The refusal comes before any change to the box: its tag index is still 0.
    EXPECT_EQ(other.GetTagIndex(), 0);

    // A free box joins EI 21 and carries the tag; text nodes do not fit a frame.
    const LxPageItem free = Box(0);
    Select(free);
    // The free box stays selected after this refusal, so the binding below starts from the same
    // selection.
    EXPECT_TRUE(palette->TagSelectionWithNode(content->FindNode(6), L"TAB", content) == false);
    EXPECT_EQ(LastMessage(), L"This node is not of type image or geometry");
    // Only the child is taken out; `pic` itself stays in the tree, so the pointer is still good
    // for the binding that follows.
    content->FindNode(4)->removeChild(content->FindNode(4)->getFirstElementChild()); // no GRAPHIC to place
    EXPECT_TRUE(palette->TagSelectionWithNode(pic, L"PIC", content));
    // The box went from no EI to 21, and its tag index is the id of the bound node, 4.
    EXPECT_EQ(free.GetStoredEiId(), 21);
    EXPECT_EQ(free.GetTagIndex(), 4);
    // A node id that is not a decimal number binds nothing and throws nothing.
    const LxPageItem another = Box(0);
    Select(another);
    // "4x" starts with a digit, so a lenient conversion would read it as 4 and bind the box. The
    // whole text has to be a number.
    pic->setAttribute(u"nodeid", u"4x");
    EXPECT_FALSE(palette->TagSelectionWithNode(pic, L"PIC", content));
    content->Release();
}

// Binding selected text to a text node: the page takes the node's text, which then carries
// the node's tag; the node keeps its own text. The binding is one undo step. An empty node
// (one just added) takes the selected text instead: the user's text is never erased.
TEST_F(ContentOperationsTest, BoundTextTakesTheNodesTextAndItsTag)
{
    using namespace host;
    LxXMLContent* content = MakeContent(DemoFile("ei21.xml"));
    const UIDRef doc = document.GetUIDRef();
    UID frame = kInvalidUID, storyUid = kInvalidUID;
    ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(doc.db, GetDocument(doc.db)->Spreads().front()), kTextFrameBoss,
                                      {40, 40, 300, 200}, ItemShape::kRectangle, &frame),
              kSuccess);
    // The story is created in the frame, so the text can be both selected and painted.
    ASSERT_EQ(TextCmds::NewStory(doc.db, &storyUid, frame), kSuccess);
    const UIDRef story(doc.db, storyUid);
    ASSERT_EQ(TextCmds::InsertText(story, 0, L"Draft words here"), kSuccess);
    ASSERT_TRUE(SelectionManager::Get()->SelectText(story, 6, 11)); // "words"

    ASSERT_TRUE(palette->TagSelectionWithNode(content->FindNode(2), L"HEAD", content));
    // The 15 characters of "Harbour reopens" replace the 5 of "words"; the text on both sides
    // stays.
    EXPECT_EQ(doc.db->Get<Story>(storyUid)->WideText(), L"Draft Harbour reopens here");
    InterfacePtr<ITernTagUtils> tags(Session::CurrentWorkspace());
    ASSERT_TRUE(tags);
    RangeData range;
    // Looks the tag up from a position inside the new text. The range found must cover all of it
    // and no more: it starts at 6 and ends, exclusive, at 6 + 15 = 21.
    InterfacePtr<IOvLxDataTagTextAttr> tag = tags->FindTagRange(story, 8, &range);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->GetNodeId(), 2);
    EXPECT_EQ(range.start, 6);
    EXPECT_EQ(range.end, 21);
    EXPECT_EQ(std::u16string(content->FindNode(2)->getTextContent()), u"Harbour reopens");

    // A single undo has to bring back the old words and take away the tag as well; two steps would
    // leave one of them behind.
    ASSERT_EQ(doc.db->Undo(), kSuccess);
    EXPECT_EQ(doc.db->Get<Story>(storyUid)->WideText(), L"Draft words here");
    EXPECT_FALSE(tags->FindTagRange(story, 8, &range));

    DOMElement* added = content->CreateElement(L"BODY");
    ASSERT_NE(added, nullptr);
    // CreateElement does not insert, so the new node is put under node 1 by hand before it is
    // bound.
    content->FindNode(1)->appendChild(added);
    ASSERT_TRUE(SelectionManager::Get()->SelectText(story, 6, 11)); // "words"
    ASSERT_TRUE(palette->TagSelectionWithNode(added, L"BODY", content));
    // The other direction from the first binding: the page text stays as it was and the node
    // receives "words".
    EXPECT_EQ(doc.db->Get<Story>(storyUid)->WideText(), L"Draft words here");
    EXPECT_EQ(std::u16string(added->getTextContent()), u"words");
    tag = tags->FindTagRange(story, 8, &range);
    ASSERT_TRUE(tag);
    // The id comes from the content's counter, so it is read from the node rather than written
    // here as a number.
    EXPECT_EQ(tag->GetNodeId(), LxContentNodeId(added));
    EXPECT_EQ(range.start, 6);
    // "words" is 5 characters long, so the range ends at 6 + 5 = 11.
    EXPECT_EQ(range.end, 11);
    // With tag marks shown (the menu's switch), the layout view marks the bound word in red.
    ASSERT_EQ(tags->SetTagHilited(true), kSuccess);
    {
        LayoutView view(doc.db, {0, 0, 900, 1000});
        // Records the drawing operations as lines of text, so the mark can be found by its colour
        // command without comparing pixels.
        RecordingPort port;
        view.Paint(port, view.GetBounds());
        EXPECT_NE(std::find(port.Lines().begin(), port.Lines().end(), "setrgbcolor 1 0 0"), port.Lines().end());
    }
    // The switch is reached through the session's workspace, not the document, so it is turned off
    // again by hand.
    ASSERT_EQ(tags->SetTagHilited(false), kSuccess);
    content->Release();
}

TEST_F(ContentOperationsTest, MovingToTheSameEiIsRefused)
{
    // The box already belongs to EI 21, the target of the move, so there is nothing to change and
    // the palette answers with its refusal message.
    Select(Box(21));
    palette->MoveSelectionToEi(21, 0);
    EXPECT_EQ(LastMessage(), L"Content can not be placed.");
}

TEST_F(ContentOperationsTest, PreviewChecksInThenOpensTheWebAddressAsOneArgument)
{
    document.SetEiInfo(21, 21, 0, true, true);
    RecordedSpawns spawns;
    // The last argument is the export group: 60 here shows the preview button, 0 further down
    // hides it.
    const TernItemRef ei = MakeEi(21, 1, 1, 60);
    palette->ItemSelected(ei.Get());
    EXPECT_TRUE(palette->GetPreviewButton().isVisible());
    static_cast<void>(terntest::DeskCommandsReceived());
    palette->PreviewEi();
    ASSERT_EQ(orders.checkIns.size(), 1u);
    // Only the selected EI is checked in.
    EXPECT_EQ(orders.checkIns[0], std::set<int32_t>{21});
    EXPECT_EQ(Sent(27), 1);
    // The address is one element of the argument list and reaches the program whole, with no shell
    // to split or interpret it.
    EXPECT_EQ(spawns.calls, (std::vector<std::vector<std::string>>{{"xdg-open", "http://127.0.0.1/preview/ei21.pdf"}}));

    // Anything but a web address is not opened.
    ternpeers::StandinAnswer fileUrl;
    // Builds the answer as nested arrays: the outer one holds a list, and the list holds one
    // record of three fields, with the name "URL" first and the address last. All are allocated in
    // the answer's own soap context, which owns them.
    fileUrl.fill = [](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        ovs__array* record = soap_new_ovs__array(d.soap, -1);
        record->Resize(3);
        record->SetStringAt(0, L"URL");
        record->SetIntAt(1, 0);
        record->SetStringAt(2, L"file:///etc/passwd");
        d.mData->GetOrCreateArrayAt(0)->Append(record);
    };
    // Queued before the call, so that the next command 27 gets this answer in place of the
    // server's usual one.
    terntest::DeskServer().Queue(27, fileUrl);
    palette->PreviewEi();
    // Still the one start from the first preview.
    EXPECT_EQ(spawns.calls.size(), 1u);

    // Without an export group the button hides and nothing runs.
    const TernItemRef plain = MakeEi(22, 1, 1, 0);
    palette->ItemSelected(plain.Get());
    EXPECT_FALSE(palette->GetPreviewButton().isVisible());
    palette->PreviewEi();
    // The first preview and the one with the file address each checked in, which makes two. The
    // call without an export group added none, so it stopped before the check-in.
    EXPECT_EQ(orders.checkIns.size(), 2u);
}

TEST_F(ContentOperationsTest, EmptyNodesAreAskedAboutUntilTheUserStops)
{
    palette->GetContentPanel().QuerySelected(13);
    // With no items in the view the walk would have nothing to ask about, and the checks below
    // would pass without testing anything.
    ASSERT_FALSE(palette->GetContentPanel().GetItemsView().GetItemsOfKind(6, 0).empty());
    // TernCore fetches the contents as the user its own login data names: answered here.
    for (int ei : {21, 22, 23, 24, 25})
        terntest::DeskServer().Queue(112, terntest::ContentAnswer(DemoFile(ei == 25 ? "ei25.xml" : "ei21.xml"), ei));
    // The callback tells whether a node, given by EI and node id, has a box or text. Here every
    // node has one, so the check asks nothing and returns false: not stopped.
    const auto everything = [](int32_t, int32_t) { return true; };
    EXPECT_FALSE(palette->CheckEmptyNodes(everything));
    EXPECT_TRUE(demo.desk.Messages().empty());

    // EI 21's HEAD has no box: asked once; No stops the walk.
    demo.desk.dialogs.answers = {2};
    // Just node 2 of EI 21 counts as empty. EIs 22 to 24 are answered with the same file, so the
    // EI has to be compared too, or their node 2 would count as empty as well.
    const auto allButHead = [](int32_t ei, int32_t node) { return !(ei == 21 && node == 2); };
    // True means the user stopped the walk. The one message shows that no further node was asked
    // about after the answer.
    EXPECT_TRUE(palette->CheckEmptyNodes(allButHead));
    EXPECT_EQ(demo.desk.Messages(), std::vector<std::wstring>{L"This node has no box or text.\nDo you want to continue?"});
}

// TernDesk registers the palette: "EI Content", one view of its own, 300 x 620, hidden at start.
TEST_F(ContentOperationsTest, ThePaletteIsRegisteredWithTheHost)
{
    const std::optional<host::PaletteDefinition> palette = host::FindPalette(tern::kContentPalette.widget);
    // Fatal, because the lines below read through the optional.
    ASSERT_TRUE(palette.has_value());
    // The definition carries a key and not the shown text; the string table below turns it into
    // "EI Content".
    EXPECT_EQ(palette->title.Text(), tern::kContentPalette.titleKey);
    const auto texts = TernMenuTexts(); // the plug-in's string table, English
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        std::pair<std::wstring, std::wstring>(tern::kContentPalette.titleKey, L"EI Content")),
              texts.end());
    EXPECT_EQ(palette->panelClass, tern::kContentPalette.panelClass);
    // Fatal, because the first view is read next.
    ASSERT_EQ(palette->views.size(), 1u);
    EXPECT_EQ(palette->views[0].viewClass, tern::kContentPalette.viewClass);
    EXPECT_EQ(palette->views[0].widget, tern::kContentPalette.viewWidget);
    EXPECT_EQ(palette->size.x, 300);
    EXPECT_EQ(palette->size.y, 620);
    EXPECT_FALSE(palette->shownAtStart);
}

// The tag verifier ends with the installed empty-node check, which sees its tags; a stop
// there leaves out "Verification finalized".
TEST_F(ContentOperationsTest, TheTagVerifierEndsWithTheEmptyNodeCheck)
{
    // Runs the verifier twice: once with a check that lets it finish, once with one that stops it.
    for (const bool stop : {false, true}) {
        int calls = 0;
        // The installed function refers to `calls` and `stop` of this round, so it must be taken
        // out again before the round ends.
        LxTagVerifier::SetEmptyNodesCheck([&](const std::function<bool(int32_t, int32_t)>& tagged) {
            ++calls;
            // No box in this new document was bound, so the verifier has no tag to report for node
            // 2 of EI 21.
            EXPECT_FALSE(tagged(21, 2));
            return stop;
        });
        const size_t before = demo.desk.Messages().size();
        LxTagVerifier(document.GetUIDRef()).Verify();
        LxTagVerifier::SetEmptyNodesCheck(nullptr);
        EXPECT_EQ(calls, 1);
        // Without a stop exactly one message is added, the final one; with a stop, none.
        EXPECT_EQ(demo.desk.Messages().size(), before + (stop ? 0 : 1));
    }
}

} // namespace contentoperationstest
