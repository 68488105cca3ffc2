/*
 * Shows reported errors as modal dialogs on the message thread. Present() runs the dialog directly
 * when its caller may use components, and returns after it has closed. From other threads it posts
 * a copy of the report and returns without waiting, so true does not mean that the user has
 * already seen the error.
 */
#include "TernErrorDialogPresenter.h"

#include "OvMessageBoxes.h"
#include "OvTranslate.h"
#include "TernErrorDialog.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace {

std::wstring DialogTitle()
{
    return Translate(L"Tern Error", gTranslationLocale);
}

void RunErrorDialog(int32_t code, const std::wstring& text, const std::vector<TernErrorInfo>& infos)
{
    TernErrorDialog dialog(code, text, infos);
    RunModalDialog(dialog, DialogTitle(), false);
}

// Carries one report from another thread to the message thread and shows it
// there. Owns itself from the post until it runs.
class TernAsyncError : public juce::AsyncUpdater {
public:
    static void Post(int32_t code, const std::wstring& text, const std::vector<TernErrorInfo>& infos)
    {
        std::unique_ptr<TernAsyncError> report(new TernAsyncError(code, text, infos));
        // The message thread may delete the report once this has posted it; release() only clears
        // the local pointer and does not touch the object.
        report->triggerAsyncUpdate();
        report.release();  // kept by the pending update
    }

    void handleAsyncUpdate() override
    {
        std::unique_ptr<TernAsyncError> self(this);
        auto dialog = std::make_unique<TernErrorDialog>(mCode, mText, mInfos);
        // The dialog holds its own copies of the texts by now, so the report need not live through
        // the modal loop.
        self.reset();
        RunModalDialog(*dialog, DialogTitle(), false);
    }

private:
    TernAsyncError(int32_t code, std::wstring text, std::vector<TernErrorInfo> infos)
        : mCode(code), mText(std::move(text)), mInfos(std::move(infos))
    {
    }

    int32_t mCode;
    std::wstring mText;
    std::vector<TernErrorInfo> mInfos;
};

bool OnMessageThread(juce::MessageManager& manager)
{
    // A thread that holds the message manager lock may use components as the message thread does.
    return manager.isThisTheMessageThread() || manager.currentThreadHasLockedMessageManager();
}

} // namespace

void TernErrorDialogPresenter::Install()
{
    // Static, so the pointer given to the manager stays valid after this returns; repeated calls
    // pass the same object.
    static TernErrorDialogPresenter presenter;
    TernErrorManager::SetPresenter(&presenter);
}

bool TernErrorDialogPresenter::Present(int32_t code, const std::wstring& text,
                                       const std::vector<TernErrorInfo>& infos)
{
    // Without a message loop a dialog could never be shown.
    juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr)
        return false;
    if (OnMessageThread(*manager))
        RunErrorDialog(code, text, infos);
    else
        TernAsyncError::Post(code, text, infos);
    return true;
}
