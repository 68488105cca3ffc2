/*
 * Sorts out one key before the base class sees it.
 */
#include "ComboBoxNoReturnKey.h"

bool ComboBoxNoReturnKey::keyPressed(const juce::KeyPress& key)
{
    // False tells JUCE the key was not used, so it offers it to the parents. Only the key code is
    // compared, so Return with modifiers counts too.
    if (key.isKeyCode(juce::KeyPress::returnKey)) return false;
    return TernComboBox::keyPressed(key);
}
