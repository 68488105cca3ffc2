// The EI content tree view: display texts, the items shown, cut and paste, the node menu,
// the node-content dialog and attribute edits, each DOM change reported.
#include "ContentTestSupport.h"
#include "ContentView.h"
#include "ScriptedDialogBackend.h"
#include "TernNodeContentDialog.h"
#include "TernXMLTreeViewItem.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <memory>
#include <string>

using namespace contenttest;
using namespace xercesc;

namespace contenttreetest {

struct EditCounter : ContentView::ContentViewListener {
    int edits = 0, deletes = 0;
    void ElementNameClicked(TernXMLTreeViewItem*, const std::wstring&, juce::ModifierKeys) override {}
    void DeleteRequested(TernXMLTreeViewItem*, juce::ModifierKeys) override { ++deletes; }
    void NodeClicked(TernXMLTreeViewItem*, juce::ModifierKeys) override {}
    void NodeDoubleClicked(TernXMLTreeViewItem*, juce::ModifierKeys) override {}
    void ViewClicked(TernItem*) override {}
    void ContentEdited(LxXMLContent*) override { ++edits; }
};

class ContentTreeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
    void SetUp() override
    {
        view = std::make_unique<ContentView>();
        view->setSize(300, 500);
        view->AddListener(&counter);
    }
    // Shows `xml` as the content of EI 21 with the given record flags.
    void Show(const std::string& xml, int binding = 1, int editable = 1, const std::string& schema = std::string())
    {
        ei = MakeEi(21, binding, editable);
        view->ShowContent(ei.Get(), MakeContent(xml, 21, schema));
    }
    TernXMLTreeViewItem* Item(int nodeId) { return view->FindItem(nodeId); }
    std::vector<std::wstring> ChildTags(TernXMLTreeViewItem* item)
    {
        std::vector<std::wstring> tags;
        for (int i = 0; item && i < item->GetNumSubItems(); ++i)
            tags.push_back(item->GetSubItem(i)->GetTagName());
        return tags;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    terntest::ScriptedDialogBackend dialogs;
    TernItemRef ei;
    EditCounter counter;
    std::unique_ptr<ContentView> view;
};

TEST_F(ContentTreeTest, DisplayTextsAndOpenButtons)
{
    struct Case {
        const char* xml;
        std::wstring text;
        bool subItems;
    };
    const Case cases[] = {
        {R"(<PIC nodeid="1"><GRAPHIC src="C:\img\photo.jpg"/></PIC>)", L"[photo.jpg]", false},
        {R"(<PIC nodeid="1"><GRAPHIC src="a/b/photo.jpg"/><math/><TABLEGRAPHIC/></PIC>)", L"[photo.jpg]", false},
        {R"(<P nodeid="1">abcdefghijklmnopqrstuvwxy</P>)", L"abcdefghijklmnopqrs", false},
        {R"(<P nodeid="1">short <B nodeid="2">x</B> tail</P>)", L"short  tail", true},
        {R"(<P nodeid="1">0123456789<B nodeid="2"/>0123456789</P>)", L"0123456789012345678", true},
        {R"(<P nodeid="1"><X/>after</P>)", L"after", true},
    };
    for (const Case& c : cases) {
        Show(c.xml);
        TernXMLTreeViewItem* root = view->GetRootItem();
        ASSERT_NE(root, nullptr) << c.xml;
        EXPECT_EQ(root->GetText(), c.text) << c.xml;
        EXPECT_EQ(root->MightContainSubItems(), c.subItems) << c.xml;
        EXPECT_EQ(root->GetNumSubItems() > 0, c.subItems) << c.xml;
    }
}

TEST_F(ContentTreeTest, TheWholeTreeIsBuiltAndFoundByNodeId)
{
    Show(DemoFile("ei21.xml"));
    EXPECT_EQ(view->GetSchemaLabel().getText(), "Schema: NEWS");
    TernXMLTreeViewItem* root = view->GetRootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ChildTags(root), (std::vector<std::wstring>{L"HEAD", L"BODY", L"PIC", L"EXT", L"TAB", L"MAN"}));
    EXPECT_EQ(ChildTags(Item(6)), (std::vector<std::wstring>{L"ROW", L"ROW"}));
    EXPECT_EQ(view->GetSelectedItem(), root);
    EXPECT_EQ(view->GetAllowedNames(),
              (std::vector<std::wstring>{L"HEAD", L"BODY", L"PIC", L"EXT", L"TAB", L"MAN"}));

