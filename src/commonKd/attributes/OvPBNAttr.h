// "PBN": the bullets and numbering of a paragraph.
//
// Written: "none" (no list); "B:" and the bullet fields
//   alignment (L, C, R) : kind (U Unicode, F Unicode with font, G glyph) : character code
//   (for G the character the glyph shows) : character style UID : its name : font face
//   name : font family UID : its name : text after the bullet
// or "N:" and the numbering fields, each followed by ":"
//   level : numbering format class ID : its short code : number expression : alignment :
//   character style UID : its name : ON/OFF continue : start-at : ON/OFF restart :
//   list style marker (N, B or empty) : number text.
// A missing UID is written "-1" with an empty name; a field with nothing to show (an
// alignment or kind outside 0..2, a glyph no character maps to) stays empty. Names and
// texts are not escaped: a ":" inside one splits it on reading.
//
// Applied: fields split at ":" keeping empty ones; an empty or missing field applies
// nothing. The list type always (0 unless the first field is exactly "B" or "N"). Besides
// the layout above (a "B" whose third field is U, F or G; an "N" of at least 12 fields),
// the short layouts without alignment, names and number text are read:
//   B:kind:code:char style UID:font face name:font family UID:text
//   N:level:format:code:expression:alignment:char style UID:continue:start-at:restart:marker
// A character style or font family UID counts only when it names one in the target
// document, else the written name is looked up, else nothing is applied; -1 applies
// nothing. A glyph bullet's character becomes the glyph of the bullet face (a character
// bullet with that font when the face has no glyph for it). Marker "N" or "B" adds the
// own attributes of the configured numbered- or bulleted-list paragraph style of the
// level; an empty configured name adds nothing. An integer field that is not one throws
// std::bad_cast: no list type is added (numbering fields before it may be).
#pragma once

#include "attributes/OvAttributes.h"

#include "model/Story.h"

#include <string>
#include <vector>

class OvPBNAttr : public OvAttributes {
public:
    explicit OvPBNAttr(OvStyle* owner) : OvAttributes(owner, L"PBN") {}

    bool Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent) override;
    bool Apply(OvAttributeListPtr list) override;

    // The number text field of a paragraph: `number` without its last `shown` characters,
    // where `shown` (how many story characters from `index` show the number) is first
    // lowered by one for every ignorable character (format controls, separators, variation
    // selectors, object and replacement characters) among them, never below 0. Empty when
    // more characters are shown than the number has.
    static std::wstring NumberTextField(const std::wstring& number, int32_t shown, const host::Story& story,
                                        int32_t index);

private:
    // The fields after "B:" or "N:"; false at a stop (a style, family or run attribute the
    // host cannot give).
    bool WriteBulletFields(int32_t index, std::wstring& out) const;
    bool WriteNumberingFields(int32_t index, std::wstring& out) const;
    void ApplyBulletFields(host::AttributeBossList& list, const std::vector<std::wstring>& fields) const;
    void ApplyNumberingFields(host::AttributeBossList& list, const std::vector<std::wstring>& fields) const;
    // The database of the document a value is applied to: the workspace's, else the source's.
    host::Database* TargetDatabase() const;
    host::Database* SourceDatabase() const;
};
