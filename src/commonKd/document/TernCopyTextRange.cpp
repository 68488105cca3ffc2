/*
 * Checks both stories and both ranges before handing the copy to the host, so a refused request
 * changes nothing.
 */
#include "document/TernCopyTextRange.h"

#include "core/Database.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "output/Scrap.h"

int32_t TernCopyTextRange(const host::UIDRef& sourceStory, int32_t start, int32_t length,
                          const host::UIDRef& targetStory, int32_t targetStart, int32_t targetLength)
{
    const host::Story* source = sourceStory.IsNull() ? nullptr : sourceStory.db->Get<host::Story>(sourceStory.uid);
    const host::Story* target = targetStory.IsNull() ? nullptr : targetStory.db->Get<host::Story>(targetStory.uid);
    if (!source || !target) return 1;
    // Lengths with the end-of-story character; neither range may reach it.
    const int64_t e = source->PrimaryLength(), g = target->PrimaryLength();
    // The sum is 64-bit so that it cannot overflow. With e = 11, start 4 and length 6 end at 10
    // and pass; length 7 is refused.
    if (start < 0 || length <= 0 || int64_t{start} + length > e - 1) return 1;
    if (targetStart < 0 || targetLength < 0 || int64_t{targetStart} + targetLength > g - 1) return 1;
    return host::ItemCopy::CopyText(sourceStory, start, length, targetStory, targetStart, targetLength);
}
