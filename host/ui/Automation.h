// Automation: drives the host's UI the way a user would, through the same calls as the
// UI itself (no document editing of its own), and reports what it sees. One C++ API, and
// a script of the same commands (`ternhost --automate FILE`), one command a line:
//
//   open FILE                      opens a document; its layout view becomes the front one
//   save [FILE]                    saves the front document in place, or as FILE (prints
//                                  "saved <file name>")
//   palette show|hide ID           ID: a palette's widget ID (0x... or decimal)
//   palette resize ID W H          prints the size the palette took
//   palette components ID          lists the JUCE components of the shown palette's
//                                  panel (ternhost --ui): "palette <ID> components", then
//                                  one line each, depth first, two spaces of indent a
//                                  level: <Label|TextEditor|TextButton|ToggleButton|
//                                  ComboBox|Slider|Component> "<name>" <enabled|disabled>
//                                  [on|off] "<text>" <x>,<y>,<w>,<h> (screen bounds; texts
//                                  quoted as --dump quotes story text; a slider's text its
//                                  value, a combo box's its shown or nothing-selected text
//                                  followed by  items "<a>","<b>"...), then
//                                  colour 0x<id>=#AARRGGBB for each colour set on it;
//                                  a listed widget's own parts are not listed
//   modal components FILE          once FILE exists, the next modal dialog (also one
//                                  that a later command's action opens) is listed as
//                                  a palette's panel is: "modal components", its
//                                  lines, then "modal components end"; the script goes
//                                  on at once
//   action ID                      prints the action's state
//   invoke ID                      runs the action when its state allows
//   drag PALETTE VIEW X,Y X,Y      drags from the palette's view VIEW (a widget ID) at X,Y
//                                  of the palette's window onto the front layout view at
//                                  X,Y of its window
//   snapshot view FILE             writes the front layout view as a PNG
//   view                           prints the front layout view's zoom, scroll position
//                                  (the pasteboard point at its top left) and current
//                                  page (from 1, as the document orders them):
//                                  "view zoom 150% scroll -20,316 page 2"
//   tool CLASS [SLOT]              makes the tool of class CLASS active in SLOT (default:
//                                  the slot it was registered for)
//   mouse down|drag|up X,Y [MODS]  a mouse event at X,Y of the front layout view (its own
//                                  coordinates, 0,0 at its top left);
//                                  MODS: shift, option, command joined by + (space held
//                                  comes from the keys)
//   key down|up|press KEY [MODS]   KEY: space, escape, enter, tab, backspace, delete, left,
//                                  right, up, down, home, end, or one printing character
//   modifiers MODS|none            the modifier keys change without a key event
//   select items UID...            selects page items of the front document (UIDs as
//                                  ternhost --dump numbers them; prints "selected <n> items")
//   select text STORY START LENGTH selects text of a story of the front document (prints
//                                  "selected text <story> <start> <length>")
//   select none                    ends every selection (prints "selected nothing")
//   close                          closes the front document without saving or asking
//                                  (prints "closed <file name>"); observers hear the new
//                                  front document
//   bus listen TYPE...             an extension panel of the event bus listens for TYPEs
//   bus send EXTENSION TYPE [DATA] an extension EXTENSION sends TYPE with DATA (the rest of
//                                  the line)
//   bus received                   per event the listening panel got since the last time:
//                                  bus event <type> <extension> "<data>" (quoted as the
//                                  dump quotes text), then "bus received <n>"
//   watch                          from now on, while a run command runs the loop, prints
//                                  the selection when it changes ("now selection none",
//                                  "now selection items <uid>...", "now selection text
//                                  <story> <start> <end>") and the front document's undo
//                                  and redo entries ("now undo "Undo Typing" "Redo"")
//   watch story UID                also prints a story's text of the front document when
//                                  it changes ("now story <uid> "<text>"", quoted as the
//                                  dump quotes text)
//   run MS                         runs the main loop for MS milliseconds (at most 60000)
//   run until FILE MS              runs it until FILE exists, for at most MS milliseconds
//
// While a run command runs the loop, the layout view follows the front document and the
// selection observers hear a change of it every 50 ms, as in ternhost's own loop: a
// document a plug-in opens shows.
//
// Blank lines and lines starting with # are skipped. Each command prints one line (the
// forms are in Automation.cpp); a failing command prints "automate: line N: <reason>"
// and ends the script. Main thread only.
#pragma once

