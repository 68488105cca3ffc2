// The binaries' display (kind 16): a table of six columns, the thumbnails of record fields 9 (tile)
// and 10 (preview) from Binaries/Thumbnails of the user's repository, and the digital
// assets' menu, run through the installed TernBinaryActions (none installed: no menu).
#pragma once
#include "TernTableDisplay.h"

#include <string>

class TernItemDisplayBinaries : public TernTableDisplay {
public:
    enum MenuId { kEdit = 1, kEditWith = 2, kCheckIn = 3, kUndoCheckOut = 4, kAssignFile = 5, kDelete = 6 };

    TernItemDisplayBinaries();
    juce::Image GetSmallImage(TernItem* item) const override;
    juce::Image GetLargeImage(TernItem* item) const override;
    void ShowPopupMenu(const TernItemList& selected) override;

    // The binaries' menu for the selected items, each entry enabled by the holders the
    // installed actions report (one info call per binary), the files and the privileges;
    // "Delete" needs a selection of binaries only. Empty without installed actions.
    static juce::PopupMenu FillBinariesMenu(const TernItemList& selected);
    // Runs the chosen entry on the selected items.
    static void RunBinariesCommand(int menuId, const TernItemList& selected);

private:
    // The thumbnail named by `fileName` (a bare file name) or the binary placeholder.
    static juce::Image Thumbnail(TernItem* item, const std::wstring& fileName);
};
