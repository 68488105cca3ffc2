// Editing binaries in a desktop application and reassigning a binary's editable file.
// Main thread only.
#pragma once
#include <cstdint>
#include <string>

class TernItem;

// Checks the binary out and opens the local copy in the application of its file extension
// (the client configuration's "<extension>.DefaultApp"), started as {application, file}
// through the toolkit's spawn, no shell. The application chooser (OvEditBinaryMainComp,
// "Edit binary") is asked when none is configured, when the configured one no longer
// exists, or with `alwaysAsk`. `sharedApplication` (may be null) carries the application
// over a run of the menu on several binaries: an empty one takes the first application
// used, and a binary without a configured application uses it (still checked for
// existence) instead of asking again. False, and nothing started, when another user holds
// the binary (silently), the chooser was cancelled, the check-out failed, the received name
// is not a bare name in the Binaries folder or nothing is there ("The file is missing"), or
// the application could not be started ("The application could not be started.", the
// binary stays checked out).
[[nodiscard]] bool DAMEditBinary(TernItem* binary, bool alwaysAsk, std::wstring* sharedApplication);

// Runs "Assign edit file" (OvDAMAssignEditFileDlg) for the binary; false, and no dialog,
// for an id not above 0.
bool DAMAssignEditFile(int32_t binaryId);
// The same for an item; false without one.
bool DAMAssignEditFileForItem(TernItem* binary);