    ASSERT_TRUE(view->SelectNodeById(7));
    EXPECT_EQ(view->GetSelectedItem(), Item(7));
    EXPECT_FALSE(root->IsSelected());
    EXPECT_FALSE(view->SelectNodeById(99));
    EXPECT_FALSE(view->SelectNodeById(0));

    // The node's text changed in the DOM: refreshing shows it.
    Item(2)->GetElement()->setTextContent(u"New head");
    view->RefreshNode(2);
    EXPECT_EQ(Item(2)->GetText(), L"New head");

    // A content without DOM: an empty tree.
    view->ShowContent(ei.Get(), new LxXMLContent(6, 21));
    EXPECT_EQ(view->GetRootItem(), nullptr);
    EXPECT_EQ(view->FindItem(2), nullptr);
}

// The view tells its live items from removed ones and from those of the tree before, the
// next tree's root included, over more items than its first slab of slots holds.
TEST_F(ContentTreeTest, OnlyTheItemsOfTheShownTreeAreLive)
{
    std::string xml = R"(<A nodeid="1">)";
    for (int id = 2; id <= 300; ++id)
        xml += "<P nodeid=\"" + std::to_string(id) + "\">text</P>";
    Show(xml + "</A>");
    std::vector<TernXMLTreeViewItem*> first;
    for (int id = 1; id <= 300; ++id) {
        first.push_back(Item(id));
        ASSERT_TRUE(view->IsLive(first.back())) << id;
        EXPECT_EQ(first.back()->GetNodeId(), id);
    }
    view->RemoveNodeItem(Item(7));
    EXPECT_FALSE(view->IsLive(first[6]));
    EXPECT_EQ(Item(7), nullptr);
    EXPECT_TRUE(view->IsLive(Item(8)));

    Show(DemoFile("ei21.xml"));
    EXPECT_TRUE(view->IsLive(view->GetRootItem()));
    EXPECT_TRUE(view->IsLive(Item(6)));
    for (TernXMLTreeViewItem* old : first)
        EXPECT_FALSE(view->IsLive(old));
    EXPECT_FALSE(view->IsLive(nullptr));
    int local = 0;
    EXPECT_FALSE(view->IsLive(reinterpret_cast<TernXMLTreeViewItem*>(&local)));
}

TEST_F(ContentTreeTest, TheOpenItemsAreTheRowsAndSelectingScrollsToTheRow)
{
    // A, its child B with C under it, then D4 to D23: 23 rows, more than the tree shows.
    std::string xml = R"(<A nodeid="1"><B nodeid="2"><C nodeid="3"/></B>)";
    for (int id = 4; id <= 23; ++id)
        xml += "<D nodeid=\"" + std::to_string(id) + "\">text</D>";
    view->setSize(300, 200);
    Show(xml + "</A>");
    TernXMLTreeView& tree = view->GetTree();
    EXPECT_EQ(tree.GetNumRows(), 23);
    EXPECT_EQ(tree.GetRowOf(Item(3)), 2);
    EXPECT_EQ(tree.GetDepthOf(Item(3)), 2);
    EXPECT_EQ(tree.GetItemOnRow(22), Item(23));
    EXPECT_EQ(tree.GetItemAt(0), Item(1));

    // Closing B hides C; selecting C opens B again.
    Item(2)->SetOpen(false);
    EXPECT_EQ(tree.GetNumRows(), 22);
    EXPECT_EQ(tree.GetRowOf(Item(3)), -1);
    EXPECT_EQ(tree.GetRowOf(Item(4)), 2);
    ASSERT_TRUE(view->SelectNodeById(3));
    EXPECT_TRUE(Item(2)->IsOpen());
    EXPECT_EQ(tree.GetRowOf(Item(3)), 2);

    // The last row is scrolled into sight at the bottom, the first at the top.
    ASSERT_LT(tree.getHeight(), 23 * TernXMLTreeViewItem::kHeight);
    ASSERT_TRUE(view->SelectNodeById(23));
    EXPECT_EQ(tree.GetItemAt(tree.GetViewport().getViewHeight() - 1), Item(23));
    EXPECT_NE(tree.GetItemAt(0), Item(1));
    ASSERT_TRUE(view->SelectNodeById(1));
    EXPECT_EQ(tree.GetItemAt(0), Item(1));

    // A removed item leaves the rows and the selection goes to its parent.
    view->RemoveNodeItem(Item(2));
    EXPECT_EQ(tree.GetNumRows(), 21);
    EXPECT_EQ(tree.GetSelectedItem(), Item(1));
    EXPECT_EQ(tree.GetRowOf(Item(4)), 1);
}

