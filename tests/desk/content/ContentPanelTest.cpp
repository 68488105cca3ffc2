// The content panel: queries and panel state on the demo store, and the gestures of the
// tree turned into content changes through the document operations.
#include "ContentTestSupport.h"
#include "DemoDeskSession.h"
#include "IconButtonTips.h"
#include "ITernLoginData.h"
#include "TernContentMainComp.h"
#include "TernDisplayStatusManager.h"
#include "PrivilegesAnswer.h"
#include "TernPrivileges.h"
#include "TernXMLTreeViewItem.h"

#include "core/InterfacePtr.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace contenttest;

namespace contentpaneltest {

const juce::ModifierKeys kNone, kCtrl(juce::ModifierKeys::ctrlModifier), kAlt(juce::ModifierKeys::altModifier);

class ContentPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TernDisplayStatusManager::GetInstance().SetDisabled(false);
        // TernCore loads the privileges as the user its own login data names: the demo
        // user's 1084 and 1085, answered for it.
        terntest::DeskServer().Queue(44, terntest::PrivilegesAnswer({{1084, 0}, {1085, 0}}));
        TernPrivileges::Instance().Open();
        TernPrivileges::Instance().Load();
        palette.setName("TernContentPalette"); // the state's key: "TernContentPalette/IDContentComp"
        panel = std::make_unique<TernContentMainComp>();
        panel->setName("IDContentComp");
        palette.addAndMakeVisible(*panel);
        panel->setSize(300, 600);
        panel->SetDocumentImpl(&document);
        static_cast<void>(terntest::DeskCommandsReceived());
    }
    void TearDown() override { panel.reset(); }
    void SetOffline(bool offline)
    {
        host::InterfacePtr<ITernLoginData> login(demo.desk.session.GetWorkspace());
        ASSERT_TRUE(login);
        login->SetOffline(offline);
    }
    ContentView& View() { return panel->GetContentView(); }
    void Show(int binding = 1, int editable = 1)
    {
        ei = MakeEi(21, binding, editable);
        View().ShowContent(ei.Get(), MakeContent(DemoFile("ei21.xml")));
        content = View().GetContent();
    }
    TernXMLTreeViewItem* Item(int nodeId) { return View().FindItem(nodeId); }
    std::vector<std::wstring> RootTags()
    {
        std::vector<std::wstring> tags;
        for (auto* e = content->GetDocument()->getDocumentElement()->getFirstElementChild(); e;
             e = e->getNextElementSibling())
            tags.push_back(std::wstring(e->getTagName(), e->getTagName() + std::char_traits<char16_t>::length(e->getTagName())));
        return tags;
    }
    std::vector<std::wstring> Messages() { return demo.desk.Messages(); }
    size_t Count(const std::string& call) const { return std::count(document.calls.begin(), document.calls.end(), call); }

    terntest::DemoDeskSession demo;
    RecordingDocument document;
    TernItemRef ei;
    LxXMLContent* content = nullptr;
    juce::Component palette;
    std::unique_ptr<TernContentMainComp> panel;
};

