/*
 * Gives both virtuals empty bodies, so a kind overrides only what it needs.
 */
#include "TernMenuAction.h"

void TernMenuAction::Execute(int32_t, const std::vector<TernItem*>&) {}

void TernMenuAction::FillMenu(const std::vector<TernItem*>&, juce::PopupMenu&) {}
