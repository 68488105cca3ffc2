// Host operations that several parts of the document model share: placing a file into a
// frame, replacing text in a story, adding angles and going back to a remembered undo
// level. None of them throws or reports; failures give the neutral result stated.
#pragma once

#include "core/HostIds.h"

#include <cstdint>
#include <filesystem>
#include <string>

// Places `file` into the frame `frame` of the document `db` (images, PDF and EPS into a
// graphic frame, text files into a text frame's story) as one command sequence. Returns the
// placed content's UID; 0 without a database or when the host cannot place the file, the
// frame then left as it was. The global error code is 0 afterwards, whatever happened.
host::UID TernPlaceFileInFrame(host::Database* db, const std::filesystem::path& file, host::UID frame);

// Replaces every occurrence of `find` (case-sensitive) in the story by `replace`, as one
// undo step. Returns the host's error code, 0 on success (also when nothing was found).
[[nodiscard]] host::ErrorCode TernReplaceTextInStory(const std::wstring& find, const std::wstring& replace,
                                                     const host::UIDRef& story);

// a + b in degrees, in (-180, 180] for operands from -360 to 360.
double TernAddAngles(double a, double b);

// The document's undo level: a mark of its undo history that grows by one with each step
// done (steps the host's undo limit dropped count too, so that a level names one state
// however long the list is capped); 0 without a document.
int32_t TernGetUndoLevel(const host::UIDRef& doc);

// Undoes the steps done on the document since TernGetUndoLevel gave `level`; nothing, and
// true, when none were. False, with nothing undone, when the document is missing or a
// step since `level` is no longer on the host's undo list (the limit dropped it, or the
// list was cleared); false too when the host refuses an undo on the way.
[[nodiscard]] bool TernUndoToLevel(const host::UIDRef& doc, int32_t level);
