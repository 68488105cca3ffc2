/*
 * Shows binaries as table rows and thumbnail tiles and runs their popup menu. The column table is
 * handed to the base class once, in the constructor, while thumbnails are looked up by file name
 * under the item's lock. The menu takes two steps: FillBinariesMenu reduces the selection to a few
 * flags that enable the entries, and RunBinariesCommand carries out the chosen id. Both fetch the
 * installed actions themselves and do nothing without them, so neither relies on the other having
 * run.
 */
#include "TernItemDisplayBinaries.h"

#include "LxRepositorioLocal.h"
#include "OvEmbeddedIcons.h"
#include "OvPathConv.h"
#include "TernBinaryActions.h"
#include "TernBrowserText.h"
#include "TernGlobalData.h"
#include "TernItemKinds.h"
#include "TernKindMenu.h"
#include "TernLoginData.h"
#include "TernPrivileges.h"
#include "TernProtocol.h"
#include "TernThumbnailCache.h"
#include "TernUserRepositoryPath.h"

#include <boost/filesystem.hpp>

using namespace terncolumns;

namespace {

TernItemBinary* AsBinary(TernItem* item)
{
    return tern::dyn_cast<TernItemBinary>(item);
}

// A stage id is looked up together with the file type, so the same id can have different names for
// two types.
std::wstring BinaryStageName(const TernItemBinary& binary)
{
    return TernGlobalData::Instance().GetBinaryStageName(binary.GetFileTypeId(), binary.GetStageId());
}

TernItemDisplayBinaries gBinariesDisplay;
const TernItemDisplayFiling gBinariesFiling(kObjBinary, gBinariesDisplay);

} // namespace

// The menu action factory and the drag text are null, since ShowPopupMenu is overridden here and
// builds its own menu. BinaryStageName is passed as a function, so no stage name is looked up
// while this static object is being constructed at load.
TernItemDisplayBinaries::TernItemDisplayBinaries()
    : TernTableDisplay({kObjBinary,
                        {Name<TernItemBinary>(), Id<TernItemBinary>(),
                         Text<TernItemBinary>(L"Checked out by", 0, &TernItemBinary::GetCheckedoutBy),
                         Text<TernItemBinary>(L"File name", 0, &TernItemBinary::GetFileName),
                         Text<TernItemBinary>(L"File type", 0, &TernItemBinary::GetFileType),
                         Text<TernItemBinary>(L"Stage", 0, &BinaryStageName)},
                        false,
                        nullptr,
                        nullptr,
                        0})
{
}

juce::Image TernItemDisplayBinaries::Thumbnail(TernItem* item, const std::wstring& fileName)
{
    const juce::Image placeholder = GetBinaryPlaceholderIcon();
    // The names come from the server: anything but a bare file name stays out of the folder.
    if (!TernThumbnailCache::IsBareFileName(fileName))
        return placeholder;
    // The downloader holds the item while it fetches this binary's thumbnails.
    if (!item->TryLock())
        return placeholder;
    // Declared outside the try block so that a failure leaves it invalid and control still reaches
    // Unlock. A return added between TryLock and Unlock would leave the item locked.
    juce::Image image;
    try {
        const LxRepositorioLocal repository(TernUserRepositoryPath());
        const boost::filesystem::path file = OvWideToPath(repository.GetBinariesPath(true)) / OvWideToPath(fileName);
        image = TernThumbnailCache::Instance().Get(OvPathToWide(file));
    } catch (const std::exception&) {
        // no repository folder: the placeholder
    }
    item->Unlock();
    return image.isValid() ? image : placeholder;
}

juce::Image TernItemDisplayBinaries::GetSmallImage(TernItem* item) const
{
    TernItemBinary* binary = AsBinary(item);
    return binary ? Thumbnail(binary, binary->GetThumbnailFile()) : TernItemDisplay::GetSmallImage(item);
}

juce::Image TernItemDisplayBinaries::GetLargeImage(TernItem* item) const
{
    TernItemBinary* binary = AsBinary(item);
    // The preview uses another record field than the tile, so one image can be present while the
    // other falls back to the placeholder.
    return binary ? Thumbnail(binary, binary->GetField10()) : TernItemDisplay::GetLargeImage(item);
}