#include "core/Geometry.h"
#include "core/HostIds.h"
#include "ui/EventHandler.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace juce {
class Component;
}

namespace host {

class EventBusPanel;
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
    ~Automation();

    // ---- The API; each returns false (and prints the reason) when it fails.
    [[nodiscard]] bool Open(const std::filesystem::path& file);
    // The front document in place (an empty `file`) or as `file`.
    [[nodiscard]] bool Save(const std::filesystem::path& file);
    [[nodiscard]] bool ShowPalette(WidgetID palette);
    [[nodiscard]] bool HidePalette(WidgetID palette);
    [[nodiscard]] bool ResizePalette(WidgetID palette, PMPoint size);
    // The JUCE components of the shown palette's panel (the component on the desktop whose
    // platform window is a child of the palette's content parent); false when none is.
    [[nodiscard]] bool PrintComponents(WidgetID palette);
    // Lists the modal dialog shown once `gate` exists, from JUCE's loop (a modal dialog's
    // own loop too), once; a later call replaces an earlier one still waiting.
    void PrintModalComponentsWhen(const std::filesystem::path& gate);
    // Prints "action 0x<id> <enabled|disabled>[,checked][,hidden] <text>"; false for an
    // action outside the action table.
    [[nodiscard]] bool PrintActionState(ActionID action);
    [[nodiscard]] bool Invoke(ActionID action);
    [[nodiscard]] bool Drag(WidgetID palette, WidgetID view, PMPoint from, PMPoint to);
    [[nodiscard]] bool SnapshotView(const std::filesystem::path& png);
    // Prints the front layout view's zoom, scroll position and current page.
    [[nodiscard]] bool PrintView();
    // A component as a PNG of its size (headless too).
    [[nodiscard]] bool SnapshotComponent(juce::Component& component, const std::filesystem::path& png);
    void RunLoop(int milliseconds);
    // Runs the loop until `file` exists or `milliseconds` have passed; true when it exists.
    // Lets a test hold a script until it has checked what it needs.
    [[nodiscard]] bool RunLoopUntil(const std::filesystem::path& file, int milliseconds);
    // Tool, mouse and key events go through the tracking session and the event dispatcher,
    // as JUCE's do. An invalid slot: the tool's own.
    [[nodiscard]] bool ActivateTool(ClassID toolClass, ClassID slot = ClassID());
    // `type`: kLButtonDown, kMouseDrag or kLButtonUp; `at` in the view's coordinates. A
    // mouse-down that no tracker takes is not a failure (it prints "not tracked").
    [[nodiscard]] bool Mouse(HostEvent::Type type, PMPoint at, uint32_t modifiers);
    // `type`: kKeyDown or kKeyUp.
    void Key(HostEvent::Type type, VirtualKey key, wchar_t character, uint32_t modifiers);
    void ModifiersChanged(uint32_t modifiers);

    // The selection manager's selection of the front document; observers hear it.
    [[nodiscard]] bool SelectItems(const std::vector<UID>& items);
    [[nodiscard]] bool SelectText(UID story, int32_t start, int32_t length);
    void SelectNone();
    // Closes the front document without saving or asking.
    [[nodiscard]] bool Close();
    // The event bus through extension panels: one listening panel (a new listen replaces
    // it), and a panel of the given extension for each send.
    [[nodiscard]] bool BusListen(const std::vector<std::string>& types);
    [[nodiscard]] bool BusSend(const std::string& extension, const std::string& type, const std::string& data);
    void PrintBusReceived();

    // Prints what `watch` watches when it changed since it was last printed.
    void PrintWatched();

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
    std::unique_ptr<EventBusPanel> mBusListener;
    class ModalLister;
    std::unique_ptr<ModalLister> mModalLister;
    bool mWatching = false;
    std::vector<UID> mWatchedStories;
    std::vector<std::string> mWatchedLast; // the lines printed last, by what they tell
};

} // namespace host