TEST_F(ContentPanelTest, QueriesAndTheStoredStateComeOnlyOnline)
{
    ASSERT_TRUE(demo.loggedIn);
    SetOffline(true);
    panel->PostInit();
    EXPECT_EQ(panel->GetQuerySelector().GetComboBox().getNumItems(), 0);
    EXPECT_TRUE(terntest::DeskCommandsReceived().empty());

    // Online: the EI and function-object queries, then the stored state runs "Document EIs"
    // without anyone being told (the panel's query stays unset).
    SetOffline(false);
    panel->PostInit();
    juce::ComboBox& combo = panel->GetQuerySelector().GetComboBox();
    EXPECT_GT(combo.getNumItems(), 0);
    EXPECT_EQ(terntest::UntippedIconButtons(*panel), std::vector<std::string>{});
    EXPECT_EQ(combo.getSelectedId(), 13);
    EXPECT_EQ(panel->GetQueryId(), 0);
    const std::vector<int> sent = terntest::DeskCommandsReceived();
    EXPECT_NE(std::find(sent.begin(), sent.end(), 95), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), 267), sent.end());
    EXPECT_EQ(std::find(sent.begin(), sent.end(), 96), sent.end()) << "a restore saves nothing";
    const TernItemList& eis = panel->GetItemsView().GetItemsOfKind(6, 0);
    ASSERT_FALSE(eis.empty());
    const auto* first = dynamic_cast<const TernItemEi*>(eis.front());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetId(), 21);
    EXPECT_EQ(first->GetField29(), 60);
    EXPECT_EQ(first->GetField34(), 1);

    // Choosing a query saves the state, in exactly this form.
    panel->QuerySelected(13);
    EXPECT_EQ(panel->GetQueryId(), 13);
    EXPECT_EQ(panel->SaveStatus(), L"<QUERYDATA queryId=\"13\">" + panel->GetParameterText() + L"</QUERYDATA>");
    const std::vector<int> saved = terntest::DeskCommandsReceived();
    EXPECT_NE(std::find(saved.begin(), saved.end(), 96), saved.end());
    panel->RestoreStatus(L"<QUERYDATA queryId=\"20\">4</QUERYDATA>");
    EXPECT_EQ(combo.getSelectedId(), 20);
    EXPECT_EQ(panel->GetQueryId(), 13);
    EXPECT_EQ(panel->SaveStatus(), L"<QUERYDATA queryId=\"13\">4</QUERYDATA>");
    panel->RestoreStatus(L"<OTHER queryId=\"21\"/>");
    EXPECT_EQ(combo.getSelectedId(), 20);
}

TEST_F(ContentPanelTest, ElementNamesAddNodesAsChildrenOrBeforeTheClickedNode)
{
    Show();
    // Ctrl-click "PIC" with NEWS selected, then a click on BODY: bound, before BODY.
    panel->ElementNameClicked(View().GetRootItem(), L"PIC", kCtrl);
    EXPECT_TRUE(document.calls.empty());
    panel->NodeClicked(Item(3), kNone);
    EXPECT_EQ(RootTags(), (std::vector<std::wstring>{L"HEAD", L"PIC", L"BODY", L"PIC", L"EXT", L"TAB", L"MAN"}));
    EXPECT_EQ(document.boundNames, std::vector<std::wstring>{L"PIC"});
    EXPECT_EQ(Count("MarkContentUsed"), 1u);
    ASSERT_NE(Item(8), nullptr);
    EXPECT_EQ(Item(8)->GetIndexInParent(), 1);

    // Remembered at BODY, clicked at HEAD (not a child of BODY): refused.
    ASSERT_TRUE(View().SelectNodeById(3));
    panel->ElementNameClicked(Item(3), L"MAN", kCtrl);
    panel->NodeClicked(Item(2), kNone);
    EXPECT_EQ(Messages().back(), L"You can't add a node at this position.");
    EXPECT_EQ(Item(9), nullptr);

    // Alt: added at the end without binding, and selected.
    panel->ElementNameClicked(View().GetRootItem(), L"MAN", kAlt);
    ASSERT_NE(Item(9), nullptr);
    EXPECT_EQ(View().GetSelectedItem(), Item(9));
    EXPECT_EQ(document.boundNames.size(), 1u);
    EXPECT_EQ(RootTags().back(), L"MAN");

    // A refused binding adds nothing.
    document.bindResult = false;
    panel->ElementNameClicked(View().GetRootItem(), L"HEAD", kNone);
    EXPECT_EQ(Messages().back(), L"Cannot apply any tag to the current selection.");
    EXPECT_EQ(RootTags().size(), 8u);
    EXPECT_EQ(Count("MarkContentUsed"), 2u);
}

