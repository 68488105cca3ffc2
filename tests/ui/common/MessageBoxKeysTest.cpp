// The message boxes and modal dialogs answering real X input: keys and clicks sent by
// xdotool through the X server while the modal loop runs, and the keyboard focus after
// ShowMessage and in a dialog.
#include "DisplayOrSkip.h"
#include "OvJuceDialogComponent.h"
#include "OvMessageBoxes.h"
#include "OvXErrorHandler.h"
#include "TempHome.h"
#include "WaitUntil.h"
#include "ui/X11QueuedEvents.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace message_box_keys_test {

using namespace std::chrono_literals;

// True when the box can take input: it is the modal component, on the screen in a window
// of its own that has the X server's input focus, and the keyboard focus is in it; and the
// X server has that window mapped where the box thinks it is, so that a pointer sent to a
// button's screen position lands on the button.
bool ReadyForInput(juce::Component& modal, std::optional<terntest::XPlacement>& placement)
{
    placement.reset();
    if (!(modal.isCurrentlyModal(false) && modal.isShowing() && modal.getPeer() != nullptr &&
          !modal.getBounds().isEmpty() && modal.getPeer()->isFocused() && modal.hasKeyboardFocus(true)))
        return false;
    placement = terntest::ViewablePlacement(reinterpret_cast<uintptr_t>(modal.getPeer()->getNativeHandle()));
    const juce::Rectangle<int> screen = modal.getScreenBounds();
    return placement && *placement == terntest::XPlacement{screen.getX(), screen.getY(), screen.getWidth(),
                                                           screen.getHeight()};
}

// Runs xdotool with `arguments` on a thread of its own (bounded), once the modal box is
// ready, so that the input reaches it through the X server while its loop runs. `prepare`
// runs first on the message thread and may add arguments (a button's screen position).
class XInput {
public:
    using Prepare = std::function<std::string(juce::Component&)>;

    explicit XInput(std::string arguments, Prepare prepare = {})
    {
        struct Poll : juce::Timer {
            XInput* owner;
            int readyPolls = 0;
            std::optional<terntest::XPlacement> placement;
            juce::Time deadline = juce::Time::getCurrentTime() + juce::RelativeTime::seconds(10);
            void timerCallback() override
            {
                // Ready for a while, in the same place: the window's focus-in event, which
                // moves the keyboard focus, has been handled, and no move is on its way.
                juce::Component* modal = juce::Component::getCurrentlyModalComponent();
                std::optional<terntest::XPlacement> now;
                const bool readyNow = modal != nullptr && ReadyForInput(*modal, now);
                readyPolls = readyNow && now == placement ? readyPolls + 1 : readyNow ? 1 : 0;
                placement = now;
                const bool ready = readyPolls >= 20;
                if (!ready && juce::Time::getCurrentTime() < deadline) return;
                stopTimer();
                if (ready) {
                    owner->Send(*modal);
                } else {
                    ADD_FAILURE() << "the box was not ready for input within 10 s"
                                  << (modal ? " at " + modal->getScreenBounds().toString().toStdString() : "")
                                  << (placement ? ", X has it at " + std::to_string(placement->x) + " " +
                                                      std::to_string(placement->y) + " " +
                                                      std::to_string(placement->width) + " " +
                                                      std::to_string(placement->height)
                                                : ", X placement not known (not focused, or not viewable)");
                    if (modal != nullptr) modal->exitModalState(0);
                }
                delete this;
            }
        };
        mArguments = std::move(arguments);
        mPrepare = std::move(prepare);
        auto* poll = new Poll;
        poll->owner = this;
        poll->startTimer(10);
    }
    ~XInput()
    {
        if (mThread.joinable()) mThread.join();
    }
    int ExitStatus()
    {
        if (mThread.joinable()) mThread.join();
        return mStatus;
    }

private:
    void Send(juce::Component& modal)
    {
        // One xdotool run per " ; "-separated part (its "type" takes every word after it).
        std::string command, rest = (mPrepare ? mPrepare(modal) + " " : std::string()) + mArguments;
        for (size_t cut; !rest.empty(); rest = cut == std::string::npos ? "" : rest.substr(cut + 3)) {
            cut = rest.find(" ; ");
            command += (command.empty() ? "" : " && ") + std::string("timeout 10 xdotool ") + rest.substr(0, cut);
        }
        command += " 2>&1";
        mThread = std::thread([this, command] { mOutput = terntest::RunCapture(command, &mStatus); });
        mWatchdog = std::make_unique<Watchdog>(modal);
    }

