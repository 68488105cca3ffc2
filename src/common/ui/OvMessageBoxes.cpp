#include "OvMessageBoxes.h"

#include "OvDialogManager.h"
#include "OvTranslate.h"
#include "TernErrorManager.h"

#include <atomic>

namespace {

juce::String Caption(const wchar_t* englishText)
{
    return juce::String(Translate(englishText, gTranslationLocale).c_str());
}

juce::MessageBoxIconType IconFor(int32_t icon)
{
    switch (icon) {
    case kOvIconQuestion: return juce::MessageBoxIconType::QuestionIcon;
    case kOvIconWarning: return juce::MessageBoxIconType::WarningIcon;
    case kOvIconInformation: return juce::MessageBoxIconType::InfoIcon;
    default: return juce::MessageBoxIconType::NoIcon;
    }
}

// Keeps the keyboard focus on `target` after a box closed, for a second from when its
// window has the input focus (five at most): the X server gives the window its focus back
// only after the box's window has gone, and the window's late focus-in then focuses the
// window itself. Focus that moves elsewhere is left alone; ends when the target goes.
// One still running when JUCE shuts down is deleted then.
class FocusReturn : private juce::Timer, private juce::DeletedAtShutdown {
public:
    static void Start(juce::Component& target) { new FocusReturn(target); }

private:
    explicit FocusReturn(juce::Component& target) : mTarget(&target) { startTimer(20); }

    void timerCallback() override
    {
        juce::Component* target = mTarget.getComponent();
        juce::ComponentPeer* peer = target != nullptr ? target->getPeer() : nullptr;
        const bool windowFocused = peer != nullptr && peer->isFocused();
        mFocusedTicks += windowFocused ? 1 : 0;
        if (target == nullptr || !target->isShowing() || mFocusedTicks > 50 || ++mTicks > 250) {
            stopTimer();
            delete this;
            return;
        }
        const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
        // Focus on the window itself (or nowhere) is the focus-in's default, not a choice.
        if (windowFocused && (focused == nullptr || focused == &peer->getComponent()) &&
            !target->isCurrentlyBlockedByAnotherModalComponent())
            target->grabKeyboardFocus();
    }

    juce::Component::SafePointer<juce::Component> mTarget;
    int mTicks = 0;
    int mFocusedTicks = 0;
};

// Gives keyboard focus back, on destruction, to the component that had it on
// construction, if it still shows and no other modal component blocks it.
class FocusRestorer {
public:
    FocusRestorer() : mLastFocus(juce::Component::getCurrentlyFocusedComponent()) {}
    ~FocusRestorer()
    {
        if (mLastFocus == nullptr || !mLastFocus->isShowing() || mLastFocus->isCurrentlyBlockedByAnotherModalComponent())
            return;
        mLastFocus->grabKeyboardFocus();
        FocusReturn::Start(*mLastFocus);
    }
    FocusRestorer(const FocusRestorer&) = delete;
    FocusRestorer& operator=(const FocusRestorer&) = delete;

private:
    juce::Component::SafePointer<juce::Component> mLastFocus;
};

// True when `content` or a component in it can take the keyboard focus.
bool HasFocusTarget(juce::Component& content)
{
    if (content.getWantsKeyboardFocus())
        return true;
    const auto traverser = content.createKeyboardFocusTraverser();
    return traverser != nullptr && traverser->getDefaultComponent(&content) != nullptr;
}

std::unique_ptr<juce::AlertWindow> MakeAlert(int32_t icon, const juce::String& title,
                                             const juce::String& message)
{
    auto alert = std::make_unique<juce::AlertWindow>(title, message, IconFor(icon), nullptr);
    alert->setUsingNativeTitleBar(true);
    return alert;
}

const juce::KeyPress kReturn(juce::KeyPress::returnKey);
const juce::KeyPress kEscape(juce::KeyPress::escapeKey);

class JuceDialogBackend : public OvDialogBackend {
public:
    int32_t RunModalDialog(OvJuceDialogComponent& content, const std::wstring& title,
                           bool resizable) override
    {
        FocusRestorer focus;
        juce::DialogWindow::LaunchOptions options;
        options.dialogTitle = juce::String(title.c_str());
        options.dialogBackgroundColour = juce::Colour(240, 240, 240);
        options.content.setNonOwned(&content);
        options.componentToCentreAround = nullptr;
        options.escapeKeyTriggersCloseButton = true;
        options.useNativeTitleBar = true;
        options.resizable = resizable;
        options.useBottomRightCornerResizer = false;

        // The window deletes itself once its modal state ends, possibly later.
        juce::Component::SafePointer<juce::DialogWindow> window(options.launchAsync());
        // The content asks for the keyboard focus below, before the X server has given
        // the new window its input focus, and JUCE refuses it; the focus-in that comes
        // later focuses the window itself, where typing and Return reach nothing. A
        // window that takes no focus passes it on to the content's first field. (A
        // content without fields leaves the window focusable: it keeps Escape.)
        if (window != nullptr && HasFocusTarget(content))
            window->setWantsKeyboardFocus(false);
        OvJuceDialogManager manager(window.getComponent());
        content.SetDialogManager(&manager);
        content.grabKeyboardFocus();
        const int32_t result = window != nullptr ? window->runModalLoop() : 0;
        content.SetDialogManager(nullptr);
        // Detach the content now so the window never refers to it after the caller deletes it.
        if (window != nullptr)
            window->clearContentComponent();
        return result;
    }

