// The tool strip's model: one button per tool of the tool box, in the box's order, the
// active tool's button pressed. The main window shows it with --ui
// (ToolStripComponent.h); headless nothing makes one. A button shows one letter: a host
// tool's key, else the first of its name's initials, then of its other letters, that no
// button before it shows. Main thread only.
#pragma once

#include "ui/ToolBox.h"

#include <cstddef>
#include <string>
#include <vector>

namespace host {

class ToolStrip {
public:
    struct Button {
        ClassID toolClass;
        std::wstring name; // the tool's name as shown (the button's tooltip)
        bool pressed = false;
        wchar_t letter = 0; // shown on the button; no two buttons show the same
        bool operator==(const Button&) const = default;
    };

    // Rereads the tool box; true when the buttons changed since the last call.
    [[nodiscard]] bool Refresh();
    const std::vector<Button>& Buttons() const { return mButtons; }
    // Makes button i's tool active in its own slot through the tool box, as automation's
    // `tool` command does, then rereads the box. False for no such button or tool.
    [[nodiscard]] bool Press(size_t i);

private:
    std::vector<Button> mButtons;
};

} // namespace host
