/*
 * Copies the text range of a hyperlink's source at construction; the early return leaves the zero
 * defaults for everything else.
 */
#include "content/TernHyperlinkSourceInfo.h"

#include "model/Hyperlinks.h"

TernHyperlinkSourceInfo::TernHyperlinkSourceInfo(host::Database* db, host::UID hyperlink)
{
    const host::Hyperlink* link = db ? host::Hyperlinks::Get(db, hyperlink) : nullptr;
    if (!link || link->Source().kind != host::HyperlinkSourceKind::kText)
        return;
    mStart = link->Source().start;
    mLength = link->Source().length;
    mStory = link->Source().story;
}
