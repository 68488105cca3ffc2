// The combo box without a display: selection and its notifications, arrow-key stepping
// before and after a sorting popup, Return, the "(no choices)" popup, and boxes or popups
// that go while in use. The popup runs off the desktop here (no display); its keys and
// modal ending work as on screen.
#include "ComboBoxNoReturnKey.h"
#include "TernComboBox.h"
#include "TernComboWindow.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace combo_box_test {

using juce::KeyPress;

// The id is read from the box and stored before `then` runs, because `then` may delete the box.
// Nothing may touch `box` after that call.
struct Recorder : TernComboBox::Listener {
    void ComboBoxChanged(TernComboBox* box) override
    {
        seen.push_back(box->GetSelectedId());
        if (then) then();
    }
    std::vector<int> seen;
    std::function<void()> then;
};

class ComboBox : public ::testing::Test {
protected:
    // Runs the message loop until `done` (at most about 2 s); returns `done()`.
    static bool Pump(const std::function<bool()>& done)
    {
        // The condition is tested before each 10 ms round, so one that already holds dispatches no
        // messages. Up to 200 rounds give the 2 s limit.
        for (int i = 0; i < 200 && !done(); ++i) juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        return done();
    }
    // A fixed 30 ms run, for checks that something does not happen, where there is no condition to
    // wait for.
    static void Pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(30); }
    // Null when nothing is modal, and also when the modal component is of another type.
    static TernComboWindow* Popup() { return dynamic_cast<TernComboWindow*>(juce::Component::getCurrentlyModalComponent()); }
    static std::vector<juce::String> Rows(const TernComboWindow& w)
    {
        std::vector<juce::String> out;
        for (int i = 0; i < w.GetNumRows(); ++i) out.push_back(w.GetRow(i).text);
        return out;
    }
    // Opens the popup with Return and waits for it.
    static TernComboWindow* Open(TernComboBox& box)
    {
        // The key press only starts the opening; the popup becomes modal once messages are
        // dispatched. On a timeout the result is null, so callers assert on it before using it.
        EXPECT_TRUE(box.keyPressed(KeyPress(KeyPress::returnKey)));
        return Pump([] { return Popup() != nullptr; }) ? Popup() : nullptr;
    }
    static bool Closed(TernComboBox& box)
    {
        // Waits for both sides: the window is no longer modal, and the box itself no longer counts
        // its popup as active.
        return Pump([&] { return Popup() == nullptr && !box.IsPopupActive(); });
    }
    static std::vector<juce::String> StepTexts(TernComboBox& box, int keyCode, int times)
    {
        std::vector<juce::String> out;
        for (int i = 0; i < times; ++i) {
            // The box takes the key even at either end of the list, where the selection cannot
            // move, so true is expected for each press.
            EXPECT_TRUE(box.keyPressed(KeyPress(keyCode)));
            out.push_back(box.GetText());
        }
        return out;
    }

    // As a fixture member it is built before the test body and destroyed after the body's locals,
    // so JUCE is running for the whole life of each box.
    juce::ScopedJuceInitialiser_GUI mJuce;
};

TEST_F(ComboBox, ChoosingNoChoicesSelectsAnIdNoItemHas)
{
    TernComboBox box("empty");
    box.setSize(200, 24);
    Recorder recorder;
    box.AddListener(&recorder);
    TernComboWindow* popup = Open(box);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Rows(*popup), std::vector<juce::String>{"(no choices)"});
    EXPECT_EQ(popup->GetRow(0).id, 1);
    // Down highlights the only row, which gives Return a row to choose.
    EXPECT_TRUE(popup->keyPressed(KeyPress(KeyPress::downKey)));
    EXPECT_TRUE(popup->keyPressed(KeyPress(KeyPress::returnKey)));
    ASSERT_TRUE(Closed(box));
    // The notification is waited for separately, since the popup may have closed before the
    // listener is told.
    ASSERT_TRUE(Pump([&] { return !recorder.seen.empty(); }));
    // The placeholder row carries id 1, but the box has no item with that id, so the selection
    // ends at 0 with empty text. The listener is told all the same.
    EXPECT_EQ(recorder.seen, std::vector<int>{0});
    EXPECT_EQ(box.GetText(), "");
    EXPECT_EQ(box.GetSelectedId(), 0);
}

