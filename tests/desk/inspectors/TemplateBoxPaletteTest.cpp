// The template-box palette on a document with TernCore's item suite: what its toggles show
// for a selection, what a click writes into the selected boxes, the list emptied when the
// document leaves the front, and its enabled state and size limit.
#include "DeskSession.h"
#include "FramedBoxes.h"
#include "InspectorTargets.h"

#include "COvLxSelectionObserver.h"
#include "ITernLoginData.h"
#include "TernSelectionContext.h"
#include "TernTemplateBoxPalette.h"
#include "document/LxPageItem.h"

#include "app/LayoutSelection.h"
#include "core/InterfacePtr.h"
#include "model/LayoutCmds.h"
#include "ui/SelectionManager.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace templateboxpalettetest {

using terntest::InspectorTargets;

// A toggle as seen: "on", "off" or "mixed" (red, unticked), with "disabled" appended.
std::string Shown(juce::ToggleButton& toggle)
{
    std::string shown;
    if (toggle.isColourSpecified(juce::TextButton::buttonColourId)) {
        shown = toggle.findColour(juce::TextButton::buttonColourId).getARGB() == TernTemplateBoxPalette::kMixedColour &&
                        !toggle.getToggleState()
                    ? "mixed"
                    : "bad colour";
    } else {
        shown = toggle.getToggleState() ? "on" : "off";
    }
    return toggle.isEnabled() ? shown : shown + " disabled";
}

class TemplateBoxPaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TernSelectionContext::Reset();
        document = desk.NewSavedDocument(desk.home.Path() / "doc" / "boxes.indd", 1);
        ASSERT_TRUE(document.IsValid());
        SetOffline(false);
        palette.PostInit();
    }
    void TearDown() override { TernSelectionContext::Reset(); }
    void SetOffline(bool offline)
    {
        host::InterfacePtr<ITernLoginData> login(desk.session.GetWorkspace());
        ASSERT_TRUE(login);
        login->SetOffline(offline);
    }
    LxPageItem Box(bool isTemplate, bool replaceTags)
    {
        LxPageItem item = terntest::FrameBox(document);
        item.SetIsTemplate(isTemplate);
        item.SetReplaceTags(replaceTags);
        return item;
    }
    void Select(const std::vector<LxPageItem>& items)
    {
        ASSERT_TRUE(terntest::SelectBoxes(document, items, terntest::SelectVia::kLayout));
        palette.SelectionChanged(host::SelectionManager::Get());
    }
    // Closes the document without saving.
    void Close()
    {
        host::Database* db = document.GetUIDRef().db;
        document = LxDocument();
        ASSERT_EQ(desk.session.CloseDocument(db), host::kSuccess);
    }
    // Clicks `toggle` as the mouse does: the tick flips, then the listeners hear the click.
    static void Click(juce::ToggleButton& toggle)
    {
        toggle.setToggleState(!toggle.getToggleState(), juce::sendNotificationSync);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    terntest::DeskSession desk;
    LxDocument document;
    TernTemplateBoxPalette palette;
};

