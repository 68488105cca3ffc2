#include "TernDeskBinaryActions.h"

#include "OvImportBinaryDialog.h"
#include "TernBinaryEditing.h"
#include "TernBinaryServerActions.h"

// The menu's outcomes have been shown to the user by the operations; nothing else acts on them.

int32_t TernDeskBinaryActions::GetBinaryInfo(TernItem* binary) { return DAMGetBinaryInfo(binary); }

bool TernDeskBinaryActions::EditBinary(TernItem* binary, bool askApplication)
{
    // "Check out and edit" shares one application over the selection; "... with..." asks each time.
    if (askApplication)
        return DAMEditBinary(binary, true, nullptr);
    return DAMEditBinary(binary, false, &mSharedApplication);
}

void TernDeskBinaryActions::CheckInBinary(TernItem* binary) { static_cast<void>(DAMCheckInBinary(binary)); }

void TernDeskBinaryActions::UndoCheckOutBinaries(TernItem* binary)
{
    static_cast<void>(DAMUndoCheckOutBinaries(binary));
}

void TernDeskBinaryActions::AssignEditFile(int32_t binaryId) { static_cast<void>(DAMAssignEditFile(binaryId)); }

void TernDeskBinaryActions::DeleteBinaries(const std::vector<TernItem*>& binaries)
{
    static_cast<void>(DAMDeleteBinaries(binaries));
}
