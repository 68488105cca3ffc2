/*
 * Passes one story as both source and target of the copy command.
 */
#include "TernCopyTextRange.h"

#include "model/TextCmds.h"

bool TernCopyTextRange(const host::UIDRef& story, int32_t from, int32_t length, int32_t to)
{
    return host::TextCmds::CopyText(story, from, length, story, to) == host::kSuccess;
}