TEST_F(TemplateBoxPaletteTest, TogglesShowTheSelectedBoxesFlags)
{
    const LxPageItem plain = Box(false, false), templ = Box(true, false), both = Box(true, true),
                     replacing = Box(false, true);
    const struct {
        const char* name;
        std::vector<LxPageItem> selected;
        const char *templateShown, *replaceShown;
    } cases[] = {
        {"nothing", {}, "off disabled", "off disabled"},
        {"one template box", {templ}, "on", "off"},
        {"a template and a plain box", {templ, plain}, "mixed", "off"},
        {"two template boxes, one replacing", {templ, both}, "on", "mixed"},
        {"both flags disagree", {replacing, templ}, "mixed", "mixed"},
        {"two replacing", {replacing, both}, "mixed", "on"},
        {"nothing again", {}, "off disabled", "off disabled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.selected);
        EXPECT_EQ(palette.GetBoxes().size(), c.selected.size());
        EXPECT_EQ(Shown(palette.GetTemplateToggle()), c.templateShown);
        EXPECT_EQ(Shown(palette.GetReplaceTagsToggle()), c.replaceShown);
    }
}

// A click writes the toggle's new tick into every selected box and clears the red.
TEST_F(TemplateBoxPaletteTest, AClickWritesEverySelectedBox)
{
    const std::vector<LxPageItem> boxes = {Box(true, false), Box(false, true), Box(false, false)};
    Select(boxes);
    ASSERT_EQ(Shown(palette.GetTemplateToggle()), "mixed");
    Click(palette.GetTemplateToggle());
    EXPECT_EQ(Shown(palette.GetTemplateToggle()), "on");
    for (const LxPageItem& box : boxes)
        EXPECT_TRUE(box.IsTemplate());

    Click(palette.GetReplaceTagsToggle()); // mixed, unticked: the click ticks it
    for (const LxPageItem& box : boxes)
        EXPECT_TRUE(box.IsReplaceTags());
    Click(palette.GetReplaceTagsToggle());
    for (const LxPageItem& box : boxes) {
        EXPECT_FALSE(box.IsReplaceTags());
        EXPECT_TRUE(box.IsTemplate()); // the other flag stays
    }
    Select(boxes); // read back from the records
    EXPECT_EQ(Shown(palette.GetTemplateToggle()), "on");
    EXPECT_EQ(Shown(palette.GetReplaceTagsToggle()), "off");
}

// The document closes: the observer's call without a front document empties the list and
// disables both toggles; a click on a list kept past the closing writes nothing.
TEST_F(TemplateBoxPaletteTest, TheListEmptiesWhenTheDocumentLeavesTheFront)
{
    COvLxSelectionObserver observer(std::make_unique<InspectorTargets>());
    host::SelectionManager::Get()->AttachObserver(&observer);
    const LxPageItem a = Box(false, false), b = Box(true, false);
    // The observer tells the palette.
    ASSERT_TRUE(terntest::SelectBoxes(document, {a, b}, terntest::SelectVia::kManager));
    EXPECT_EQ(palette.GetBoxes().size(), 2u);
    EXPECT_EQ(Shown(palette.GetTemplateToggle()), "mixed");

    ASSERT_NO_FATAL_FAILURE(Close());
    host::SelectionManager::Get()->Refresh();
    host::SelectionManager::Get()->DetachObserver(&observer);
    EXPECT_TRUE(palette.GetBoxes().empty());
    EXPECT_EQ(Shown(palette.GetTemplateToggle()), "off disabled");
    EXPECT_EQ(Shown(palette.GetReplaceTagsToggle()), "off disabled");
}

TEST_F(TemplateBoxPaletteTest, AClickAfterTheDocumentClosedWritesNothing)
{
    Select({Box(false, false), Box(true, false)});
    ASSERT_NO_FATAL_FAILURE(Close());
    Click(palette.GetTemplateToggle()); // no observer heard the closing
    EXPECT_TRUE(palette.GetBoxes().empty());
    EXPECT_FALSE(palette.GetTemplateToggle().isEnabled());
}

TEST_F(TemplateBoxPaletteTest, EnabledAfterStartUpUnlessOfflineAndSizeLimited)
{
    for (bool offline : {true, false}) {
        SCOPED_TRACE(offline);
        SetOffline(offline);
        palette.PostInit();
        EXPECT_EQ(palette.isEnabled(), !offline);
    }
    EXPECT_EQ(palette.ConstrainDimensions({100, 20}), juce::Point<int>(140, 50));
    EXPECT_EQ(palette.ConstrainDimensions({300, 80}), juce::Point<int>(300, 80));
    EXPECT_EQ(TernTemplateBoxPalette::GetInstance(), &palette);
    {
        TernTemplateBoxPalette second;
        EXPECT_EQ(TernTemplateBoxPalette::GetInstance(), &second);
    }
    EXPECT_EQ(TernTemplateBoxPalette::GetInstance(), nullptr);
}

} // namespace templateboxpalettetest
