/*
 * Holds a database's UID lists, style roots and default attributes, plus two lookup caches from
 * frames and owned items to their story. Story entries enter and leave through list helpers that
 * share mStoryIndex; the other setters call PreDirty before they write. Changes to swatches or
 * defaults also move a process-wide version that outside caches compare. The lookup caches are
 * mutable and filled from const methods, without PreDirty.
 */
#include "model/TextWorkspace.h"
#include "model/Hyperlinks.h"
#include "model/Story.h"
#include "model/private/Persist.h"
#include "model/private/UidListChange.h"

#include <algorithm>

namespace host {

void TextWorkspace::AddStory(UID story, int32_t index)
{
    InsertListEntry(*this, &StoriesOf, story, index, &StoriesRestored, &mStoryIndex);
    // A story that comes back (undo of its deletion) brings its frames and owned items.
    if (const Story* added = GetDataBase() ? GetDataBase()->Get<Story>(story) : nullptr) {
        NoteFramesOfStory(story, added->Frames());
        for (const auto& [at, owned] : added->OwnedItems()) NoteOwnedOfStory(story, owned.uid);
    }
}

void TextWorkspace::RemoveStory(UID story)
{
    Hyperlinks::StoryDeleting(GetDataBase(), story);
    if (mDeferRemovals > 0)
        mRemovedStories.push_back(story);
    else
        RemoveListEntry(*this, &StoriesOf, story, &StoriesRestored, &mStoryIndex);
    // Only the removed story's entries go: the others stay good.
    const Story* removed = GetDataBase() ? GetDataBase()->Get<Story>(story) : nullptr;
    // Without the story object its frames and items cannot be listed, so both caches are searched
    // for entries that name it.
    if (!removed) {
        mFrameStory.EraseIf([story](UID, UID shows) { return shows == story; });
        mOwner.EraseIf([story](UID, UID owner) { return owner == story; });
        return;
    }
    // An entry goes only if it still names this story: if item 40 was noted for story 7 and later
    // for story 9, removing 7 keeps it.
    for (const auto& [at, owned] : removed->OwnedItems())
        if (mOwner.Get(owned.uid) == story) mOwner.Erase(owned.uid);
    for (UID frame : removed->Frames())
        if (mFrameStory.Get(frame) == story) mFrameStory.Erase(frame);
}

TextWorkspace::DeferredStoryRemovals::DeferredStoryRemovals(TextWorkspace* ws) : mWorkspace(ws)
{
    if (mWorkspace) ++mWorkspace->mDeferRemovals;
}

TextWorkspace::DeferredStoryRemovals::~DeferredStoryRemovals()
{
    // The null test comes before the decrement. With two nested scopes the count goes 2, 1, 0, and
    // only the last step removes the collected entries.
    if (!mWorkspace || --mWorkspace->mDeferRemovals > 0 || mWorkspace->mRemovedStories.empty()) return;
    std::vector<UID> removed;
    // Empties the member first, so the next outermost scope starts with no removals.
    removed.swap(mWorkspace->mRemovedStories);
    RemoveListEntries(*mWorkspace, &StoriesOf, removed, &StoriesRestored, mWorkspace->mStoryIndex);
}

void TextWorkspace::NoteFramesOfStory(UID story, const std::vector<UID>& frames) const
{
    // Overwrites an earlier story, unlike ResetFrameStoryCache, where the first one stays.
    for (UID frame : frames) mFrameStory.Set(frame, story);
}

UID TextWorkspace::CachedStoryOfFrame(UID frame) const
{
    return mFrameStory.Get(frame);
}

// The pairs must cover every story of the workspace: the flag set at the end makes a missing entry
// mean that the frame shows no story.
void TextWorkspace::ResetFrameStoryCache(const std::vector<std::pair<UID, UID>>& frameStories) const
{
    mFrameStory.clear();
    for (const auto& [frame, story] : frameStories) // the first story wins
        if (mFrameStory.Get(frame) == kInvalidUID) mFrameStory.Set(frame, story);
    mFrameStoryComplete = true;
}

UID TextWorkspace::CachedOwnerOf(UID owned) const
{
    return mOwner.Get(owned);
}

void TextWorkspace::ResetOwnerCache(const std::vector<std::pair<UID, UID>>& ownedStories) const
{
    mOwner.clear();
    for (const auto& [owned, story] : ownedStories) // the first story wins
        if (mOwner.Get(owned) == kInvalidUID) mOwner.Set(owned, story);
    mOwnerComplete = true;
}

void TextWorkspace::NoteOwnedOfStory(UID story, UID owned) const { mOwner.Set(owned, story); }

void TextWorkspace::AddSwatch(UID swatch)
{
    PreDirty();
    mSwatches.push_back(swatch);
    TextModel::SwatchesChanged();
}

void TextWorkspace::RemoveSwatch(UID swatch)
{
    PreDirty();
    // Takes out every occurrence; the version moves even if the swatch was not listed.
    std::erase(mSwatches, swatch);
    TextModel::SwatchesChanged();
}

void TextWorkspace::AddLanguage(UID lang)
{
    PreDirty();
    mLanguages.push_back(lang);
}

void TextWorkspace::AddFontFamily(UID family)
{
    PreDirty();
    mFonts.push_back(family);
}

void TextWorkspace::SetDefaultStyles(UID para, UID chr)
{
    PreDirty();
    mDefaultPara = para;
    mDefaultChar = chr;
}

void TextWorkspace::SetDefaults(const AttributeSet& d)
{
    PreDirty();
    TextModel::StylesChanged();
    mDefaults = d;
}

void TextWorkspace::Init(UID paraRoot, UID charRoot, UID rootPara, UID rootChar)
{
    PreDirty();
    mParaRoot = paraRoot;
    mCharRoot = charRoot;
    mRootPara = rootPara;
    mRootChar = rootChar;
}

// One sequence serves reading and writing, so its order is the stored layout. The index describes
// mStories and is reset before reading replaces that list.
void TextWorkspace::XferOwn(HostStream& s)
{
    if (s.IsReading()) mStoryIndex.Reset();
    XferUIDs(s, mStories);
    XferUIDs(s, mSwatches);
    XferUIDs(s, mLanguages);
    XferUIDs(s, mFonts);
    s.XferInt(mParaRoot);
    s.XferInt(mCharRoot);
    s.XferInt(mRootPara);
    s.XferInt(mRootChar);
    s.XferInt(mDefaultPara);
    s.XferInt(mDefaultChar);
    XferAttributeSet(s, mDefaults);
    if (s.IsReading()) // the defaults read back may differ
        TextModel::StylesChanged();
}

} // namespace host
