/*
 * Drives the error dialog through its own buttons and compares exact geometry, visibility and
 * rendered pixels in the collapsed and expanded states. Children are looked up by component name,
 * so renaming one in the dialog breaks these tests. Clicks are queued, so the message loop has to
 * run after each one before its effect can be seen. Images go through a PNG file and are read
 * back, and an outside program confirms their size.
 */
#include "ScriptedDialogBackend.h"
#include "TempHome.h"
#include "TestOutput.h"
#include "TernErrorDialog.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace {

using terntest::FindChild;

struct Layout {
    juce::Rectangle<int> group, text, separator, close, toggle;
};

// Returns copies of the bounds, so it has to be called again after the dialog changes size. Each
// lookup is dereferenced at once, which requires every one of these names to exist in the dialog.
Layout LayoutOf(TernErrorDialog& dialog)
{
    return {FindChild<juce::GroupComponent>(dialog, "DeveloperInfoGroup")->getBounds(),
            FindChild<juce::TextEditor>(dialog, "DeveloperInfoText")->getBounds(),
            FindChild<OvStaticLineComponent>(dialog, "slSeparator")->getBounds(),
            FindChild<juce::TextButton>(dialog, "CloseButton")->getBounds(),
            FindChild<juce::TextButton>(dialog, "ShowDeveloperInfoButton")->getBounds()};
}

// Renders the dialog without a display, writes it as PNG into the folder and
// returns the image read back from the file. A copy is kept for a look by eye
// when TERN_OUTPUT_DIR is set.
juce::Image Snapshot(TernErrorDialog& dialog, const boost::filesystem::path& folder, const char* name)
{
    // At scale 1.0 one image pixel is one component unit, so the tests can use layout coordinates
    // to pick pixels.
    const juce::Image image = dialog.createComponentSnapshot(dialog.getLocalBounds(), true, 1.0f);
    const juce::File file(juce::String((folder / name).string()));
    {
        // The block closes the stream, and so flushes it, before the file is copied and read back.
        // FileOutputStream starts at the end of an existing file, so each snapshot needs a name of
        // its own.
        juce::FileOutputStream out(file);
        juce::PNGImageFormat png;
        EXPECT_TRUE(out.openedOk() && png.writeImageToStream(image, out));
    }
    terntest::KeepOutputFile("common", name, folder / name);
    return juce::ImageFileFormat::loadFrom(file);
}

std::string IdentifySize(const boost::filesystem::path& file)
{
    // Starts at a failing value, so a run that never sets the status does not pass for success.
    int status = -1;
    std::string out = terntest::RunCapture("gm identify -format '%w %h' '" + file.string() + "'", &status);
    EXPECT_EQ(status, 0);
    // The command ends its output with a line break, which would spoil the comparison with text
    // such as "600 160".
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

} // namespace

