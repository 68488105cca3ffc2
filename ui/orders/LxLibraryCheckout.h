// Libraries of the editorial system: the user's autoload libraries, the system libraries
// already open read-only, and their check-out into the local repository, opened in the
// host. Main thread.
#pragma once
#include <cstdint>
#include <set>
#include <string>

// Adds the ids of the logged-in user's autoload libraries (command 289; errors shown).
void LoadAutoloadLibraries(std::set<int32_t>& ids);

// Adds the server id of every open library whose "ReadOnly" value is not 0.
void AddOpenManagedLibraries(std::set<int32_t>& ids);

// Checks the libraries out (command 160, ids ascending, `readOnly` as parameter 1) into
// Libraries/<id> of the user's repository and opens them; a library opened read-only
// keeps "ID" 0 and "ReadOnly" = its id, an editable one the reverse. A library already
// open with the same flag is replaced by the download when `reopen`, else stays as it is
// and the download is deleted. The server file name loses "(<id>)." (made "."), and is
// reduced to a bare file name first. The first record that cannot be read or opened
// stops the walk; an opening failure leaves no file behind. Errors are shown only with
// `showErrors`.
void CheckOutLibraries(const std::set<int32_t>& ids, bool readOnly, bool reopen, bool showErrors);

// `fileName` with every "(<id>)." replaced by ".".
std::wstring LibraryLocalFileName(const std::wstring& fileName, int32_t id);
