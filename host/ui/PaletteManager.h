// Palettes: shows, hides, resizes, moves and docks the palettes plug-ins register
// (UIRegistrations.h), and drives their views:
// - show: the panel (made at the first show, kept until CloseAll) and its views get
//   their frames (SetFrame), become visible, then get WindowChanged, the panel first;
// - hide: the views become invisible, the panel leaves its window, WindowChanged, then
//   the window goes;
// - resize: the panel's ConstrainDimensions decides the size, then SetFrame;
// - move, dock and undock: WindowChanged; Redock gives the palette a new window.
// A palette's window coordinates start at its content area's top left; every view fills
// its panel.
// Places: a palette opens docked (PaletteDock.h) in the dock at the main window's right
// edge, below its menu bar; the main window's layout view ends left of the dock. A moved
// palette floats where it was put; a title drag that ends with the pointer over the dock
// (or within kDockBand of the main window's right edge) docks it instead. A floating
// palette opens where it stood last. Each palette's place (docked or floating, top left,
// size) is kept in the session workspace (WorkspacePalettes.h) when it changes, and read
// at its first show: a floating place is taken again when the window fits the screen's
// work area, the size when the panel allows it. With native windows each palette window is
// a JUCE window whose title drags it and whose lower-right corner resizes it, through the
// same calls; headless the windows are objects only. Main thread only.
#pragma once

#include "core/Geometry.h"
#include "core/ObjRef.h"
#include "core/HostIds.h"
#include "ui/PaletteDock.h"

#include <map>
#include <memory>
#include <vector>

namespace host {

class HostObject;
class JuceWindowFrame;

class PaletteManager {
public:
    static constexpr double kGap = 10, kDockBand = 48;

    explicit PaletteManager(bool nativeWindows = false);
    ~PaletteManager(); // CloseAll
    PaletteManager(const PaletteManager&) = delete;
    PaletteManager& operator=(const PaletteManager&) = delete;

    // The manager of this process (the one made last); null when none.
    static PaletteManager* Get();

    // False when the palette is not registered, or its panel or a view cannot be made
    // (a class missing or without a view); nothing is shown then.
    [[nodiscard]] bool Show(WidgetID palette);
    void Hide(WidgetID palette);
    // The panel size the palette's panel allows for `size`, which the palette takes; the
    // current size when the palette is not shown.
    PMPoint Resize(WidgetID palette, PMPoint size);
    // Moves the palette's window (top left, global coordinates); a docked palette leaves
    // the dock and floats there.
    void Move(WidgetID palette, PMPoint topLeft);
    // A title drag ended with the window at `topLeft` and the pointer at `pointer`: docks
    // the palette when the pointer is over the dock, else moves it there.
    void Drop(WidgetID palette, PMPoint topLeft, PMPoint pointer);
    // Docks a floating palette, floats a docked one where it stands; a new window.
    void Redock(WidgetID palette);
    // Brings a docked palette to the front of the tabs of its frame.
    void ShowTab(WidgetID palette);
    // Shows every registered palette marked shown at start; false when one fails.
    [[nodiscard]] bool ShowPalettesAtStart();
    // Hides every palette and lets the panels go (before plug-ins unload).
    void CloseAll();

    bool IsShown(WidgetID palette) const;
    bool IsDocked(WidgetID palette) const;
    // Shown, and not behind another tab of its frame.
    bool IsVisible(WidgetID palette) const;
    // The palette's panel (a view with panel data); null before its first show.
    HostObject* GetPanel(WidgetID palette) const;
    // The palette's window object (IWindow) while shown; null otherwise.
    HostObject* GetWindow(WidgetID palette) const;
    // Where the palette's window is (global coordinates); empty when not shown.
    PMRect GetFrame(WidgetID palette) const;
    // The visible view of a visible palette under the screen point `global` that has a drag
    // source, with a reference for the caller; `where` gets the point in the palette's
    // window coordinates. Null when none.
    [[nodiscard]] ObjRef<HostObject> DragSourceAt(PMPoint global, PMPoint* where) const;

private:
    struct Palette;
    Palette* Find(WidgetID id) const;
    void OpenWindow(Palette& p, const PMRect& frame);
    void LayOut(Palette& p);
    void WindowChanged(Palette& p);
    // Places the docked palettes' windows after the dock changed; those that moved get
    // WindowChanged. The main window's layout view follows the dock's width.
    void ApplyDock();
    void SetWindowFrame(Palette& p, const PMRect& frame);
    void Keep(const Palette& p);
    PMRect DockArea() const;

    bool mNative;
    PaletteDock mDock;
    std::map<WidgetID, std::unique_ptr<Palette>> mPalettes;
};

} // namespace host