juce::PopupMenu TernItemDisplayBinaries::FillBinariesMenu(const TernItemList& selected)
{
    juce::PopupMenu menu;
    TernBinaryActions* actions = TernBinaryActions::Get();
    if (!actions)
        return menu;
    const size_t n = selected.size();
    // Starting from n > 0 keeps an empty selection from counting as "all": with no items the loop
    // never runs and the flags stay false.
    bool allCheckedOut = n > 0, allWithFile = n > 0, allMine = n > 0, onlyBinaries = n > 0;
    const int32_t me = TernLoginData::Instance().GetUserId();
    for (TernItem* item : selected) {
        TernItemBinary* binary = AsBinary(item);
        if (!binary) {
            // One item of another kind clears the flags, which leaves every entry disabled,
            // including "Assign editable file", whose single test fails too.
            allCheckedOut = allWithFile = allMine = onlyBinaries = false;
            break;
        }
        // A holder of 1 or more counts as a check-out; anything lower means nobody holds the
        // binary.
        const int32_t holder = actions->GetBinaryInfo(binary);
        allCheckedOut = allCheckedOut && holder >= 1;
        allWithFile = allWithFile && !binary->GetFileName().empty();
        allMine = allMine && holder == me;
    }
    const bool single = n == 1 && AsBinary(selected.front());
    const TernPrivileges& privileges = TernPrivileges::Instance();
    // With files present and user 7 logged in, holders 7 and 7 enable editing, as do 7 and 0,
    // because the second binary is free. Holders 5 and 5 disable it: all are checked out, but not
    // by this user.
    const bool edit = allWithFile && (!allCheckedOut || allMine);
    menu.addItem(kEdit, TernText(L"Check out and edit"), edit);
    menu.addItem(kEditWith, TernText(L"Check out and edit with..."), edit);
    menu.addSeparator();
    menu.addItem(kCheckIn, TernText(L"Check in"),
                 allMine && privileges.HasPrivilege(tern::priv::kCheckInBinary, 0, 0) && n == 1);
    menu.addItem(kUndoCheckOut, TernText(L"Undo check out"),
                 allCheckedOut && (allMine || privileges.HasPrivilege(tern::priv::kUndoOthersBinaryCheckOut, 0, 0)) &&
                     n == 1 && onlyBinaries);
    menu.addItem(kAssignFile, TernText(L"Assign editable file"), !allCheckedOut && !allWithFile && single);
    menu.addSeparator();
    menu.addItem(kDelete, TernText(L"Delete"),
                 onlyBinaries && !allCheckedOut && privileges.HasPrivilege(tern::priv::kDeleteBinary, 0, 0));
    return menu;
}

void TernItemDisplayBinaries::RunBinariesCommand(int menuId, const TernItemList& selected)
{
    TernBinaryActions* actions = TernBinaryActions::Get();
    if (!actions)
        return;
    // Null for an empty or multiple selection and for another kind, so the single-item commands
    // below then do nothing.
    TernItemBinary* single = selected.size() == 1 ? AsBinary(selected.front()) : nullptr;
    switch (menuId) {
    case kEdit:
    case kEditWith:
        // Called once before the loop, so the whole selection belongs to one run.
        actions->BeginEditRun();
        // Binaries are edited in selection order, and the first EditBinary that returns false ends
        // the run; the remaining ones are not tried.
        for (TernItem* item : selected)
            if (TernItemBinary* binary = AsBinary(item); binary && !actions->EditBinary(binary, menuId == kEditWith))
                break;
        break;
    case kCheckIn:
        if (single)
            actions->CheckInBinary(single);
        break;
    case kUndoCheckOut:
        if (single)
            actions->UndoCheckOutBinaries(single);
        break;
    case kAssignFile:
        if (single)
            actions->AssignEditFile(single->GetId());
        break;
    case kDelete: {
        TernItemList binaries;
        for (TernItem* item : selected)
            if (AsBinary(item))
                binaries.push_back(item);
        // The sizes differ as soon as one item is not a binary, and then nothing is deleted, not
        // even the binaries in the selection.
        if (!binaries.empty() && binaries.size() == selected.size())
            actions->DeleteBinaries(binaries);
        break;
    }
    default: break;
    }
}

void TernItemDisplayBinaries::ShowPopupMenu(const TernItemList& selected)
{
    const juce::PopupMenu menu = FillBinariesMenu(selected);
    // The choice runs directly once the menu returns, without RunMenuCommand, so there is no delay
    // and no retained copy of the selection.
    const int chosen = ShowTernMenu(menu);
    if (chosen != 0)
        RunBinariesCommand(chosen, selected);
}