TEST_F(ContentTreeTest, PropertiesShowTheAttributesAndWriteEditsBack)
{
    const std::string schema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">)"
                               R"(<xs:element name="HEAD"><xs:complexType mixed="true">)"
                               R"(<xs:attribute name="nodeid" type="xs:int"/><xs:attribute name="nodeType" type="xs:string"/>)"
                               R"(<xs:attribute name="cls" type="xs:string" default="h1"/>)"
                               R"(</xs:complexType></xs:element></xs:schema>)";
    Show(R"(<NEWS nodeid="1"><HEAD nodeid="2" nodeType="text" cls="h2">x</HEAD><BODY/></NEWS>)", 1, 1, schema);
    ASSERT_TRUE(view->SelectNodeById(2));
    const std::vector<TernProperty>& shown = view->GetShownProperties();
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0].GetKey(), "cls");
    EXPECT_EQ(shown[0].GetTextValue(), L"h2");
    EXPECT_EQ(shown[shown.size() - 2].GetKey(), "nodeid");
    EXPECT_EQ(shown[shown.size() - 2].GetIntValue(), 2);
    EXPECT_EQ(shown.back().GetTextValue(), L"text");
    EXPECT_FALSE(shown.back().IsEditable());

    TernProperty edited = shown[0];
    edited.SetTextValue(L"h3");
    view->PropertyChanged(edited);
    EXPECT_EQ(Attr(Item(2)->GetElement(), u"cls"), u"h3");
    EXPECT_EQ(counter.edits, 1);

    // An element without node type or id: "unknown" and 0, read-only.
    view->GetTree().GetRootItem()->GetSubItem(1)->SetSelected(true);
    const std::vector<TernProperty>& bare = view->GetShownProperties();
    ASSERT_EQ(bare.size(), 2u);
    EXPECT_EQ(bare[0].GetIntValue(), 0);
    EXPECT_EQ(bare[1].GetTextValue(), L"unknown");
}

TEST_F(ContentTreeTest, ADecimalAttributeKeepsItsDigitsThroughAnEdit)
{
    const std::string schema = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">)"
                               R"(<xs:element name="HEAD"><xs:complexType mixed="true">)"
                               R"(<xs:attribute name="nodeid" type="xs:int"/><xs:attribute name="price" type="xs:double"/>)"
                               R"(</xs:complexType></xs:element></xs:schema>)";
    Show(R"(<NEWS nodeid="1"><HEAD nodeid="2" price="1"/></NEWS>)", 1, 1, schema);
    ASSERT_TRUE(view->SelectNodeById(2));
    const std::vector<TernProperty>& shown = view->GetShownProperties();
    const auto price = std::find_if(shown.begin(), shown.end(), [](const TernProperty& p) { return p.GetKey() == "price"; });
    ASSERT_NE(price, shown.end());
    const TernProperty original = *price;
    const struct {
        double value;
        const char16_t* text;
    } cases[] = {{2.5, u"2.5"}, {1234567.25, u"1234567.25"}, {-0.000125, u"-0.000125"}};
    for (const auto& c : cases) {
        TernProperty edited = original;
        edited.SetDoubleValue(c.value);
        view->PropertyChanged(edited);
        EXPECT_EQ(Attr(Item(2)->GetElement(), u"price"), c.text) << c.value;
    }
}

