// Palettes: shows, hides, resizes, moves and re-docks the palettes plug-ins register
// (UIRegistrations.h), and drives their views:
// - show: the panel (made at the first show, kept until CloseAll) and its views get
//   their frames (SetFrame), become visible, then get WindowChanged, the panel first;
// - hide: the views become invisible, the panel leaves its window, WindowChanged, then
//   the window goes;
// - resize: the panel's ConstrainDimensions decides the size, then SetFrame;
// - move and re-dock (to the other of the two places a palette can be: floating, or
//   docked by the main window): WindowChanged; re-docking gives the palette a new window.
// A palette's window coordinates start at its content area's top left; every view fills
// its panel. A floating palette opens where it stood last (moved or first placed) while the
// host runs; the first time it is tiled down the right side of the 1280 x 1024 screen
// beside the shown palettes (PalettePlacement.h), never over the main window's title
// strip and menu bar. With native windows each palette window is a JUCE window;
// headless the windows are objects only. Main thread only.
#pragma once

#include "core/Geometry.h"
#include "core/ObjRef.h"
#include "core/HostIds.h"

#include <map>
#include <memory>
#include <vector>

namespace host {

class HostObject;
class JuceWindowFrame;

class PaletteManager {
public:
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
    // Moves the palette's window (top left, global coordinates).
    void Move(WidgetID palette, PMPoint topLeft);
    void Redock(WidgetID palette);
    // Shows every registered palette marked shown at start; false when one fails.
    [[nodiscard]] bool ShowPalettesAtStart();
    // Hides every palette and lets the panels go (before plug-ins unload).
    void CloseAll();

    bool IsShown(WidgetID palette) const;
    bool IsDocked(WidgetID palette) const;
    // The palette's panel (a view with panel data); null before its first show.
    HostObject* GetPanel(WidgetID palette) const;
    // The palette's window object (IWindow) while shown; null otherwise.
    HostObject* GetWindow(WidgetID palette) const;
    // Where the palette's window is (global coordinates); empty when not shown.
    PMRect GetFrame(WidgetID palette) const;
    // The visible view of a shown palette under the screen point `global` that has a drag
    // source, with a reference for the caller; `where` gets the point in the palette's
    // window coordinates. Null when none.
    [[nodiscard]] ObjRef<HostObject> DragSourceAt(PMPoint global, PMPoint* where) const;

private:
    struct Palette;
    Palette* Find(WidgetID id) const;
    // The palette's floating place (its own, else its first one, which it keeps) or its
    // docked one.
    PMPoint PlaceOf(WidgetID id, bool docked);
    void OpenWindow(Palette& p);
    void LayOut(Palette& p);
    void WindowChanged(Palette& p);

    bool mNative;
    std::map<WidgetID, std::unique_ptr<Palette>> mPalettes;
};

} // namespace host
