/*
 * Reads list settings out of text attributes and works out the number text shown before a numbered
 * paragraph. Attribute lookups go through two small typed helpers, so a missing value and one of
 * another type both end in the caller's default. The number text is not stored: each request walks
 * the story from its start to the wanted paragraph, counting per list level, then fills the
 * paragraph's expression with the formatted number. No state is kept between calls.
 */
#include "model/Numbering.h"

#include <map>

namespace host {

namespace {

// An entry that holds another type counts as absent, because std::get_if gives null for it;
// callers need no separate type check.
template <class T>
std::optional<T> ValueIn(const AttributeSet& attrs, ClassID cls)
{
    auto it = attrs.find(cls);
    if (it == attrs.end()) return std::nullopt;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return std::nullopt;
}

UID UIDIn(const AttributeSet& attrs, ClassID cls)
{
    const std::optional<UIDValue> v = ValueIn<UIDValue>(attrs, cls);
    return v ? v->uid : kInvalidUID;
}

// The width is a minimum: 7 at width 3 becomes 007, while 1234 stays as it is.
std::wstring Padded(int32_t number, size_t width)
{
    std::wstring digits = std::to_wstring(number);
    if (digits.size() < width) digits.insert(0, width - digits.size(), L'0');
    return digits;
}

// Takes the largest part that still fits, again and again. The subtractive pairs such as cm and iv
// have their own entries, so 1994 gives m, cm, xc, iv. A number below 1 would give an empty
// string.
std::wstring Roman(int32_t number, bool upper)
{
    static const std::pair<int32_t, const wchar_t*> kParts[] = {
        {1000, L"m"}, {900, L"cm"}, {500, L"d"}, {400, L"cd"}, {100, L"c"}, {90, L"xc"}, {50, L"l"},
        {40, L"xl"},  {10, L"x"},   {9, L"ix"},  {5, L"v"},    {4, L"iv"},  {1, L"i"}};
    std::wstring out;
    for (const auto& [value, text] : kParts)
        for (; number >= value; number -= value) out += text;
    if (upper)
        for (wchar_t& c : out) c = static_cast<wchar_t>(c - L'a' + L'A');
    return out;
}

// a ... z, aa ... az, ba ...
std::wstring Letters(int32_t number, bool upper)
{
    std::wstring out;
    // Base 26 without a zero digit, hence the n - 1 in both places. For 28, 27 % 26 gives b and 27
    // / 26 leaves 1, which gives a in front: ab.
    for (int64_t n = number; n > 0; n = (n - 1) / 26) out.insert(out.begin(), static_cast<wchar_t>((upper ? L'A' : L'a') + (n - 1) % 26));
    return out;
}

} // namespace

std::optional<NumberingSettings> Numbering::SettingsOf(const CompleteTextStyle* style)
{
    if (!style) return std::nullopt;
    const AttributeSet& a = style->Attributes();
    const std::optional<int32_t> type = ValueIn<int32_t>(a, kTextAttrListTypeBoss);
    // The list type decides whether there are settings at all; each later attribute may be
    // missing.
    if (!type) return std::nullopt;
    NumberingSettings s;
    s.listType = *type;
    s.bulletAlignment = ValueIn<int32_t>(a, kTextAttrBulletAlignmentBoss).value_or(0);
    if (const std::optional<BulletChar> bullet = ValueIn<BulletChar>(a, kTextAttrBulletCharBoss)) {
        s.bulletKind = bullet->type;
        s.bulletValue = bullet->code;
    }
    s.bulletFont = UIDIn(a, kTextAttrBulletFontBoss);
    s.bulletFontStyle = ValueIn<std::wstring>(a, kTextAttrBulletFontStyleBoss).value_or(std::wstring());
    s.bulletCharStyle = UIDIn(a, kTextAttrBulletCharStyleBoss);
    s.numberingFormat = ValueIn<ClassID>(a, kTextAttrNumberingFormatBoss).value_or(ClassID());
    s.numberingAlignment = ValueIn<int32_t>(a, kTextAttrNumberAlignmentBoss).value_or(0);
    s.numberingCharStyle = UIDIn(a, kTextAttrNumberCharStyleBoss);
    s.startAt = ValueIn<int32_t>(a, kTextAttrNumberStartAtBoss).value_or(1);
    return s;
}

std::wstring Numbering::FormatNumber(int32_t number, ClassID format)
{
    // Roman numerals and letters have no form for zero or negative numbers, so these come out as
    // plain decimals in every format.
    if (number < 1) return std::to_wstring(number);
    if (format == kNumberingOneZeroBoss) return Padded(number, 2);
    if (format == kNumberingTwoZerosBoss) return Padded(number, 3);
    if (format == kNumberingThreeZerosBoss) return Padded(number, 4);
    if (format == kNumberingRomanUpperBoss || format == kNumberingRomanLowerBoss)
        return Roman(number, format == kNumberingRomanUpperBoss);
    if (format == kNumberingLettersUpperBoss || format == kNumberingLettersLowerBoss)
        return Letters(number, format == kNumberingLettersUpperBoss);
    return std::to_wstring(number);
}

std::wstring Numbering::NumberText(const Story& story, int32_t index, int32_t* consumed)
{
    if (consumed) *consumed = 0;
    if (index < 0 || index >= story.TextLength()) return std::wstring();
    int32_t target = 0;
    story.ParagraphRange(index, &target, nullptr);
    std::map<int32_t, int32_t> counts; // level -> last number
    // Earlier paragraphs must be visited since the number depends on them. Those that aren't
    // numbered leave the counts alone, so a list carries on after them.
    for (int32_t start = 0; start <= target;) {
        int32_t end = 0;
        story.ParagraphRange(start, nullptr, &end);
        // The attributes at a paragraph's first character stand for the whole paragraph.
        const AttributeSet attrs = story.StyleAt(start);
        if (ValueIn<int32_t>(attrs, kTextAttrListTypeBoss).value_or(0) == 2) {
            const int32_t level = ValueIn<int32_t>(attrs, kTextAttrListLevelBoss).value_or(1);
            const int32_t startAt = ValueIn<int32_t>(attrs, kTextAttrNumberStartAtBoss).value_or(1);
            const bool restart = ValueIn<bool>(attrs, kTextAttrNumberRestartBoss).value_or(false);
            const bool carryOn = ValueIn<bool>(attrs, kTextAttrNumberContinueBoss).value_or(true);
            auto it = counts.find(level);
            const int32_t number = restart || !carryOn || it == counts.end() ? startAt : it->second + 1;
            // Forgets the deeper levels, so they begin at their start value under the next parent.
            // With start 1, levels 1, 2, 2, 1, 2 get the numbers 1, 1, 2, 2, 1.
            counts.erase(counts.upper_bound(level), counts.end());
            counts[level] = number;
            if (start == target) {
                const std::wstring expression = ValueIn<std::wstring>(attrs, kTextAttrNumberExpressionBoss).value_or(L"");
                const ClassID format = ValueIn<ClassID>(attrs, kTextAttrNumberingFormatBoss).value_or(ClassID());
                std::wstring out;
                // Replaces ^# with the number and ^t with a tab; other characters, including a
                // lone ^, are copied. With number 3 in lower-case Roman, "^#.^t" becomes "iii."
                // and a tab.
                for (size_t i = 0; i < expression.size(); ++i) {
                    if (expression[i] == L'^' && i + 1 < expression.size() && expression[i + 1] == L'#') {
                        out += FormatNumber(number, format);
                        ++i;
                    } else if (expression[i] == L'^' && i + 1 < expression.size() && expression[i + 1] == L't') {
                        out += L'\t';
                        ++i;
                    } else {
                        out += expression[i];
                    }
                }
                return out;
            }
        }
        // Stops the walk if a paragraph range doesn't advance, which would otherwise loop forever.
        if (end <= start) break;
        start = end;
    }
    return std::wstring();
}

} // namespace host
