#include "model/ComposeScanner.h"

#include <unordered_map>

namespace host {

namespace {
// The kept style of a story: [start, end) with the versions it was computed at.
struct KeptStyle {
    uint64_t storyVersion = 0, stylesVersion = 0;
    int32_t start = 0, end = 0;
    std::shared_ptr<const CompleteTextStyle> style;
};

std::unordered_map<const Story*, KeptStyle>& Kept()
{
    static std::unordered_map<const Story*, KeptStyle> kept;
    return kept;
}

// The style made last, with the database and styles version it was made in: the next run
// (of any story) that resolves to the same attributes takes it instead of a copy of its own.
struct SharedStyle {
    uint64_t dbSerial = 0, stylesVersion = 0;
    std::shared_ptr<const CompleteTextStyle> style;
};

SharedStyle& LastMade()
{
    static SharedStyle last;
    return last;
}
} // namespace

std::shared_ptr<const CompleteTextStyle> ComposeScanner::QueryStyleAt(int32_t pos, int32_t* runLength) const
{
    if (runLength) *runLength = 0;
    if (!mStory || pos < 0 || pos >= mStory->Length()) return nullptr;
    // Story versions never repeat in the process, so an entry of a story that went (and whose
    // address a new story took) never matches.
    auto& kept = Kept();
    auto it = kept.find(mStory);
    if (it == kept.end()) {
        if (kept.size() > 256) kept.clear();
        it = kept.emplace(mStory, KeptStyle()).first;
    }
    KeptStyle& k = it->second;
    const uint64_t styles = TextModel::StylesVersion();
    if (!k.style || k.storyVersion != mStory->Version() || k.stylesVersion != styles || pos < k.start || pos >= k.end) {
        int32_t len = 0;
        const AttributeSet& attrs = mStory->StyleRefAt(pos, &len);
        Database* db = mStory->GetDataBase();
        const uint64_t serial = db ? db->GetSerial() : 0;
        SharedStyle& last = LastMade();
        if (!last.style || last.dbSerial != serial || last.stylesVersion != styles ||
            last.style->Attributes() != attrs) {
            last.style = std::make_shared<const CompleteTextStyle>(db, attrs);
            last.dbSerial = serial;
            last.stylesVersion = styles;
        }
        k.style = last.style;
        k.storyVersion = mStory->Version();
        k.stylesVersion = styles;
        k.start = pos;
        k.end = pos + std::max(len, 1);
    }
    if (runLength) *runLength = k.end - pos;
    return k.style;
}

std::optional<AttrValue> ComposeScanner::QueryAttributeAt(int32_t pos, int32_t len, ClassID cls, bool* mixed) const
{
    if (mixed) *mixed = false;
    std::optional<AttrValue> first;
    int32_t run = 0;
    auto style = QueryStyleAt(pos, &run);
    if (!style) return std::nullopt;
    if (const AttrValue* v = style->Find(cls)) first = *v;
    const int32_t end = std::min(pos + std::max(len, 1), mStory->Length());
    for (int32_t i = pos + run; i < end; i += std::max(run, 1)) {
        style = QueryStyleAt(i, &run);
        const AttrValue* v = style ? style->Find(cls) : nullptr;
        if (!v && !first) continue;
        if (!v || !first || !(*v == *first)) {
            if (mixed) *mixed = true;
            return std::nullopt;
        }
    }
    return first;
}

int32_t ComposeScanner::StyleBitsAt(int32_t pos) const
{
    auto style = QueryStyleAt(pos);
    return style ? style->StyleBits() : 0;
}

std::wstring ComposeScanner::FontFamilyAt(int32_t pos) const
{
    auto style = QueryStyleAt(pos);
    return style ? style->FontFamilyName() : std::wstring();
}

} // namespace host
