// The JUCE backend of the modal dialogs and message boxes, with real windows.
#include "DisplayOrSkip.h"
#include "OvMessageBoxes.h"
#include "OvXErrorHandler.h"
#include "TernErrorDialogPresenter.h"
#include "TernErrorManager.h"
#include "JucePump.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

// True once `modal` is ready for input: it is the modal component, showing on the
// screen in a window of its own, laid out (it and, for a dialog window, its
// content have a size), and the keyboard focus is in it (without a window manager
// the X server gives the focus a little after the window appears).
bool ReadyForInput(juce::Component& modal)
{
    if (!modal.isCurrentlyModal(false) || !modal.isShowing() || modal.getPeer() == nullptr ||
        modal.getPeer()->isMinimised() || modal.getBounds().isEmpty())
        return false;
    if (auto* dialog = dynamic_cast<juce::DialogWindow*>(&modal)) {
        juce::Component* content = dialog->getContentComponent();
        if (content == nullptr || content->getBounds().isEmpty() || !content->isShowing())
            return false;
    }
    return modal.hasKeyboardFocus(true);
}

// Runs the action on the modal component, on the message thread, once the dialog
// is ready for input. Polls within the modal loop; when the dialog is not ready
// within the bound the test fails and the dialog is closed, so the loop ends.
void WhenModal(std::function<void(juce::Component&)> action)
{
    struct Poll : juce::Timer {
        std::function<void(juce::Component&)> action;
        juce::Time deadline = juce::Time::getCurrentTime() + juce::RelativeTime::seconds(10);
        void timerCallback() override
        {
            juce::Component* modal = juce::Component::getCurrentlyModalComponent();
            const bool ready = modal != nullptr && ReadyForInput(*modal);
            if (!ready && juce::Time::getCurrentTime() < deadline)
                return;
            stopTimer();
            if (ready) {
                action(*modal);
            } else {
                ADD_FAILURE() << "the dialog was not ready for input within 10 s";
                if (modal != nullptr)
                    modal->exitModalState(0);
            }
            delete this;
        }
    };
    auto* poll = new Poll;
    poll->action = std::move(action);
    poll->startTimer(10);
}

void Press(juce::Component& component, int keyCode)
{
    component.keyPressed(juce::KeyPress(keyCode));
}

juce::Button* ButtonNamed(juce::Component& alert, const juce::String& caption)
{
    for (juce::Component* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::Button*>(child); button && button->getButtonText() == caption)
            return button;
    return nullptr;
}

class Content : public OvJuceDialogComponent {
public:
    Content() { setSize(200, 100); }
    ~Content() override { ++destroyed; }
    static inline int destroyed = 0;
};

class ModalDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        TERN_DISPLAY_OR_SKIP();
        InstallLenientXErrorHandler();
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
};

} // namespace

TEST_F(ModalDialogs, RunModalDialogReturnsEndDialogResult)
{
    Content::destroyed = 0;
    auto content = std::make_unique<Content>();
    juce::Colour background;
    juce::String title;
    WhenModal([&](juce::Component& modal) {
        auto* window = dynamic_cast<juce::DialogWindow*>(&modal);
        ASSERT_NE(window, nullptr);
        background = window->getBackgroundColour();
        title = window->getName();
        EXPECT_FALSE(window->isResizable());
        EXPECT_EQ(window->getContentComponent(), content.get());
        ASSERT_NE(content->GetDialogManager(), nullptr);
        content->GetDialogManager()->EndDialog(5);
    });
    EXPECT_EQ(RunModalDialog(*content, L"T\u00EDtulo", false), 5);
    EXPECT_EQ(background, juce::Colour(240, 240, 240));
    EXPECT_EQ(title, juce::String(L"T\u00EDtulo"));
    EXPECT_EQ(content->GetDialogManager(), nullptr);
    EXPECT_EQ(Content::destroyed, 0);

    // The same content runs again; Escape (the close button) gives 0, also untitled.
    WhenModal([](juce::Component& modal) { Press(modal, juce::KeyPress::escapeKey); });
    EXPECT_EQ(RunModalDialog(*content, L"", false), 0);
    EXPECT_EQ(Content::destroyed, 0);
    EXPECT_EQ(content->getParentComponent(), nullptr);
    content.reset();
    // The self-deleting windows go; nothing may touch the deleted content.
    EXPECT_TRUE(terntest::PumpUntil([] { return Content::destroyed == 1; }));
    EXPECT_EQ(Content::destroyed, 1);
}

TEST_F(ModalDialogs, YesNoAnswers)
{
    struct Case {
        const char* name;
        std::function<void(juce::Component&)> action;
        int expected;
    };
    const Case cases[] = {
        {"return", [](juce::Component& m) { Press(m, juce::KeyPress::returnKey); }, 1},
        {"no clicked", [](juce::Component& m) { ButtonNamed(m, "No")->triggerClick(); }, 2},
        {"escape", [](juce::Component& m) { Press(m, juce::KeyPress::escapeKey); }, 0},
    };
    for (const Case& c : cases) {
        WhenModal(c.action);
        EXPECT_EQ(AskYesNo(kOvIconQuestion, "Tern", "Delete it?"), c.expected) << c.name;
        WhenModal(c.action);
        EXPECT_EQ(AskYesNoWithDetail(kOvIconWarning, "Tern", "Go on?", "detail"), c.expected) << c.name;
    }
}

