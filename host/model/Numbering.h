// Bulleted and numbered paragraphs: the list settings of a complete style, and the number
// text of a numbered paragraph.
#pragma once

#include "model/CompleteTextStyle.h"
#include "model/Story.h"

#include <optional>
#include <string>

namespace host {

// The bullets-and-numbering settings of a paragraph, with the defaults of an absent class.
struct NumberingSettings {
    int32_t listType = 0;        // 0 none, 1 bullets, 2 numbering
    int32_t bulletAlignment = 0; // 0 left, 1 centre, 2 right
    int32_t bulletKind = 0;      // 0 Unicode, 1 Unicode with font, 2 glyph
    uint32_t bulletValue = 0;    // a code point, or a glyph ID of the bullet font for kind 2
    UID bulletFont = kInvalidUID;
    std::wstring bulletFontStyle;
    UID bulletCharStyle = kInvalidUID;
    ClassID numberingFormat;
    int32_t numberingAlignment = 0;
    UID numberingCharStyle = kInvalidUID;
    int32_t startAt = 1; // where a restart starts counting
};

namespace Numbering {

// The settings of `style`; empty when it is null or has no list type.
std::optional<NumberingSettings> SettingsOf(const CompleteTextStyle* style);

// The number text of the paragraph at `index`: its expression with "^#" replaced by its
// number in its numbering format and "^t" by a tab (other text as it is); empty for a
// paragraph that is not numbered or an index outside the text. Numbers count per level
// (class kTextAttrListLevelBoss, absent 1) over the numbered paragraphs from the story's
// start: a paragraph restarts at its start-at value when it says so, when its level has
// no count yet, or when it does not continue (kTextAttrNumberContinueBoss false);
// otherwise it takes its level's count plus one. A numbered paragraph forgets the counts
// of deeper levels. `consumed`, when given, gets how many story characters from `index`
// show the text: always 0 here, since the number is not part of the story's text.
std::wstring NumberText(const Story& story, int32_t index, int32_t* consumed = nullptr);

// `number` in a numbering format: arabic for the arabic format and for formats without a
// rendering of their own (Kanji, Katakana, unknown classes), zero-padded for the
// zero formats, roman or letters (a ... z, aa ...) for those; numbers below 1 in arabic.
std::wstring FormatNumber(int32_t number, ClassID format);

} // namespace Numbering
} // namespace host