    // Ends a box that the input did not close within 15 s, so that the test goes on.
    struct Watchdog : juce::Timer {
        explicit Watchdog(juce::Component& box) : box(&box) { startTimer(15000); }
        ~Watchdog() override { stopTimer(); }
        void timerCallback() override
        {
            stopTimer();
            if (box != nullptr && box->isCurrentlyModal(false)) {
                ADD_FAILURE() << "the input did not close the box";
                box->exitModalState(-1);
            }
        }
        juce::Component::SafePointer<juce::Component> box;
    };

    std::string mArguments;
    Prepare mPrepare;
    std::thread mThread;
    std::unique_ptr<Watchdog> mWatchdog;
    std::string mOutput;
    int mStatus = -1;
};

// "mousemove X Y" to the centre of the box's button with `caption`.
XInput::Prepare MoveTo(const juce::String& caption)
{
    return [caption](juce::Component& box) {
        for (juce::Component* child : box.getChildren())
            if (auto* button = dynamic_cast<juce::Button*>(child); button && button->getButtonText() == caption) {
                const juce::Point<int> centre = button->getScreenBounds().getCentre();
                return "mousemove --sync " + std::to_string(centre.x) + " " + std::to_string(centre.y);
            }
        ADD_FAILURE() << "no button " << caption;
        return std::string();
    };
}

// A dialog content with a text field or none; Return ends it with 1.
class FieldContent : public OvJuceDialogComponent {
public:
    explicit FieldContent(bool withField)
    {
        if (withField) {
            field.setEscapeAndReturnKeysConsumed(false);
            field.setBounds(10, 10, 180, 24);
            addAndMakeVisible(field);
        }
        setSize(200, 100);
    }
    bool keyPressed(const juce::KeyPress& key) override
    {
        if (key != juce::KeyPress::returnKey || GetDialogManager() == nullptr) return false;
        GetDialogManager()->EndDialog(1);
        return true;
    }
    juce::TextEditor field;
};

class MessageBoxKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        TERN_DISPLAY_OR_SKIP();
        InstallLenientXErrorHandler();
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
};

// Return accepts (1), Escape closes (0), a click on "No" answers 2, in both yes/no boxes.
TEST_F(MessageBoxKeys, YesNoAnswersKeysAndClicks)
{
    struct Case {
        const char* name;
        const char* arguments;
        XInput::Prepare prepare;
        int expected;
    };
    const Case cases[] = {
        {"Return", "key Return", {}, 1},
        {"Escape", "key Escape", {}, 0},
        {"click on No", "click 1", MoveTo("No"), 2},
    };
    for (const Case& c : cases) {
        {
            XInput input(c.arguments, c.prepare);
            EXPECT_EQ(AskYesNo(kOvIconQuestion, "Tern", "Delete it?"), c.expected) << c.name;
            EXPECT_EQ(input.ExitStatus(), 0) << c.name;
        }
        {
            XInput input(c.arguments, c.prepare);
            EXPECT_EQ(AskYesNoWithDetail(kOvIconWarning, "Tern", "Go on?", "line 1\nline 2"), c.expected) << c.name;
            EXPECT_EQ(input.ExitStatus(), 0) << c.name;
        }
    }
}

// Typed text reaches the editor as the box opens; Escape cancels (2) and the text is given
// back all the same; Return accepts (1).
TEST_F(MessageBoxKeys, AskTextTypedThenEscapeOrReturn)
{
    std::wstring text;
    {
        XInput input("type --delay 20 abc ; key Escape");
        EXPECT_EQ(AskText(kOvIconQuestion, "Tern", "New name", text), 2);
        EXPECT_EQ(input.ExitStatus(), 0);
    }
    EXPECT_EQ(text, L"abc");
    {
        XInput input("type --delay 20 d ; key Return");
        EXPECT_EQ(AskText(kOvIconQuestion, "Tern", "New name", text), 1);
        EXPECT_EQ(input.ExitStatus(), 0);
    }
    EXPECT_EQ(text, L"d"); // the initial text comes selected: typing replaces it
}

