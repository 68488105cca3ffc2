// The text workspace of a database: its stories, style roots, swatches, languages and fonts.
#pragma once

#include "core/UIDMap.h"
#include "model/TextAttributes.h"
#include "model/TextModel.h"
#include "model/UidListIndex.h"

#include <utility>

namespace host {

class TextWorkspace : public ModelObject {
public:
    explicit TextWorkspace(ClassID cls) : ModelObject(cls, ModelKind::kTextWorkspace) {}
    using KindClass = TextWorkspace;
    static bool classof(const HostObject* obj) { return IsModelKind(obj, ModelKind::kTextWorkspace); }
    const std::vector<UID>& Stories() const { return mStories; }
    UID ParaStyleRoot() const { return mParaRoot; }   // the root group of paragraph styles
    UID CharStyleRoot() const { return mCharRoot; }   // the root group of character styles
    UID RootParaStyle() const { return mRootPara; }   // "[No Paragraph Style]"
    UID RootCharStyle() const { return mRootChar; }   // "[None]"
    UID DefaultParaStyle() const { return mDefaultPara; }
    UID DefaultCharStyle() const { return mDefaultChar; }
    const std::vector<UID>& Swatches() const { return mSwatches; }
    const std::vector<UID>& Languages() const { return mLanguages; }
    const std::vector<UID>& FontFamilies() const { return mFonts; }
    // The attributes every text starts with (font, size, leading, language, colour).
    const AttributeSet& Defaults() const { return mDefaults; }

    void AddStory(UID story, int32_t index = -1);
    void RemoveStory(UID story);
    // While a scope lives, RemoveStory takes a story's list entry out only when the
    // outermost scope ends, all of them in one pass over the list (a deletion of many
    // frames would shift the list once per story). The list is the same afterwards, undo
    // and redo as well; in between it still lists the stories removed. Open only within one
    // command, around changes that add no story.
    class DeferredStoryRemovals {
    public:
        explicit DeferredStoryRemovals(TextWorkspace* ws);
        ~DeferredStoryRemovals();
        DeferredStoryRemovals(const DeferredStoryRemovals&) = delete;
        DeferredStoryRemovals& operator=(const DeferredStoryRemovals&) = delete;

    private:
        TextWorkspace* mWorkspace;
    };
    void AddSwatch(UID swatch);
    void RemoveSwatch(UID swatch);
    void AddLanguage(UID lang);
    void AddFontFamily(UID family);
    void SetDefaultStyles(UID para, UID chr);
    void SetDefaults(const AttributeSet& d);
    void Init(UID paraRoot, UID charRoot, UID rootPara, UID rootChar);

    // A lookup cache of the story each frame shows (not stored, not undone): entries may be
    // stale, so users check an entry against the story before trusting it. Kept up as stories
    // get frames (NoteFramesOfStory); a story leaving the workspace takes its entries with it;
    // dropped when the workspace's state is restored. Once a full pass has filled it
    // (ResetFrameStoryCache) it is complete: every frame a story of the workspace shows has an
    // entry, so a frame without one shows no story.
    UID CachedStoryOfFrame(UID frame) const;
    bool IsFrameStoryCacheComplete() const { return mFrameStoryComplete; }
    void ResetFrameStoryCache(const std::vector<std::pair<UID, UID>>& frameStories) const;
    void NoteFramesOfStory(UID story, const std::vector<UID>& frames) const;

    // The same kind of cache for the story whose text owns an item (inline frames, tables,
    // footnotes, plug-in items): kept up as stories get owned items (NoteOwnedOfStory, also
    // when a story's state is restored or it comes back), entries checked against the story
    // before use, dropped with a story that leaves the workspace and when the workspace's
    // state is restored; complete once a full pass has filled it (ResetOwnerCache).
    UID CachedOwnerOf(UID owned) const;
    bool IsOwnerCacheComplete() const { return mOwnerComplete; }
    void ResetOwnerCache(const std::vector<std::pair<UID, UID>>& ownedStories) const;
    void NoteOwnedOfStory(UID story, UID owned) const;

protected:
    void XferOwn(HostStream& s) override;
    void StateRestored() override
    {
        mStoryIndex.Reset();
        mFrameStory.clear();
        mFrameStoryComplete = false;
        mOwner.clear();
        mOwnerComplete = false;
        TextModel::StylesChanged();
        TextModel::SwatchesChanged();
    }

private:
    // Undo records a story entering or leaving the list as that one entry.
    static std::vector<UID>& StoriesOf(HostObject& ws) { return static_cast<TextWorkspace&>(ws).mStories; }
    static void StoriesRestored(HostObject& ws) { static_cast<TextWorkspace&>(ws).StateRestored(); }

    std::vector<UID> mStories, mSwatches, mLanguages, mFonts;
    UidListIndex mStoryIndex; // of mStories
    int mDeferRemovals = 0;           // open DeferredStoryRemovals scopes
    std::vector<UID> mRemovedStories; // their removals, in order
    UID mParaRoot = kInvalidUID, mCharRoot = kInvalidUID, mRootPara = kInvalidUID, mRootChar = kInvalidUID;
    UID mDefaultPara = kInvalidUID, mDefaultChar = kInvalidUID;
    AttributeSet mDefaults;
    mutable UIDMap<UID> mFrameStory;
    mutable bool mFrameStoryComplete = false;
    mutable UIDMap<UID> mOwner;
    mutable bool mOwnerComplete = false;
};

} // namespace host