TEST_F(ComboBox, SelectionNotifiesOnlyOnChange)
{
    TernComboBox box("box");
    box.AddItem("One", 1);
    box.AddItem("Two", 2);
    box.AddItem("", 3); // refused: no text
    box.AddItem("Zero", 0); // refused: id 0
    Recorder first, second;
    box.AddListener(&first);
    box.AddListener(&second);
    // A second add of the same listener and a null one change nothing: one selection gives `first`
    // a single entry.
    box.AddListener(&first);
    box.AddListener(nullptr);
    box.SetSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(box.GetText(), "Two");
    EXPECT_EQ(first.seen, std::vector<int>{2});
    EXPECT_EQ(second.seen, std::vector<int>{2});
    box.SetSelectedId(2, juce::sendNotificationSync);
    // Id 3 was refused above, so asking for it clears the selection to 0, silently here. Neither
    // this call nor the repeated 2 adds to `first.seen`, which still has one entry below.
    box.SetSelectedId(3, juce::dontSendNotification);
    EXPECT_EQ(box.GetSelectedId(), 0);
    EXPECT_EQ(box.GetText(), "");
    box.SetSelectedId(1, juce::sendNotificationAsync);
    EXPECT_EQ(first.seen.size(), 1u); // not yet
    ASSERT_TRUE(Pump([&] { return first.seen.size() == 2; }));
    EXPECT_EQ(first.seen.back(), 1);
    // Clearing drops the selected id from 1 to 0, and that counts as a change, hence the final 0
    // in the list.
    box.Clear(juce::sendNotificationSync);
    EXPECT_EQ(box.GetItems().GetNumItems(), 0);
    EXPECT_EQ(box.GetText(), "");
    EXPECT_EQ(first.seen, (std::vector<int>{2, 1, 0}));
}

TEST_F(ComboBox, ArrowsStepInInsertionOrderUntilASortingPopupOpens)
{
    TernComboBox box("sorted");
    box.setSize(200, 24);
    box.SetSorted(true);
    box.AddItem("b", 1);
    box.AddItem("A", 2);
    box.AddItem("c", 3);
    EXPECT_TRUE(box.keyPressed(KeyPress(KeyPress::upKey))); // nothing selected: nothing before the first
    EXPECT_EQ(box.GetSelectedId(), 0);
    // Four presses over three items: the last one stays on "c", as the box does not wrap round.
    // Left and Right step like Up and Down.
    EXPECT_EQ(StepTexts(box, KeyPress::downKey, 4), (std::vector<juce::String>{"b", "A", "c", "c"}));
    EXPECT_EQ(StepTexts(box, KeyPress::leftKey, 3), (std::vector<juce::String>{"A", "b", "b"}));

    // Opening the popup is what sorts the items, ignoring case, so "A" comes before "b". The
    // selection follows its item: "b" is ticked in its new row 1.
    TernComboWindow* popup = Open(box);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Rows(*popup), (std::vector<juce::String>{"A", "b", "c"}));
    EXPECT_TRUE(popup->GetRow(1).ticked); // the selected "b"
    EXPECT_FALSE(popup->GetRow(0).ticked);
    EXPECT_TRUE(popup->keyPressed(KeyPress(KeyPress::escapeKey)));
    ASSERT_TRUE(Closed(box));
    EXPECT_EQ(box.GetText(), "b");

    // Starts again from no selection. The steps now run A, b, c, so the sorted order stays in the
    // box even though the popup was cancelled.
    box.SetSelectedId(0, juce::dontSendNotification);
    EXPECT_EQ(StepTexts(box, KeyPress::rightKey, 3), (std::vector<juce::String>{"A", "b", "c"}));
}

