#include "attributes/OvTextSource.h"

#include "model/Story.h"

OvTextSource::OvTextSource(const host::UIDRef& story) : mStory(story) {}

host::Story* OvTextSource::GetStory() const
{
    return mStory.db ? mStory.db->Get<host::Story>(mStory.uid) : nullptr;
}

std::optional<host::ComposeScanner> OvTextSource::Scanner() const
{
    const host::Story* story = GetStory();
    if (!story) return std::nullopt;
    return host::ComposeScanner(story);
}

const host::CompleteTextStyle* OvTextSource::StyleAt(int32_t index, int32_t* runLength)
{
    if (runLength) *runLength = 0;
    const std::optional<host::ComposeScanner> scanner = Scanner();
    if (!scanner) return nullptr;
    std::shared_ptr<const host::CompleteTextStyle> style = scanner->QueryStyleAt(index, runLength);
    if (!style) return nullptr;
    if (style != mStyle) {
        mStyle = std::move(style);
        ++mComputeCount;
    }
    return mStyle.get();
}
