#include "model/TextWorkspace.h"
#include "model/Hyperlinks.h"
#include "model/private/Persist.h"

#include <algorithm>

namespace host {

void TextWorkspace::AddStory(UID story, int32_t index)
{
    PreDirty();
    InsertAt(mStories, story, index);
}

void TextWorkspace::RemoveStory(UID story)
{
    Hyperlinks::StoryDeleting(GetDataBase(), story);
    PreDirty();
    std::erase(mStories, story);
    mFrameStory.clear();
}

UID TextWorkspace::CachedStoryOfFrame(UID frame) const
{
    auto it = mFrameStory.find(frame);
    return it == mFrameStory.end() ? kInvalidUID : it->second;
}

void TextWorkspace::ResetFrameStoryCache(const std::vector<std::pair<UID, UID>>& frameStories) const
{
    mFrameStory.clear();
    for (const auto& [frame, story] : frameStories) mFrameStory.emplace(frame, story); // the first story wins
}

void TextWorkspace::AddSwatch(UID swatch)
{
    PreDirty();
    mSwatches.push_back(swatch);
    TextModel::SwatchesChanged();
}

void TextWorkspace::RemoveSwatch(UID swatch)
{
    PreDirty();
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

void TextWorkspace::XferOwn(HostStream& s)
{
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
}

} // namespace host
