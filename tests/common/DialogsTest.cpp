/*
 * Exercises the dialog layer from three sides: what a dialog's content paints and which manager it
 * sees, how separator lines are sized, and how the message box functions reach a backend. Those
 * functions go to whichever backend is installed, so a scripted one can record the calls and
 * supply the answers.
 */
#include "OvDialogManager.h"
#include "OvJuceDialogComponent.h"
#include "OvMessageBoxes.h"
#include "OvStaticLineComponent.h"
#include "ScriptedDialogBackend.h"

#include <gtest/gtest.h>

TEST(Dialogs, ContentPaintsDialogBackgroundAndHasNoManagerOutsideRun)
{
    juce::ScopedJuceInitialiser_GUI juce;
    OvJuceDialogComponent content;
    content.setSize(20, 10);
    EXPECT_TRUE(content.isOpaque());
    EXPECT_EQ(content.GetDialogManager(), nullptr);
    const juce::Image image = content.createComponentSnapshot(content.getLocalBounds());
    EXPECT_EQ(image.getPixelAt(0, 0).getARGB(), 0xFFF0F0F0u);
    // The opposite corner is sampled too, because an opaque component has to fill its whole area
    // itself: JUCE paints nothing behind it.
    EXPECT_EQ(image.getPixelAt(19, 9).getARGB(), 0xFFF0F0F0u);

    // A manager whose window is gone keeps the result and touches nothing.
    OvJuceDialogManager manager(nullptr);
    manager.EndDialog(3);
    EXPECT_EQ(manager.GetResult(), 3);
}

TEST(Dialogs, StaticLineSizes)
{
    juce::ScopedJuceInitialiser_GUI juce;
    struct Case {
        int width, height, style;
        int expectedWidth, expectedHeight;
    };
    const Case cases[] = {
        {0, 0, 4, 0, 2},    // horizontal: height 0 becomes 2
        {0, 0, 8, 2, 0},    // vertical: width 0 becomes 2
        {0, 0, 12, 2, 0},   // 8 wins with other flags
        {50, 3, 4, 50, 3},  // a given thickness stays
        {0, 40, 8, 2, 40},
    };
    // Only a thickness of 0 is replaced. The length is kept even when it is 0, so the first case
    // stays 0 wide and becomes 2 high.
    for (const Case& c : cases) {
        OvStaticLineComponent line("slSeparator", {c.width, c.height}, c.style);
        EXPECT_EQ(line.getWidth(), c.expectedWidth) << c.style << " " << c.width;
        EXPECT_EQ(line.getHeight(), c.expectedHeight) << c.style << " " << c.height;
        EXPECT_FALSE(line.getWantsKeyboardFocus());
        EXPECT_EQ(line.getName(), "slSeparator");
    }
}

TEST(Dialogs, MessageBoxesGoThroughTheInstalledBackend)
{
    juce::ScopedJuceInitialiser_GUI juce;
    OvDialogBackend* const juceBackend = &GetJuceDialogBackend();
    EXPECT_EQ(&GetDialogBackend(), juceBackend);
    {
        terntest::ScriptedDialogBackend backend;
        EXPECT_EQ(&GetDialogBackend(), &backend);
        // The answers go in order to the calls that return a choice: 1 to AskYesNo, 2 to AskText,
        // 0 to AskYesNoWithDetail and 2 to RunModalDialog. The two plain messages use none up.
        backend.answers = {1, 2, 0, 2};
        backend.typedTexts = {L"typed \u00F1"};

        ShowMessage(kOvIconInformation, "Tern", "Done");
        EXPECT_EQ(AskYesNo(kOvIconQuestion, "Tern", "Delete?"), 1);
        std::wstring text = L"initial";
        // The string goes in as the initial value and comes back as the typed one; the recorded
        // call keeps what went in.
        EXPECT_EQ(AskText(kOvIconQuestion, "Tern", "New name", text), 2);
        EXPECT_EQ(text, L"typed \u00F1");
        ShowMessageWithDetail(kOvIconWarning, "Tern", "Failed", "the detail");
        EXPECT_EQ(AskYesNoWithDetail(kOvIconWarning, "Tern", "Go on?", "why"), 0);
        OvJuceDialogComponent content;
        EXPECT_EQ(RunModalDialog(content, L"", false), 2);

        ASSERT_EQ(backend.calls.size(), 6u);
        EXPECT_EQ(backend.calls[0].function, "ShowMessage");
        EXPECT_EQ(backend.calls[0].icon, kOvIconInformation);
        EXPECT_EQ(backend.calls[0].message, "Done");
        EXPECT_EQ(backend.calls[2].text, L"initial");
        EXPECT_EQ(backend.calls[3].detail, "the detail");
        EXPECT_EQ(backend.calls[5].function, "RunModalDialog");
        EXPECT_EQ(backend.calls[5].dialogTitle, L"");
        EXPECT_TRUE(backend.calls[5].onMessageThread);
    }
    // The scripted backend went with its block, which makes the JUCE one current again.
    EXPECT_EQ(&GetDialogBackend(), juceBackend);
}
