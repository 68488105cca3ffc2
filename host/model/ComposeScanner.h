// Reads the formatting of a story by position, as composition sees it.
#pragma once

#include "model/CompleteTextStyle.h"
#include "model/Story.h"

#include <memory>
#include <optional>

namespace host {

// A light view of one story; copies are cheap. The complete style of the last run asked for is
// kept per story until the story or any style changes (TextModel::StylesVersion), so the
// positions of one run cost one computation together.
class ComposeScanner {
public:
    explicit ComposeScanner(const Story* story) : mStory(story) {}

    // The complete style at `pos` (0 <= pos < Story::Length()); null out of range or without a
    // story. `runLength` (when given) gets the length from `pos` over which it holds. The style
    // stays valid while it is held, also after a change.
    std::shared_ptr<const CompleteTextStyle> QueryStyleAt(int32_t pos, int32_t* runLength = nullptr) const;
    // The value of one class over [pos, pos + len) (len < 1: at `pos`): nothing when the class is
    // absent somewhere there or its value differs (`mixed`, when given, tells which).
    std::optional<AttrValue> QueryAttributeAt(int32_t pos, int32_t len, ClassID cls, bool* mixed = nullptr) const;
    // Style bits (kFontStyleBold, kFontStyleItalic) of the text at `pos`; 0 out of range.
    int32_t StyleBitsAt(int32_t pos) const;
    // The name of the font family in effect at `pos`; empty out of range.
    std::wstring FontFamilyAt(int32_t pos) const;

private:
    const Story* mStory;
};

} // namespace host
