// The check list's selected row takes its colour from the keyboard focus, moved here by
// real mouse clicks on a window of its own.
#include "DisplayOrSkip.h"
#include "OvXErrorHandler.h"
#include "TernCheckListBoxModel.h"
#include "TernListBox.h"
#include "TempHome.h"
#include "JucePump.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace checklistfocustest {

using namespace std::chrono_literals;

class CheckListFocus : public ::testing::Test {
protected:
    void SetUp() override
    {
        TERN_DISPLAY_OR_SKIP();
        InstallLenientXErrorHandler();
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    static bool PumpUntil(const std::function<bool()>& done) { return terntest::PumpUntil(done); }
    // A real click at (x, y) of the window, through the X server.
    static void Click(juce::Component& window, int x, int y)
    {
        const auto id = reinterpret_cast<uintptr_t>(window.getPeer()->getNativeHandle());
        int status = 0;
        const std::string out = terntest::RunCapture("xdotool mousemove --window " + std::to_string(id) + " " +
                                                         std::to_string(x) + " " + std::to_string(y) + " click 1 2>&1",
                                                     &status);
        ASSERT_EQ(status, 0) << out;
    }
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
};

// The colour at the right end of the first row, as the list box paints it now.
juce::Colour RowColour(TernListBox& list)
{
    const juce::Rectangle<int> row = list.getRowPosition(0, true);
    const juce::Image snapshot = list.createComponentSnapshot(row, true, 1.0f);
    return snapshot.getPixelAt(row.getWidth() - 4, row.getHeight() / 2);
}

TEST_F(CheckListFocus, SelectedRowIsBlueWithTheFocusAndGreyWithout)
{
    juce::Component window;
    juce::TextEditor editor;
    TernListBox list("checks");
    TernCheckListBoxModel model(&window);
    model.AddItem(L"Primero", 1, 0, true);
    model.AddItem(L"Segundo", 2, 0, false);
    list.setModel(&model);
    window.setSize(300, 200);
    editor.setBounds(10, 10, 280, 30);
    list.setBounds(10, 60, 280, 120);
    window.addAndMakeVisible(editor);
    window.addAndMakeVisible(list); // the owner's last child: the model's list box
    window.addToDesktop(0);
    window.setVisible(true);
    window.toFront(true);
    ASSERT_TRUE(PumpUntil([&] { return window.isShowing() && window.getPeer() != nullptr; }));
    list.selectRow(0);

    // A click on the row's text selects it and gives the list box the focus.
    const juce::Rectangle<int> row = list.getRowPosition(0, true);
    Click(window, list.getX() + row.getRight() - 20, list.getY() + row.getCentreY());
    ASSERT_TRUE(PumpUntil([&] { return list.hasKeyboardFocus(true); })) << "the list box never got the focus";
    EXPECT_EQ(list.getSelectedRow(), 0);
    EXPECT_EQ(RowColour(list), juce::Colour(0xFFADD8E6));

    // The focus goes to the editor: the selection stays, grey.
    Click(window, 100, 25);
    ASSERT_TRUE(PumpUntil([&] { return editor.hasKeyboardFocus(true); })) << "the editor never got the focus";
    EXPECT_EQ(list.getSelectedRow(), 0);
    EXPECT_EQ(RowColour(list), juce::Colour(0xFFD3D3D3));
    window.removeFromDesktop();
}

} // namespace checklistfocustest
