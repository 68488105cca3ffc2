// Automation: drives the host's UI the way a user would, through the same calls as the
// UI itself (no document editing of its own), and reports what it sees. One C++ API, and
// a script of the same commands (`ternhost --automate FILE`), one command a line:
//
//   open FILE                      opens a document; its layout view becomes the front one
//   palette show|hide ID           ID: a palette's widget ID (0x... or decimal)
//   palette resize ID W H          prints the size the palette took
//   action ID                      prints the action's state
//   invoke ID                      runs the action when its state allows
//   drag PALETTE VIEW X,Y X,Y      drags from the palette's view VIEW (a widget ID) at X,Y
//                                  of the palette's window onto the front layout view at
//                                  X,Y of its window
//   snapshot view FILE             writes the front layout view as a PNG
//   run MS                         runs the main loop for MS milliseconds (at most 60000)
//
// Blank lines and lines starting with # are skipped. Each command prints one line (the
// forms are in Automation.cpp); a failing command prints "automate: line N: <reason>"
// and ends the script. Main thread only.
#pragma once

#include "core/Geometry.h"
#include "core/HostIds.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

namespace juce {
class Component;
}

namespace host {

class JuceLoop;
class LayoutView;
class PaletteManager;
class Session;

class Automation {
public:
    // `frontView` gives the layout view of the front document (making it when the front
    // document changed), null when there is none. Results go to `out`. `loop`: JUCE's
    // loop that drives the session's (ternhost); null: the session's loop is run alone.
    Automation(Session& session, PaletteManager& palettes, std::function<LayoutView*()> frontView, std::ostream& out,
               JuceLoop* loop = nullptr);

    // ---- The API; each returns false (and prints the reason) when it fails.
    [[nodiscard]] bool Open(const std::filesystem::path& file);
    [[nodiscard]] bool ShowPalette(WidgetID palette);
    [[nodiscard]] bool HidePalette(WidgetID palette);
    [[nodiscard]] bool ResizePalette(WidgetID palette, PMPoint size);
    // Prints "action 0x<id> <enabled|disabled>[,checked][,hidden] <text>"; false for an
    // action outside the action table.
    [[nodiscard]] bool PrintActionState(ActionID action);
    [[nodiscard]] bool Invoke(ActionID action);
    [[nodiscard]] bool Drag(WidgetID palette, WidgetID view, PMPoint from, PMPoint to);
    [[nodiscard]] bool SnapshotView(const std::filesystem::path& png);
    // A component as a PNG of its size (headless too).
    [[nodiscard]] bool SnapshotComponent(juce::Component& component, const std::filesystem::path& png);
    void RunLoop(int milliseconds);

    // Runs a script; false at the first failing command.
    [[nodiscard]] bool RunScript(std::istream& script);
    [[nodiscard]] bool RunScriptFile(const std::filesystem::path& file);

private:
    bool Fail(const std::string& reason);
    bool RunLine(const std::string& line);

    Session& mSession;
    PaletteManager& mPalettes;
    std::function<LayoutView*()> mFrontView;
    std::ostream& mOut;
    JuceLoop* mLoop;
    int mLine = 0;
};

} // namespace host