TEST_F(ModalDialogs, AskTextGivesBackTypedTextWhateverTheButton)
{
    std::wstring text = L"first";
    WhenModal([](juce::Component& m) {
        auto* alert = dynamic_cast<juce::AlertWindow*>(&m);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->getTextEditorContents("text"), "first");
        EXPECT_EQ(alert->getAlertType(), juce::MessageBoxIconType::QuestionIcon);
        alert->getTextEditor("text")->setText(juce::String(L"typed \u00F1"));
        Press(m, juce::KeyPress::escapeKey);
    });
    EXPECT_EQ(AskText(kOvIconQuestion, "Tern", "New name", text), 2);
    EXPECT_EQ(text, L"typed \u00F1");

    WhenModal([](juce::Component& m) { Press(m, juce::KeyPress::returnKey); });
    EXPECT_EQ(AskText(kOvIconQuestion, "Tern", "New name", text), 1);
    EXPECT_EQ(text, L"typed \u00F1");
}

TEST_F(ModalDialogs, MessagesWithAndWithoutIcon)
{
    for (int icon : {0, 2, 3, 4}) {
        juce::MessageBoxIconType shown{};
        bool onlyOk = false;
        WhenModal([&](juce::Component& m) {
            auto* alert = dynamic_cast<juce::AlertWindow*>(&m);
            ASSERT_NE(alert, nullptr);
            shown = alert->getAlertType();
            onlyOk = alert->getNumButtons() == 1 && ButtonNamed(m, "Ok") != nullptr;
            Press(m, juce::KeyPress::returnKey);
        });
        ShowMessage(icon, "Tern", "Saved");
        const auto expected = icon == 2   ? juce::MessageBoxIconType::WarningIcon
                              : icon == 3 ? juce::MessageBoxIconType::InfoIcon
                                          : juce::MessageBoxIconType::NoIcon;
        EXPECT_EQ(shown, expected) << icon;
        EXPECT_TRUE(onlyOk);
    }
    bool hasOK = false;
    WhenModal([&](juce::Component& m) {
        hasOK = ButtonNamed(m, "OK") != nullptr;
        Press(m, juce::KeyPress::returnKey);
    });
    ShowMessageWithDetail(2, "Tern", "Failed", "line 1\nline 2");
    EXPECT_TRUE(hasOK);
}

TEST_F(ModalDialogs, ShowMessageGivesFocusBack)
{
    juce::DocumentWindow window("host", juce::Colours::white, 0);
    auto* editor = new juce::TextEditor("field");
    editor->setSize(200, 24);
    window.setContentOwned(editor, true);
    window.addToDesktop();
    window.setVisible(true);
    // Without a window manager the X server settles the focus in its own time.
    ASSERT_TRUE(terntest::WaitUntil(
        [&] {
            if (editor->hasKeyboardFocus(true)) return true;
            editor->grabKeyboardFocus();
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
            return false;
        },
        terntest::kStuckBound));

    WhenModal([](juce::Component& m) { Press(m, juce::KeyPress::returnKey); });
    ShowMessage(3, "Tern", "Saved");
    // Checked at once, before the X server moves the focus of its own accord.
    EXPECT_TRUE(editor->hasKeyboardFocus(true));
}

TEST_F(ModalDialogs, ErrorReportFromWorkerOpensDialogOnMessageThread)
{
    TernErrorDialogPresenter::Install();
    std::thread([] { TernErrorManager::Instance().ShowError(36, L"from a worker", {}); }).join();

    // Polls for the dialog that the posted report opens, reads it and closes it.
    struct Closer : juce::Timer {
        juce::String label;
        bool closed = false;
        ~Closer() override { stopTimer(); }
        void timerCallback() override
        {
            auto* window = dynamic_cast<juce::DialogWindow*>(juce::Component::getCurrentlyModalComponent());
            if (window == nullptr || closed)
                return;
            for (juce::Component* child : window->getContentComponent()->getChildren()) {
                if (child->getName() == "ErrorLabel")
                    label = dynamic_cast<juce::Label*>(child)->getText();
                if (child->getName() == "CloseButton") {
                    dynamic_cast<juce::Button*>(child)->triggerClick();
                    closed = true;
                }
            }
        }
    } closer;
    closer.startTimer(20);
    auto* mm = juce::MessageManager::getInstance();
    const bool closed = terntest::WaitUntil(
        [&] {
            mm->runDispatchLoopUntil(20);
            return closer.closed;
        },
        terntest::kStuckBound);
    closer.stopTimer();
    ASSERT_TRUE(closed);
    EXPECT_EQ(closer.label, "36 Internal error\nfrom a worker");
}