TEST_F(ContentPanelTest, DeletingRefusesTheRootAndAsksAboutContent)
{
    Show();
    for (juce::ModifierKeys modifiers : {kNone, kAlt, kCtrl}) {
        panel->DeleteRequested(View().GetRootItem(), modifiers);
        EXPECT_EQ(Messages().back(), L"This node can not be deleted.");
    }
    panel->DeleteRequested(Item(2), kNone);
    EXPECT_EQ(Messages().back(), L"Cannot delete a node or subnode containing content.");
    demo.desk.dialogs.answers = {2}; // No
    panel->DeleteRequested(Item(2), kAlt);
    EXPECT_EQ(Messages().back(), L"This node is not empty.\nDo you want to continue?");
    ASSERT_NE(Item(2), nullptr);
    demo.desk.dialogs.answers = {1, 1}; // Yes, Yes
    panel->DeleteRequested(Item(2), kAlt);
    EXPECT_EQ(Messages().back(), L"Do you want to remove the node and its child nodes?");
    EXPECT_EQ(Item(2), nullptr);
    EXPECT_EQ(content->FindNode(2), nullptr);
    EXPECT_EQ(View().GetSelectedItem(), View().GetRootItem());
    EXPECT_EQ(Count("MarkContentUsed"), 1u);
    EXPECT_TRUE(content->IsModified());

    // A node whose content lies deeper (TAB's cells) counts as not empty.
    panel->DeleteRequested(Item(6), kNone);
    EXPECT_EQ(Messages().back(), L"Cannot delete a node or subnode containing content.");
}

TEST_F(ContentPanelTest, AnEiThatMayNotBeEditedChangesNothing)
{
    Show(1, 0);
    const std::string before = [&] {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(content->Serialize(bytes));
        return std::string(bytes.begin(), bytes.end());
    }();
    panel->ElementNameClicked(View().GetRootItem(), L"HEAD", kNone);
    panel->ElementNameClicked(View().GetRootItem(), L"HEAD", kCtrl);
    panel->NodeClicked(Item(3), kNone);
    panel->NodeClicked(Item(3), kCtrl);
    panel->NodeClicked(nullptr, kNone);
    panel->DeleteRequested(Item(7), kAlt);
    std::vector<uint8_t> after;
    ASSERT_TRUE(content->Serialize(after));
    EXPECT_EQ(std::string(after.begin(), after.end()), before);
    EXPECT_TRUE(document.calls.empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ContentPanelTest, TagsButtonsAndDoubleClicks)
{
    Show();
    // Ctrl-click on an empty node binds it; on a node showing text it is refused.
    panel->ElementNameClicked(View().GetRootItem(), L"MAN", kAlt);
    panel->NodeClicked(Item(8), kCtrl);
    EXPECT_EQ(document.boundNames.back(), L"MAN");
    panel->NodeClicked(Item(2), kCtrl);
    EXPECT_EQ(Messages().back(), L"Cannot apply any tag to the current selection.");
    panel->NodeClicked(nullptr, kNone);
    EXPECT_EQ(Messages().back(), L"Please click in a node.");

    // The selection's tag selects its node; the trash follows tag, use and privilege 1085.
    panel->SelectNode(true, 6, 21, 5, false, true);
    EXPECT_EQ(View().GetSelectedItem(), Item(5));
    EXPECT_TRUE(panel->GetTrashButton().isEnabled());
    panel->SelectNode(true, 6, 21, 3, false, false);
    EXPECT_FALSE(panel->GetTrashButton().isEnabled());
    EXPECT_EQ(View().GetSelectedItem(), Item(3));
    panel->SelectNode(true, 6, 22, 2, false, true);
    EXPECT_EQ(View().GetSelectedItem(), nullptr);
    panel->SelectNode(true, 6, 21, 2, true, true);
    EXPECT_EQ(View().GetSelectedItem(), nullptr);

    panel->EnableAddButton(true);
    EXPECT_TRUE(panel->GetAddButton().isEnabled());
    panel->EnableAddButton(false);
    EXPECT_FALSE(panel->GetAddButton().isEnabled());

    panel->NodeDoubleClicked(Item(4), kNone);
    EXPECT_EQ(Count("PlaceNodeContent"), 1u);
    const TernItemRef moving = MakeEi(23, 1, 1, 0, 10);
    panel->ItemDoubleClicked(moving.Get());
    EXPECT_EQ(document.movedTo, 23);
    EXPECT_EQ(document.moveFlag, 10);
    panel->ItemDoubleClicked(ei.Get());
    EXPECT_EQ(document.moveFlag, 0);
    for (juce::Button* button : {&panel->GetTrashButton(), &panel->GetAddButton(), &panel->GetRemoveButton()})
        panel->buttonClicked(button);
    EXPECT_EQ(Count("Unmark") + Count("InsertBoxes") + Count("RemoveBoxes"), 3u);
}

} // namespace contentpaneltest
