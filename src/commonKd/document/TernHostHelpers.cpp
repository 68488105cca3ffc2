/*
 * Wraps host commands and undo counts so that callers get a plain result in place of host error
 * state. The undo pair works together: a level taken before some work is handed back later to undo
 * the work done since.
 */
#include "document/TernHostHelpers.h"

#include "model/TextCmds.h"
#include "output/Place.h"

#include <cmath>

using namespace host;

UID TernPlaceFileInFrame(Database* db, const std::filesystem::path& file, UID frame)
{
    if (!db) return kInvalidUID;
    CommandSequence* seq = CmdUtils::BeginCommandSequence();
    seq->SetName("Place");
    UID content = kInvalidUID;
    if (Place::PlaceFileInFrame(db, file, frame, &content) != kSuccess) content = kInvalidUID;
    // Cleared before the sequence closes, so that closing it does not meet the error of a failed
    // placement.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    // A failed placement has left nothing behind; the sequence's own error adds nothing.
    if (CmdUtils::EndCommandSequence(seq) != kSuccess) content = kInvalidUID;
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    return content;
}

ErrorCode TernReplaceTextInStory(const std::wstring& find, const std::wstring& replace, const UIDRef& story)
{
    return TextCmds::FindAndReplace(story, find, replace, /*ignoreCase=*/false);
}

double TernAddAngles(double a, double b)
{
    if (a < 0) a += 360;
    if (b < 0) b += 360;
    double s = a + b;
    // Brings the sum below a full turn before folding it: 350 + 20 gives 370, then 10; -90 + -80
    // becomes 270 + 280 = 550, then 190, then -170.
    s -= 360 * std::trunc(s / 360);
    if (s > 180) s -= 360;
    return s;
}

int32_t TernGetUndoLevel(const UIDRef& doc)
{
    return doc.db ? doc.db->CountDroppedUndoSteps() + doc.db->GetUndoLevel() : 0;
}

bool TernUndoToLevel(const UIDRef& doc, int32_t level)
{
    if (!doc.db) return false;
    // With 3 steps dropped and 5 on the list, level 6 undoes 2 steps, while level 2 would need 6
    // and is refused.
    const int32_t dropped = doc.db->CountDroppedUndoSteps();
    const int32_t steps = dropped + doc.db->GetUndoLevel() - level;
    if (steps <= 0) return true;
    // The first step done after `level` has gone off the undo list: undo nothing.
    if (level < dropped) return false;
    for (int32_t n = steps; n > 0; --n)
        if (doc.db->Undo() != kSuccess) return false;
    return true;
}
