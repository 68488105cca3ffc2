/*
 * Ends a dialog window's modal state with a result, if the window still exists.
 */
#include "OvDialogManager.h"

OvJuceDialogManager::OvJuceDialogManager(juce::Component* window) : mWindow(window) {}

void OvJuceDialogManager::EndDialog(int32_t result)
{
    mResult = result;
    if (mWindow != nullptr)
        mWindow->exitModalState(result);
}
