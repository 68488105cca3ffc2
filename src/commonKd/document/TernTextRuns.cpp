/*
 * Finds a story and the attribute run at a position in it; a failed lookup leaves `run` untouched.
 */
#include "document/TernTextRuns.h"

#include "model/Story.h"
#include "model/TextModel.h"

host::Story* TernGetStory(const host::UIDRef& story)
{
    return story.IsNull() ? nullptr : host::TextModel::GetStory(story.db, story.uid);
}

bool TernRunAt(const host::Story& story, int32_t pos, TernTextRun* run)
{
    const host::Strand& strand = story.CharStrand();
    if (pos < 0 || pos >= strand.Total())
        return false;
    int32_t start = 0;
    const host::TextRun* r = strand.RunAt(pos, &start);
    if (!r || start + r->length <= pos)
        return false;
    run->attrs = &r->attrs;
    run->start = start;
    // For a run of length 5 starting at 10 and `pos` 12, this is 10 + 5 - 12 = 3.
    run->lengthFrom = start + r->length - pos;
    return true;
}
