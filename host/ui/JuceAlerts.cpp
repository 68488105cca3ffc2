/*
 * Shows an alert as a modal JUCE window and returns the number of the button pressed, counted from
 * 1. The thread check comes first, because JUCE windows may be used only on the message thread;
 * calls from elsewhere get the fallback's answer.
 */
#include "ui/JuceAlerts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace host {

namespace {

juce::MessageBoxIconType IconOf(AlertIcon icon)
{
    switch (icon) {
    case AlertIcon::kQuestion: return juce::MessageBoxIconType::QuestionIcon;
    case AlertIcon::kWarning:
    case AlertIcon::kError: return juce::MessageBoxIconType::WarningIcon;
    case AlertIcon::kInformation: return juce::MessageBoxIconType::InfoIcon;
    case AlertIcon::kNone: break;
    }
    return juce::MessageBoxIconType::NoIcon;
}

juce::String Text(const std::wstring& text) { return juce::String(text.c_str()); }

} // namespace

int32_t JuceAlerts::ShowAlert(const ShownAlert& alert)
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || !mm->isThisTheMessageThread()) return mFallback.ShowAlert(alert);

    const int32_t cancel = HeadlessButton(alert, HeadlessAnswer::kNo);
    auto window = std::make_unique<juce::AlertWindow>(Text(alert.title), Text(alert.message), IconOf(alert.icon));
    if (!alert.detail.empty()) window->addTextBlock(Text(alert.detail));
    for (size_t i = 0; i < alert.buttons.size(); ++i) {
        // Numbers start at 1 because 0 is what JUCE reports for a dismissed window.
        const int number = static_cast<int>(i) + 1;
        window->addButton(Text(alert.buttons[i]), number,
                          number == alert.defaultButton ? juce::KeyPress(juce::KeyPress::returnKey) : juce::KeyPress(),
                          number == cancel ? juce::KeyPress(juce::KeyPress::escapeKey) : juce::KeyPress());
    }
    window->setEscapeKeyCancels(true);
    const int result = window->runModalLoop();
    // With three buttons, a result of 2 is returned as it is; 0 lies outside 1 to 3 and becomes
    // `cancel`.
    return result >= 1 && result <= static_cast<int>(alert.buttons.size()) ? result : cancel;
}

} // namespace host
