// The operations on binaries (server objects of kind 16) that talk to the server without
// a dialog of their own: the holder of a check-out, check-out into the local repository's
// Binaries folder, undo check-out, deletion, and import or update of a binary's files.
// Every server call reports its own failure to the user; every modifying answer's update
// group is applied. Main thread only; each call blocks while the server answers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TernItem;

// The user id of the holder of the binary's check-out: 0 nobody (or no item), -1 when the
// server call failed.
int32_t DAMGetBinaryInfo(TernItem* binary);

// Checks the binary out into the Binaries folder. Refused ("The file is check out by
// another user") when another user holds it or its holder cannot be read. On success
// `localFileName` becomes the name of the file the server sent (else the item's file
// name). The name comes from the server: the attachment writer refuses to write one that
// is not a bare name, and callers reach the file only through DAMLocalBinaryPath.
[[nodiscard]] bool DAMCheckOutBinaries(TernItem* binary, std::wstring& localFileName);

// Undoes the check-out and deletes the local copy. False when nobody holds the binary,
// when another user holds it and the user lacks privilege 1055, or when the server
// refused (the local copy is then kept).
[[nodiscard]] bool DAMUndoCheckOutBinaries(TernItem* binary);

// Asks for confirmation, then deletes the binaries one by one in list order; stops at the
// first failure. True when all were deleted. Local copies stay.
[[nodiscard]] bool DAMDeleteBinaries(const std::vector<TernItem*>& binaries);

// Imports a new binary (id 0) or updates one: the editable file (when a path is given),
// and either the exchange file or, with `sameFile`, none (the editable file serves as
// one), with the thumbnails of the file that serves as exchange file. A given file that
// does not exist sends nothing. Answers the binary's id, 0 on failure.
[[nodiscard]] int32_t DAMImportBinary(int32_t binaryId, const std::wstring& assetName, const std::wstring& editablePath,
                                      int32_t fileTypeId, int32_t stageId, const std::wstring& exchangePath,
                                      bool checkIn, bool sameFile);

// Imports a local file as exchange file (and as editable file too with `sameFile`), named
// after the exchange file name without its extension; checked in.
[[nodiscard]] int32_t DAMImportFile(const std::wstring& exchangeFileName, const std::wstring& localPath,
                                    int32_t fileTypeId, int32_t stageId, bool sameFile, int32_t binaryId);

// The Binaries folder of the logged-in user's repository (created when missing); empty
// when it cannot be made.
std::wstring DAMBinariesFolder();
// The path of a name from the server inside the Binaries folder; false (and a log line)
// unless the name is a bare file name: no folder part, not "." or "..", not empty.
[[nodiscard]] bool DAMLocalBinaryPath(const std::wstring& name, std::wstring& path);

// The privileges of the binary actions.
bool DAMMayImportBinaries();           // 1050: the asset palette's "Import"
bool DAMMayCheckInBinaries();          // 1051: the binaries menu's "Check in"
bool DAMMayDeleteBinaries();           // 1052: the binaries menu's "Delete"
bool DAMMayUndoOtherUsersCheckOut();   // 1055: undo a check-out another user holds
bool DAMMayChooseBinaryStage();        // 1129: the stage combo of the import dialog

// The texts the operations show: info alerts titled "Tern" with the translated message.
void DAMShowInfo(const wchar_t* message);
