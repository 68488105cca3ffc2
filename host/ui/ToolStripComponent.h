// The tool strip on the screen: a column of square buttons, one per tool (ToolStrip.h),
// the active one drawn pressed; a click makes its tool active. It rereads the tool box on
// a timer, so it follows tools made active by code or automation and plug-ins coming or
// going.
#pragma once

#include <memory>

namespace juce {
class Component;
}

namespace host {

std::unique_ptr<juce::Component> NewToolStripComponent();

} // namespace host
