// The source of one hyperlink as the content writer reads it: a range of story text.
// A source that is not text (a page item) or that cannot be read answers start 0,
// length 0 and story 0, so it never matches a story.
#pragma once

#include "core/HostIds.h"

#include <cstdint>

class TernHyperlinkSourceInfo {
public:
    // The source of hyperlink `hyperlink` of `db`.
    TernHyperlinkSourceInfo(host::Database* db, host::UID hyperlink);

    int32_t GetStart() const { return mStart; }
    int32_t GetLength() const { return mLength; }
    // The story holding the range; 0 when none.
    host::UID GetStory() const { return mStory; }

private:
    int32_t mStart = 0, mLength = 0;
    host::UID mStory = host::kInvalidUID;
};