    void ShowMessage(int32_t icon, const juce::String& title, const juce::String& message) override
    {
        FocusRestorer focus;
        auto alert = MakeAlert(icon, title, message);
        alert->addButton(Caption(L"Ok"), 1, kReturn);
        alert->runModalLoop();
    }

    int32_t AskText(int32_t icon, const juce::String& title, const juce::String& message,
                    std::wstring& text) override
    {
        auto alert = MakeAlert(icon, title, message);
        alert->addTextEditor("text", juce::String(text.c_str()), juce::String(), false);
        if (juce::TextEditor* editor = alert->getTextEditor("text")) {
            // Typing goes to the editor when the box opens (ahead of the buttons, which
            // come below it); Return and Escape pass on to the buttons' shortcuts.
            editor->setExplicitFocusOrder(1);
            editor->setEscapeAndReturnKeysConsumed(false);
        }
        alert->addButton(Caption(L"Ok"), 1, kReturn);
        alert->addButton(Caption(L"Cancel"), 2, kEscape);
        const int32_t result = alert->runModalLoop();
        text = alert->getTextEditorContents("text").toWideCharPointer();
        return result;
    }

    void ShowMessageWithDetail(int32_t icon, const juce::String& title, const juce::String& message,
                               const juce::String& detail) override
    {
        auto alert = MakeAlert(icon, title, message);
        alert->addTextBlock(detail);
        alert->addButton(Caption(L"OK"), 1, kReturn);
        alert->runModalLoop();
    }

    int32_t AskYesNo(int32_t icon, const juce::String& title, const juce::String& question) override
    {
        auto alert = MakeAlert(icon, title, question);
        alert->addButton(Caption(L"Yes"), 1, kReturn);
        alert->addButton(Caption(L"No"), 2);
        return alert->runModalLoop();
    }

    int32_t AskYesNoWithDetail(int32_t icon, const juce::String& title, const juce::String& question,
                               const juce::String& detail) override
    {
        auto alert = MakeAlert(icon, title, question);
        alert->addTextBlock(detail);
        alert->addButton(Caption(L"Yes"), 1, kReturn);
        alert->addButton(Caption(L"No"), 2);
        return alert->runModalLoop();
    }

    int32_t AskOkCancel(int32_t icon, const juce::String& title, const juce::String& question) override
    {
        auto alert = MakeAlert(icon, title, question);
        alert->addButton("OK", 1, kReturn);
        alert->addButton("Cancel", 2, juce::KeyPress(juce::KeyPress::escapeKey));
        return alert->runModalLoop() == 1 ? 1 : 2;
    }
};

std::atomic<OvDialogBackend*> gBackend{nullptr};

// The error manager's reports without a code, in the message boxes of the installed
// backend, at once on the calling thread, as the caller's own box would be: the caller
// waits for the box to close.
bool ShowReportBox(TernMessageKind kind, const std::wstring& title, const std::wstring& text,
                   const std::wstring* detail)
{
    const int32_t icon = kind == TernMessageKind::Warning ? kOvIconWarning : kOvIconInformation;
    if (detail != nullptr)
        ShowMessageWithDetail(icon, juce::String(title.c_str()), juce::String(text.c_str()),
                              juce::String(detail->c_str()));
    else
        ShowMessage(icon, juce::String(title.c_str()), juce::String(text.c_str()));
    return true;
}

// Every program with the message boxes shows the error manager's reports in them.
[[maybe_unused]] const bool gReportBoxesInstalled = [] {
    TernErrorManager::SetMessageSink(&ShowReportBox);
    return true;
}();

} // namespace

OvDialogBackend& GetJuceDialogBackend()
{
    static JuceDialogBackend backend;
    return backend;
}

OvDialogBackend* SetDialogBackend(OvDialogBackend* backend)
{
    OvDialogBackend* previous = gBackend.exchange(backend);
    return previous != nullptr ? previous : &GetJuceDialogBackend();
}

OvDialogBackend& GetDialogBackend()
{
    OvDialogBackend* backend = gBackend.load();
    return backend != nullptr ? *backend : GetJuceDialogBackend();
}

int32_t RunModalDialog(OvJuceDialogComponent& content, const std::wstring& title, bool resizable)
{
    return GetDialogBackend().RunModalDialog(content, title, resizable);
}

void ShowMessage(int32_t icon, const juce::String& title, const juce::String& message)
{
    GetDialogBackend().ShowMessage(icon, title, message);
}

int32_t AskText(int32_t icon, const juce::String& title, const juce::String& message,
                std::wstring& text)
{
    return GetDialogBackend().AskText(icon, title, message, text);
}

void ShowMessageWithDetail(int32_t icon, const juce::String& title, const juce::String& message,
                           const juce::String& detail)
{
    GetDialogBackend().ShowMessageWithDetail(icon, title, message, detail);
}

int32_t AskYesNo(int32_t icon, const juce::String& title, const juce::String& question)
{
    return GetDialogBackend().AskYesNo(icon, title, question);
}

int32_t AskYesNoWithDetail(int32_t icon, const juce::String& title, const juce::String& question,
                           const juce::String& detail)
{
    return GetDialogBackend().AskYesNoWithDetail(icon, title, question, detail);
}

int32_t AskOkCancel(int32_t icon, const juce::String& title, const juce::String& question)
{
    return GetDialogBackend().AskOkCancel(icon, title, question);
}