TEST(ErrorDialog, CollapsedAndExpandedLayoutAndSnapshots)
{
    juce::ScopedJuceInitialiser_GUI juce;
    terntest::TempHome home;
    TernErrorDialog dialog(5, L"Could not lock this document\nLocked by Ana",
                           {TernErrorInfo(0, L"first info"), TernErrorInfo(3, L"second info")});
    auto* label = FindChild<juce::Label>(dialog, "ErrorLabel");
    auto* text = FindChild<juce::TextEditor>(dialog, "DeveloperInfoText");
    auto* group = FindChild<juce::GroupComponent>(dialog, "DeveloperInfoGroup");
    auto* toggle = FindChild<juce::TextButton>(dialog, "ShowDeveloperInfoButton");
    auto* close = FindChild<juce::TextButton>(dialog, "CloseButton");
    ASSERT_TRUE(label && text && group && toggle && close);
    EXPECT_EQ(group->getText(), "Information for the developer");
    EXPECT_EQ(close->getButtonText(), "Close");
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_TRUE(text->isMultiLine());
    EXPECT_EQ(label->getFont().getHeight(), 18.0f);
    EXPECT_TRUE(label->getFont().isBold());

    // Collapsed.
    EXPECT_EQ(dialog.getBounds(), juce::Rectangle<int>(0, 0, 600, 160));
    EXPECT_FALSE(group->isVisible());
    EXPECT_FALSE(text->isVisible());
    EXPECT_EQ(toggle->getButtonText(), "Show Developer Info");
    EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(120, 10, 475, 100));
    Layout l = LayoutOf(dialog);
    // The separator leaves 3 units on either side (3 + 594 + 3 = 600), and each button is centred
    // in its half of the width: 75 + 150 + 75 = 300.
    EXPECT_EQ(l.separator, juce::Rectangle<int>(3, 120, 594, 2));
    EXPECT_EQ(l.toggle, juce::Rectangle<int>(75, 130, 150, 24));
    EXPECT_EQ(l.close, juce::Rectangle<int>(375, 130, 150, 24));

    juce::Image collapsed = Snapshot(dialog, home.Path(), "error-dialog-collapsed.png");
    EXPECT_EQ(collapsed.getWidth(), 600);
    EXPECT_EQ(collapsed.getHeight(), 160);
    EXPECT_EQ(IdentifySize(home.Path() / "error-dialog-collapsed.png"), "600 160");
    // White background; the translucent red sign in the top-left corner.
    EXPECT_EQ(collapsed.getPixelAt(590, 100).getARGB(), 0xFFFFFFFFu);
    const juce::Colour sign = collapsed.getPixelAt(20, 95);
    // Translucent red over white keeps red high and lowers green and blue, so the test asks for a
    // margin between channels and not for an exact colour.
    EXPECT_GT(sign.getRed(), sign.getGreen() + 40);
    // The error line is readable on the white background.
    int darkPixels = 0;
    // The loops cover exactly the label's bounds, x from 120 to 594 and y from 10 to 109, so dark
    // pixels found here belong to its text.
    for (int y = 10; y < 110; ++y)
        for (int x = 120; x < 595; ++x)
            darkPixels += collapsed.getPixelAt(x, y).getBrightness() < 0.3f ? 1 : 0;
    EXPECT_GT(darkPixels, 200);

    // Expanded.
    toggle->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);  // clicks are delivered async
    // The dialog grows by 127, while the separator and buttons move down by 125 (120 to 245, 130
    // to 255). The gap below the buttons thus goes from 6 to 8.
    EXPECT_EQ(dialog.getBounds(), juce::Rectangle<int>(0, 0, 600, 287));
    EXPECT_TRUE(group->isVisible());
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(toggle->getButtonText(), "Hide Developer Info");
    l = LayoutOf(dialog);
    EXPECT_EQ(l.group, juce::Rectangle<int>(10, 120, 580, 120));
    EXPECT_EQ(l.text, juce::Rectangle<int>(20, 137, 560, 92));
    EXPECT_EQ(l.separator, juce::Rectangle<int>(3, 245, 594, 2));
    EXPECT_EQ(l.toggle, juce::Rectangle<int>(75, 255, 150, 24));
    EXPECT_EQ(l.close, juce::Rectangle<int>(375, 255, 150, 24));

    juce::Image expanded = Snapshot(dialog, home.Path(), "error-dialog-expanded.png");
    EXPECT_EQ(expanded.getWidth(), 600);
    EXPECT_EQ(expanded.getHeight(), 287);
    EXPECT_EQ(IdentifySize(home.Path() / "error-dialog-expanded.png"), "600 287");

    // A second press collapses it again.
    toggle->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(dialog.getBounds(), juce::Rectangle<int>(0, 0, 600, 160));
    EXPECT_EQ(toggle->getButtonText(), "Show Developer Info");
    EXPECT_FALSE(text->isVisible());
}

TEST(ErrorDialog, CloseEndsTheRunningDialogOnly)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TernErrorDialog dialog(7, L"SOAP connection failure", {});
    auto* close = FindChild<juce::TextButton>(dialog, "CloseButton");
    // With no infos there is nothing to expand, so the toggle is hidden.
    EXPECT_FALSE(FindChild<juce::TextButton>(dialog, "ShowDeveloperInfoButton")->isVisible());

    // Outside a run there is no manager: nothing happens.
    close->triggerClick();
    // Delivers the click now; left in the queue, it would arrive during the run below and could
    // end that dialog.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);

    terntest::ScriptedDialogBackend backend;
    // A value the dialog does not use itself: the result of 1 below shows that the Close button
    // decided the outcome and not the scripted answer.
    backend.answers = {99};
    backend.OnDialog = [](OvJuceDialogComponent& content) {
        EXPECT_NE(content.GetDialogManager(), nullptr);
        FindChild<juce::TextButton>(content, "CloseButton")->triggerClick();
        // The click must be dispatched before this hook returns, while the dialog still has its
        // manager.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    };
    EXPECT_EQ(RunModalDialog(dialog, L"Tern Error", false), 1);
    EXPECT_EQ(dialog.GetDialogManager(), nullptr);
}