TEST_F(ContentTreeTest, CutAndPasteMoveNodesInTheDomAndTheTree)
{
    Show(DemoFile("ei21.xml"));
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier);
    const juce::KeyPress cut('X', ctrl, 0), paste('V', ctrl, 0);
    const juce::KeyPress pasteBefore('V', juce::ModifierKeys(juce::ModifierKeys::ctrlModifier |
                                                               juce::ModifierKeys::shiftModifier), 0);

    // The root cannot be cut; a cut item cannot go into itself or below itself.
    EXPECT_TRUE(view->HandleKey(cut));
    EXPECT_EQ(view->GetCutItem(), nullptr);
    ASSERT_TRUE(view->SelectNodeById(6)); // TAB
    view->HandleKey(cut);
    EXPECT_EQ(view->GetCutItem(), Item(6));
    EXPECT_TRUE(Item(6)->IsCut());
    view->GetTree().GetRootItem()->GetSubItem(4)->GetSubItem(0)->SetSelected(true); // a ROW of TAB
    view->HandleKey(paste);
    view->HandleKey(pasteBefore);
    EXPECT_EQ(counter.edits, 0);
    EXPECT_EQ(view->GetCutItem(), Item(6));

    // Paste into MAN: moved in both; the cut is done.
    ASSERT_TRUE(view->SelectNodeById(7));
    view->HandleKey(paste);
    EXPECT_EQ(counter.edits, 1);
    EXPECT_EQ(view->GetCutItem(), nullptr);
    EXPECT_EQ(Item(6)->GetElement()->getParentNode(), Item(7)->GetElement());
    EXPECT_EQ(Item(6)->GetParent(), Item(7));

    // Paste HEAD before BODY... after cutting BODY, Escape forgets the cut.
    ASSERT_TRUE(view->SelectNodeById(3));
    view->HandleKey(cut);
    view->HandleKey(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_EQ(view->GetCutItem(), nullptr);
    EXPECT_FALSE(Item(3)->IsCut());
    ASSERT_TRUE(view->SelectNodeById(2));
    view->HandleKey(cut);
    ASSERT_TRUE(view->SelectNodeById(5));
    view->HandleKey(pasteBefore);
    EXPECT_EQ(counter.edits, 2);
    EXPECT_EQ(ChildTags(view->GetRootItem()), (std::vector<std::wstring>{L"BODY", L"PIC", L"HEAD", L"EXT", L"MAN"}));
    EXPECT_EQ(Item(2)->GetElement()->getNextElementSibling(), Item(5)->GetElement());

    // Delete and Backspace are the listeners'.
    view->HandleKey(juce::KeyPress(juce::KeyPress::deleteKey));
    view->HandleKey(juce::KeyPress(juce::KeyPress::backspaceKey));
    EXPECT_EQ(counter.deletes, 2);
}

TEST_F(ContentTreeTest, EditIsOfferedForManualAndExternalNodesOnly)
{
    struct Case {
        int node; // in ei21.xml
        int binding;
        bool edit;
    };
    for (const Case& c : {Case{7, 1, true}, Case{5, 1, true}, Case{2, 1, false}, Case{4, 1, false},
                          Case{7, 0, false}}) {
        Show(DemoFile("ei21.xml"), c.binding);
        const juce::PopupMenu menu = view->MakeNodeMenu(Item(c.node));
        juce::PopupMenu::MenuItemIterator it(menu);
        ASSERT_TRUE(it.next());
        EXPECT_TRUE(it.getItem().text.startsWith("Edit")) << it.getItem().text;
        EXPECT_EQ(it.getItem().isEnabled, c.edit) << c.node << " binding " << c.binding;
    }
    // The root can be neither cut nor pasted before anything.
    Show(DemoFile("ei21.xml"));
    const juce::PopupMenu rootMenu = view->MakeNodeMenu(view->GetRootItem());
    juce::PopupMenu::MenuItemIterator it(rootMenu);
    std::vector<bool> enabled;
    while (it.next())
        enabled.push_back(it.getItem().isEnabled);
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, false}));
}

TEST_F(ContentTreeTest, TheNodeContentDialogRefusesAnEmptyTextAndWritesTheNode)
{
    Show(DemoFile("ei21.xml"));
    int round = 0;
    // The first time: Ok on an empty text warns and stays, Cancel ends; then a text and Ok.
    dialogs.OnDialog = [&](OvJuceDialogComponent& content) {
        auto& dialog = dynamic_cast<TernNodeContentDialog&>(content);
        EXPECT_EQ(dialog.getWidth(), TernNodeContentDialog::kWidth);
        EXPECT_EQ(dialog.getHeight(), TernNodeContentDialog::kHeight);
        EXPECT_EQ(dialog.GetText(), L"Editor's note");
        dialog.SetText(L"");
        dialog.buttonClicked(&dialog.GetOkButton());
        if (round++ == 0) {
            dialog.buttonClicked(&dialog.GetCancelButton());
            return;
        }
        dialog.SetText(L"Second note");
        dialog.buttonClicked(&dialog.GetOkButton());
    };
    view->WriteNodeContent(Item(7));
    EXPECT_EQ(std::u16string(Item(7)->GetElement()->getTextContent()), u"Editor's note");
    EXPECT_EQ(counter.edits, 0);
    view->WriteNodeContent(Item(7));
    EXPECT_EQ(std::u16string(Item(7)->GetElement()->getTextContent()), u"Second note");
    EXPECT_EQ(Item(7)->GetText(), L"Second note");
    EXPECT_EQ(counter.edits, 1);
    int warnings = 0;
    for (const auto& call : dialogs.calls)
        if (call.function == "ShowMessage" && call.message == "The node content can't empty.")
            ++warnings;
    EXPECT_EQ(warnings, 2);
    EXPECT_EQ(dialogs.calls.front().dialogTitle, L"Write node content");
}

} // namespace contenttreetest