// Once a dialog's window has the input focus its first field has the keyboard focus:
// typing reaches the field and Return the content. A content without fields leaves the
// focus to the window, which Escape closes (0).
TEST_F(MessageBoxKeys, DialogFocusesItsFirstField)
{
    FieldContent withField(true);
    {
        XInput input("type --delay 20 abc ; key Return");
        EXPECT_EQ(RunModalDialog(withField, L"Name", false), 1);
        EXPECT_EQ(input.ExitStatus(), 0);
    }
    EXPECT_EQ(withField.field.getText(), "abc");

    FieldContent withoutField(false);
    XInput input("key Escape");
    EXPECT_EQ(RunModalDialog(withoutField, L"Empty", false), 0);
    EXPECT_EQ(input.ExitStatus(), 0);
}

// ShowMessage closed with Return gives the keyboard focus back to the field that had it.
TEST_F(MessageBoxKeys, ShowMessageGivesTheFocusBack)
{
    juce::DocumentWindow window("host", juce::Colours::white, 0);
    auto* editor = new juce::TextEditor("field");
    editor->setSize(200, 24);
    window.setContentOwned(editor, true);
    window.addToDesktop();
    window.setVisible(true);
    // The window's focus-in event gives the focus to the window itself: the field takes it
    // back until it has kept it for a while. Each round checks after the events have run,
    // those the focus query read off JUCE's connection included.
    auto* mm = juce::MessageManager::getInstance();
    int kept = 0;
    ASSERT_TRUE(terntest::WaitUntil(
        [&] {
            mm->runDispatchLoopUntil(20);
            host::DispatchQueuedXEvents();
            const bool focused = window.getPeer() && window.getPeer()->isFocused() && editor->hasKeyboardFocus(true);
            kept = focused ? kept + 1 : 0;
            if (!focused) editor->grabKeyboardFocus();
            return kept >= 25;
        },
        terntest::kStuckBound));
    host::DispatchQueuedXEvents();
    // A focus-in late on a loaded machine can still have taken it: the box must start
    // from the field (nothing runs between here and the box's start).
    ASSERT_TRUE(editor->hasKeyboardFocus(true));

    {
        XInput input("key Return");
        ShowMessage(kOvIconInformation, "Tern", "Saved");
        EXPECT_EQ(input.ExitStatus(), 0);
    }
    // The field has the focus once the X server gives the host window its input focus
    // back, which may come after the box has gone, and keeps it; nothing here grabs it.
    // Without a window manager the server may leave the input focus where the box's
    // window reverted it: the test then gives the window its focus as a manager would.
    if (!terntest::WaitUntil(
            [&] {
                mm->runDispatchLoopUntil(20);
                host::DispatchQueuedXEvents();
                return window.getPeer() && window.getPeer()->isFocused();
            },
            2s)) {
        EXPECT_EQ(std::system(("timeout 10 xdotool windowfocus " +
                               std::to_string(reinterpret_cast<uintptr_t>(window.getPeer()->getNativeHandle())))
                                  .c_str()),
                  0);
    }
    ASSERT_TRUE(terntest::WaitUntil(
        [&] {
            mm->runDispatchLoopUntil(20);
            host::DispatchQueuedXEvents();
            return editor->hasKeyboardFocus(true);
        },
        terntest::kStuckBound)) << "window focused: " << (window.getPeer() && window.getPeer()->isFocused()) << ", focused: "
              << (juce::Component::getCurrentlyFocusedComponent()
                      ? juce::Component::getCurrentlyFocusedComponent()->getName().toStdString() + "/" +
                            typeid(*juce::Component::getCurrentlyFocusedComponent()).name()
                      : std::string("none"));
    mm->runDispatchLoopUntil(300);
    EXPECT_TRUE(editor->hasKeyboardFocus(true));
}

} // namespace message_box_keys_test
