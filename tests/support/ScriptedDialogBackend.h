#pragma once
#include "OvDialogManager.h"
#include "OvJuceDialogComponent.h"
#include "OvMessageBoxes.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace terntest {

// A dialog backend for headless tests: records every call and answers from a
// script instead of opening windows. Installed for its lifetime.
//
// RunModalDialog gives the content a dialog manager for the call and runs
// OnDialog (if set) with it, so a test can inspect the content or press its
// buttons; the result is the value given to EndDialog, else the next scripted
// answer (0 when the script is empty).
class ScriptedDialogBackend : public OvDialogBackend {
public:
    struct Call {
        std::string function;         // "RunModalDialog", "ShowMessage", ...
        int32_t icon = 0;
        juce::String title;           // message boxes
        std::wstring dialogTitle;     // RunModalDialog
        juce::String message;
        juce::String detail;
        std::wstring text;            // AskText: the text passed in
        bool resizable = false;
        bool onMessageThread = false;
    };

    std::vector<Call> calls;
    std::deque<int32_t> answers;
    std::deque<std::wstring> typedTexts;  // AskText: what the user "types"
    std::function<void(OvJuceDialogComponent&)> OnDialog;

    ScriptedDialogBackend() : mPrevious(SetDialogBackend(this)) {}
    ~ScriptedDialogBackend() override { SetDialogBackend(mPrevious); }
    ScriptedDialogBackend(const ScriptedDialogBackend&) = delete;
    ScriptedDialogBackend& operator=(const ScriptedDialogBackend&) = delete;

    int32_t RunModalDialog(OvJuceDialogComponent& content, const std::wstring& title,
                           bool resizable) override
    {
        Call call = Record("RunModalDialog");
        call.dialogTitle = title;
        call.resizable = resizable;
        calls.push_back(call);

        struct Manager : OvDialogManager {
            bool ended = false;
            int32_t result = 0;
            void EndDialog(int32_t r) override { ended = true; result = r; }
        } manager;
        content.SetDialogManager(&manager);
        if (OnDialog)
            OnDialog(content);
        content.SetDialogManager(nullptr);
        return manager.ended ? manager.result : NextAnswer();
    }

    void ShowMessage(int32_t icon, const juce::String& title, const juce::String& message) override
    {
        calls.push_back(Record("ShowMessage", icon, title, message));
    }

    int32_t AskText(int32_t icon, const juce::String& title, const juce::String& message,
                    std::wstring& text) override
    {
        Call call = Record("AskText", icon, title, message);
        call.text = text;
        calls.push_back(call);
        if (!typedTexts.empty()) {
            text = typedTexts.front();
            typedTexts.pop_front();
        }
        return NextAnswer();
    }

    void ShowMessageWithDetail(int32_t icon, const juce::String& title, const juce::String& message,
                               const juce::String& detail) override
    {
        Call call = Record("ShowMessageWithDetail", icon, title, message);
        call.detail = detail;
        calls.push_back(call);
    }

    int32_t AskYesNo(int32_t icon, const juce::String& title, const juce::String& question) override
    {
        calls.push_back(Record("AskYesNo", icon, title, question));
        return NextAnswer();
    }

    int32_t AskYesNoWithDetail(int32_t icon, const juce::String& title, const juce::String& question,
                               const juce::String& detail) override
    {
        Call call = Record("AskYesNoWithDetail", icon, title, question);
        call.detail = detail;
        calls.push_back(call);
        return NextAnswer();
    }

private:
    static Call Record(const char* function, int32_t icon = 0, const juce::String& title = {},
                       const juce::String& message = {})
    {
        Call call;
        call.function = function;
        call.icon = icon;
        call.title = title;
        call.message = message;
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        call.onMessageThread = mm != nullptr && mm->isThisTheMessageThread();
        return call;
    }

    int32_t NextAnswer()
    {
        if (answers.empty())
            return 0;
        const int32_t answer = answers.front();
        answers.pop_front();
        return answer;
    }

    OvDialogBackend* mPrevious;
};

// The child component of the given type and component name, or null.
template <class T>
T* FindChild(juce::Component& parent, const juce::String& name)
{
    for (juce::Component* child : parent.getChildren())
        if (child->getName() == name)
            return dynamic_cast<T*>(child);
    return nullptr;
}

} // namespace terntest