TEST_F(ComboBox, ReturnOpensTheBoxButNotTheNoReturnKeyOne)
{
    ComboBoxNoReturnKey box("noReturn");
    box.setSize(200, 24);
    box.AddItem("One", 1);
    // False leaves the key unused, so JUCE can offer it to the parent components. The arrow keys
    // still work in this box.
    EXPECT_FALSE(box.keyPressed(KeyPress(KeyPress::returnKey)));
    // Gives a popup time to appear, since opening is not immediate; without this the two checks
    // below would pass too early.
    Pump();
    EXPECT_FALSE(box.IsPopupActive());
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_TRUE(box.keyPressed(KeyPress(KeyPress::downKey)));
    EXPECT_EQ(box.GetText(), "One");
    EXPECT_FALSE(box.keyPressed(KeyPress('x')));

    TernComboBox plain("plain");
    plain.setSize(200, 24);
    plain.AddItem("One", 1);
    TernComboWindow* popup = Open(plain);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(plain.IsPopupActive());
    EXPECT_TRUE(plain.keyPressed(KeyPress(KeyPress::returnKey))); // already open: nothing more
    Pump();
    // The same pointer as before shows that the second Return did not replace the open popup.
    EXPECT_EQ(Popup(), popup);
    popup->keyPressed(KeyPress(KeyPress::escapeKey));
    EXPECT_TRUE(Closed(plain));
    EXPECT_EQ(plain.GetSelectedId(), 0);
}

TEST_F(ComboBox, TypingAndReturnInThePopupSelectTheRow)
{
    TernComboBox box("typed");
    box.setSize(200, 24);
    box.SetSorted(true);
    // Items go in from 60 down to 1, so only sorting can put "Item 41" after "Item 40". The
    // two-digit format makes text order agree with number order.
    for (int i = 60; i >= 1; --i) box.AddItem(juce::String::formatted("Item %02d", i), i);
    Recorder recorder;
    box.AddListener(&recorder);
    TernComboWindow* popup = Open(box);
    ASSERT_NE(popup, nullptr);
    // Each press has key code 0 and only a text character, which is what type-ahead reads. "item
    // 4" skips "Item 04", whose sixth character is 0, and stops at "Item 40".
    for (juce::juce_wchar c : juce::String("item 4")) popup->keyPressed(KeyPress(0, juce::ModifierKeys(), c));
    EXPECT_EQ(popup->GetRow(popup->GetHighlightedRow()).text, "Item 40");
    popup->keyPressed(KeyPress(KeyPress::downKey));
    popup->keyPressed(KeyPress(KeyPress::returnKey));
    ASSERT_TRUE(Closed(box));
    ASSERT_TRUE(Pump([&] { return !recorder.seen.empty(); }));
    EXPECT_EQ(recorder.seen, std::vector<int>{41});
    EXPECT_EQ(box.GetText(), "Item 41");
}

TEST_F(ComboBox, AListenerDeletingTheBoxEndsTheWalk)
{
    auto box = std::make_unique<TernComboBox>("doomed");
    box->AddItem("One", 1);
    Recorder earlier, deleter;
    deleter.then = [&] { box.reset(); };
    box->AddListener(&earlier);
    box->AddListener(&deleter); // told first
    // The asynchronous call matters here: the box is deleted from the message loop, not while
    // SetSelectedId is still on the stack.
    box->SetSelectedId(1, juce::sendNotificationAsync);
    ASSERT_TRUE(Pump([&] { return box == nullptr; }));
    // Leaves time for any further notification, so that an empty `earlier.seen` means it was never
    // told.
    Pump();
    EXPECT_EQ(deleter.seen, std::vector<int>{1});
    EXPECT_TRUE(earlier.seen.empty());
}

TEST_F(ComboBox, DeletingTheBoxEndsItsPopupWithoutTellingIt)
{
    auto box = std::make_unique<TernComboBox>("gone");
    box->setSize(200, 24);
    box->AddItem("One", 1);
    Recorder recorder;
    box->AddListener(&recorder);
    TernComboWindow* popup = Open(*box);
    ASSERT_NE(popup, nullptr);
    // Highlights a row first, so there is a candidate choice that the deletion must not turn into
    // a selection.
    popup->keyPressed(KeyPress(KeyPress::downKey));
    // From here the `popup` pointer may dangle, so the test asks Popup() instead.
    box.reset();
    EXPECT_TRUE(Pump([] { return Popup() == nullptr; }));
    Pump();
    EXPECT_TRUE(recorder.seen.empty());
}

} // namespace combo_box_test
