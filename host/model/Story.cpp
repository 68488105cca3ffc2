/*
 * Holds a story's text as UTF-16 units, with one strand of character runs and one of paragraph
 * runs over the same units, the owned items by position, the further threads and the frames. The
 * primary thread comes first in the text and the others follow in list order, all of them closed
 * by a carriage return. Text edits run inside Edit, which copies the touched span into a Delta
 * before the change; Swap then exchanges that Delta with the story, for undo and redo alike. Text,
 * strands, owned items and thread lengths have to change together, since lookups use one position
 * for all of them. A change takes a new version number, by which StyleRefAt knows whether its
 * cached attributes still fit.
 */
#include "model/Story.h"
#include "model/Compose.h"
#include "model/Hyperlinks.h"
#include "model/Style.h"
#include "model/TextWorkspace.h"
#include "model/private/Surrogates.h"
#include "model/private/Persist.h"

#include <algorithm>
#include <string_view>

namespace host {

Story::Story(ClassID cls)
    : ModelObject(cls, ModelKind::kStory), mSubject(this), mText(1, kTextChar_CR), mVersion(NextVersion())
{
    // A new story is one carriage return, so both strands start with a total of 1 to match it.
    // XferOwn rejects a stored story whose totals differ from its text length.
    mChars.Reset(1, {});
    mParas.Reset(1, {});
}

Story::~Story() { Composer::Forget(this); }

// One counter serves all stories, so two stories do not share a number. It starts at 1, which
// leaves the 0 of an unused StyleMemo matching none.
uint64_t Story::NextVersion()
{
    static uint64_t counter = 0;
    return ++counter;
}

// For changes that Edit's span cannot describe. Callers invoke it before they touch a member.
void Story::Changed()
{
    PreDirty();
    mVersion = NextVersion();
}

// What a change can touch: the text [textPos, textPos + textLen) (replaced by text of any
// length; the owned items there go with it, those after it move), and the runs each strand's
// Window gives for the positions [from, to] (before the change). The threads are kept whole,
// the frames when `frames` is set. With `grow`, the change only inserts text at textPos: each
// strand touched grows the one run Strand::Insert(charFrom or paraFrom) grows, and only that
// run's length is kept.
struct Story::EditSpan {
    int32_t textPos = 0, textLen = 0;
    bool chars = false, paras = false;
    int32_t charFrom = 0, charTo = 0, paraFrom = 0, paraTo = 0;
    bool frames = false;
    bool grow = false;
};

// A recorded change: swapping it into the story replaces the text [pos, pos + len), its owned
// items, the runs [at, at + count) of each strand (or, for a strand whose run grew, the length
// of run `at`), the threads and the frames (when it has them) by what it holds.
class Story::Delta : public UndoDelta {
public:
    // The same call serves undo and redo, because the delta holds the other state after each swap.
    void Swap(HostObject& obj) override
    {
        if (auto* story = dynamic_cast<Story*>(&obj)) story->Swap(*this);
    }
    // `len` measures what the story holds now at `pos`, not the size of `text`. After an insert of
    // 5 units `text` is empty and `len` is 5.
    int32_t pos = 0, len = 0;
    std::u16string text;
    std::vector<std::pair<int32_t, OwnedItem>> owned;
    // The counts are runs now in the story, to be taken out by the next swap; the runs to put in
    // are in `chars` and `paras`.
    size_t charAt = 0, charCount = 0, paraAt = 0, paraCount = 0;
    std::vector<TextRun> chars, paras;
    // When set, the strand's vector stays empty and just the length of the run at the index is
    // exchanged.
    bool charGrown = false, paraGrown = false;
    int32_t charLength = 0, paraLength = 0;
    std::vector<StoryThread> threads;
    bool hasFrames = false;
    std::vector<UID> frames;
};

template <class Change>
void Story::Edit(const EditSpan& span, Change&& change)
{
    // The old content has to be copied before `change` runs, and the size of the new content can
    // be measured only afterwards. Without a database, or when RecordChangeAsDelta answers false,
    // no delta is made, but the change still runs under a new version.
    Database* db = GetDataBase();
    std::unique_ptr<Delta> d;
    if (db && db->RecordChangeAsDelta(this)) {
        d = std::make_unique<Delta>();
        d->pos = span.textPos;
        d->text = mText.substr(static_cast<size_t>(span.textPos), static_cast<size_t>(span.textLen));
        const auto owned = mOwned.In(span.textPos, span.textLen);
        d->owned.assign(owned.begin(), owned.end());
        auto keep = [&span](const Strand& strand, bool touched, int32_t from, int32_t to, size_t* at,
                            std::vector<TextRun>* runs, bool* grown, int32_t* length) {
            if (!touched) return;
            // Holds only while `change` touches the strand through Strand::Insert at `from`:
            // GrowIndex must name the very run that the insert lengthens.
            if (span.grow && !strand.Runs().empty()) {
                // Typing changes one run's length: no copy of the runs and their attributes.
                *at = strand.GrowIndex(from);
                *length = strand.Runs()[*at].length;
                *grown = true;
                return;
            }
            // The window is taken before the change. Its first index stays good afterwards because
            // the runs ahead of it are not touched.
            auto [first, last] = strand.Window(from, to);
            *at = first;
            runs->assign(strand.Runs().begin() + static_cast<std::ptrdiff_t>(first),
                         strand.Runs().begin() + static_cast<std::ptrdiff_t>(last));
        };
        keep(mChars, span.chars, span.charFrom, span.charTo, &d->charAt, &d->chars, &d->charGrown, &d->charLength);
        keep(mParas, span.paras, span.paraFrom, span.paraTo, &d->paraAt, &d->paras, &d->paraGrown, &d->paraLength);
        d->threads = mThreads;
        d->hasFrames = span.frames;
        if (span.frames) d->frames = mFrames;
    }
    const size_t chars = mChars.Runs().size(), paras = mParas.Runs().size();
    // Kept to work out the new span below. Replacing 3 units by 5 in a text of 10 gives 3 + 12 -
    // 10 = 5 units for an undo to take out.
    const int32_t length = Length();
    mVersion = NextVersion();
    change();
    if (!d) return;
    // The span after the change: the runs outside the windows and the text outside the span
    // are the same as before.
    d->len = span.textLen + Length() - length;
    // With 5 runs before, 2 of them in the window, and 6 afterwards, 6 + 2 - 5 = 3 runs now stand
    // in the window's place. For a strand that grew or was not touched the result is 0.
    d->charCount = mChars.Runs().size() + d->chars.size() - chars;
    d->paraCount = mParas.Runs().size() + d->paras.size() - paras;
    db->AddDelta(this, std::move(d));
}

// Exchanges contents instead of copying them back, so that `d` ends up holding what the story had
// and can be swapped again.
void Story::Swap(Delta& d)
{
    // Read before d.text is overwritten: the owned items need it for their shift, and it becomes
    // the new d.len.
    const int32_t added = static_cast<int32_t>(d.text.size());
    std::u16string text = mText.substr(static_cast<size_t>(d.pos), static_cast<size_t>(d.len));
    mText.replace(static_cast<size_t>(d.pos), static_cast<size_t>(d.len), d.text);
    d.text = std::move(text);
    if (d.len > 0 || added > 0 || !d.owned.empty()) {
        std::vector<std::pair<int32_t, OwnedItem>> owned;
        // The order matters. Replace takes out the items of the span and shifts those behind it;
        // the kept items then go in at positions that already fit the restored text. Put in first,
        // they would be taken out or shifted as well.
        mOwned.Replace(d.pos, d.len, added, &owned);
        mOwned.SetAll(d.owned);
        d.owned = std::move(owned);
        NoteOwned(); // items brought back by undo or redo
    }
    d.len = added;
    auto swapRuns = [](Strand& strand, bool grown, size_t at, size_t& count, std::vector<TextRun>& runs,
                       int32_t& length) {
        if (grown) {
            strand.SwapLength(at, length);
            return;
        }
        // Read before the exchange, as `runs` then holds the story's former runs. This many runs
        // now stand in the strand and are what the next swap takes out.
        const size_t kept = runs.size();
        strand.SwapRuns(at, count, runs);
        count = kept;
    };
    swapRuns(mChars, d.charGrown, d.charAt, d.charCount, d.chars, d.charLength);
    swapRuns(mParas, d.paraGrown, d.paraAt, d.paraCount, d.paras, d.paraLength);
    std::swap(mThreads, d.threads);
    if (d.hasFrames) {
        std::swap(mFrames, d.frames);
        NoteFrames();
    }
    // Undo takes a fresh number too instead of going back to the earlier one, so attributes cached
    // before the swap are not matched by position again.
    mVersion = NextVersion();
}

std::u16string Story::Text(int32_t pos, int32_t len) const
{
    // The start is clamped first and the length then cut to what is left: in a text of 10 units,
    // position 8 with length 10 gives 2 units. A negative start moves to 0 without shortening the
    // length.
    pos = std::clamp(pos, 0, Length());
    len = std::clamp(len, 0, Length() - pos);
    return mText.substr(static_cast<size_t>(pos), static_cast<size_t>(len));
}

std::wstring Story::WideText(int32_t pos, int32_t len) const { return FromUTF16(Text(pos, len)); }

char32_t Story::CodePointAt(int32_t pos, int32_t* units) const
{
    if (units) *units = 0;
    // Outside the text the result is 0 with 0 units, so a loop that advances by `units` has to
    // check its range itself.
    if (pos < 0 || pos >= Length()) return 0;
    char16_t c = mText[static_cast<size_t>(pos)];
    if (IsHigh(c) && pos + 1 < Length() && IsLow(mText[static_cast<size_t>(pos) + 1])) {
        if (units) *units = 2;
        // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without its
        // partner falls through and is returned as it is, with one unit.
        return 0x10000 + ((c - 0xD800) << 10) + (mText[static_cast<size_t>(pos) + 1] - 0xDC00);
    }
    if (units) *units = 1;
    return c;
}

std::vector<std::pair<int32_t, char32_t>> Story::CodePoints(int32_t pos, int32_t len) const
{
    // The positions are unit indexes, so the entry after a surrogate pair lies 2 further on. A
    // pair that begins on the last unit of the range is returned whole, although its second unit
    // lies outside.
    std::vector<std::pair<int32_t, char32_t>> out;
    int32_t end = std::min(pos + len, Length());
    for (int32_t i = std::max(pos, 0); i < end;) {
        int32_t n = 1;
        char32_t c = CodePointAt(i, &n);
        out.emplace_back(i, c);
        i += n;
    }
    return out;
}

namespace {
// The first index at or after `from` of unit `c`; the text's size when none. Blocks of 16
// units are compared whole (without a branch per unit, which the compiler turns into
// vector compares) until one holds `c`.
size_t FindUnit(std::u16string_view text, char16_t c, size_t from)
{
    constexpr size_t kBlock = 16;
    const char16_t* p = text.data();
    const size_t n = text.size();
    size_t i = from;
    for (; i + kBlock <= n; i += kBlock) {
        unsigned any = 0;
        for (size_t k = 0; k < kBlock; ++k) any |= static_cast<unsigned>(p[i + k] == c);
        // Leaves `i` at the start of the block with the hit; the loop below finds the exact unit.
        // That loop also covers a tail shorter than a block.
        if (any) break;
    }
    for (; i < n; ++i)
        if (p[i] == c) return i;
    return n;
}

// std::u16string::find, each candidate found by its first unit with FindUnit.
size_t FindUnits(std::u16string_view text, std::u16string_view needle, size_t from)
{
    // Testing `from` first keeps the unsigned subtraction from wrapping. The last test makes sure
    // that a match can fit, so `last` below is at least `from`.
    if (needle.empty() || from > text.size() || needle.size() > text.size() - from) return std::u16string::npos;
    const size_t last = text.size() - needle.size(); // the last index a match can start at
    // The view is cut behind the last possible start, so a failed search returns last + 1 and ends
    // the loop. With 10 units and a needle of 3, `last` is 7 and the failure value is 8.
    for (size_t at = FindUnit(text.substr(0, last + 1), needle[0], from); at <= last;
         at = FindUnit(text.substr(0, last + 1), needle[0], at + 1))
        if (text.compare(at, needle.size(), needle) == 0) return at;
    return std::u16string::npos;
}
} // namespace

int32_t Story::Find(const std::wstring& what, int32_t from, bool ignoreCase) const
{
    std::u16string needle = ToUTF16(what);
    if (needle.empty() || from < 0) return -1;
    if (!ignoreCase) {
        const size_t at = FindUnits(mText, needle, static_cast<size_t>(from));
        // A match has to end within TextLength(). Checking the first hit is enough, since a later
        // one would end further on.
        return at == std::u16string::npos || static_cast<int32_t>(at + needle.size()) > TextLength()
                   ? -1
                   : static_cast<int32_t>(at);
    }
    // Compares unit by unit with towupper, so the result follows the C locale, and case pairs of
    // different length, such as ß and SS, do not match.
    auto up = [](char16_t c) { return static_cast<char16_t>(std::towupper(c)); };
    // The start is capped at the text's size to keep the iterator in range; the search then comes
    // back with end() and the result is -1.
    auto it = std::search(mText.begin() + std::min<size_t>(static_cast<size_t>(from), mText.size()), mText.end(),
                          needle.begin(), needle.end(), [&](char16_t a, char16_t b) { return up(a) == up(b); });
    int32_t at = static_cast<int32_t>(it - mText.begin());
    return it == mText.end() || at + static_cast<int32_t>(needle.size()) > TextLength() ? -1 : at;
}

void Story::ParagraphRange(int32_t pos, int32_t* start, int32_t* end) const
{
    // Relies on the text not being empty. Positions at or past the end count as the last unit.
    pos = std::clamp(pos, 0, Length() - 1);
    // Searches from the unit before `pos`, so a carriage return belongs to the paragraph it
    // closes: in "ab\rcd\r" position 2 gives [0, 3) and position 3 gives [3, 6). Position 0 is set
    // apart because pos - 1 would wrap.
    size_t s = pos == 0 ? std::u16string::npos : mText.rfind(kTextChar_CR, static_cast<size_t>(pos) - 1);
    size_t e = mText.find(kTextChar_CR, static_cast<size_t>(pos));
    if (start) *start = s == std::u16string::npos ? 0 : static_cast<int32_t>(s) + 1;
    if (end) *end = e == std::u16string::npos ? Length() : static_cast<int32_t>(e) + 1;
}

void Story::ParagraphSpan(int32_t pos, int32_t len, int32_t* start, int32_t* end) const
{
    int32_t s = 0, e = 0;
    ParagraphRange(pos, &s, &e);
    // Looks at the last unit of the range and not the one behind it, so a range that ends with a
    // carriage return does not pull in the next paragraph. With length 0 it stays on `pos`.
    ParagraphRange(std::max(pos, pos + len - 1), nullptr, &e);
    *start = s;
    *end = e;
}

UID Story::CharStyleAt(int32_t pos, int32_t* runStart, int32_t* runLength) const
{
    int32_t start = 0;
    // A position without a run gives kInvalidUID and a run length of 0; ParaStyleAt works the same
    // way on the paragraph strand.
    const TextRun* r = mChars.RunAt(pos, &start);
    if (runStart) *runStart = start;
    if (runLength) *runLength = r ? r->length : 0;
    return r ? r->style : kInvalidUID;
}

UID Story::ParaStyleAt(int32_t pos, int32_t* runStart, int32_t* runLength) const
{
    int32_t start = 0;
    const TextRun* r = mParas.RunAt(pos, &start);
    if (runStart) *runStart = start;
    if (runLength) *runLength = r ? r->length : 0;
    return r ? r->style : kInvalidUID;
}

// The complete attributes of the last pair of runs a lookup met on this thread, while that
// story and the styles stay as they were. One set per thread, not per story: a document's
// stories are read one after the other, and a set kept by each of them would hold the
// defaults thousands of times. A story made later at the same address has a version of
// its own. The set is also what the runs resolve to: runs of another story (or elsewhere
// in the same one) with the same styles and overrides, in the same database, take it as
// it is instead of resolving it again.
namespace {
struct StyleMemo {
    // Matched in two steps: these fields tell whether the same pair of runs of the same story is
    // asked for again, and those from `resolved` on tell whether another pair would resolve to the
    // same set.
    const Story* story = nullptr;
    uint64_t storyVersion = 0, stylesVersion = 0;
    // Start positions of the two runs, -1 for a missing one, and the first position at which the
    // set stops applying.
    int32_t para = 0, chars = 0, end = 0;
    AttributeSet attrs;
    // What the set was resolved from.
    bool resolved = false;
    uint64_t dbSerial = 0;
    bool hasPara = false, hasChars = false;
    UID paraStyle = kInvalidUID, charStyle = kInvalidUID;
    AttributeSet paraAttrs, charAttrs;

    // Compares the overrides by value, so runs in different stories can match. A missing run
    // matches just a missing run.
    bool ResolvesTo(uint64_t serial, uint64_t styles, const TextRun* pr, const TextRun* cr) const
    {
        return resolved && dbSerial == serial && stylesVersion == styles && hasPara == (pr != nullptr) &&
               hasChars == (cr != nullptr) && (!pr || (paraStyle == pr->style && paraAttrs == pr->attrs)) &&
               (!cr || (charStyle == cr->style && charAttrs == cr->attrs));
    }
};
thread_local StyleMemo tStyleMemo;
} // namespace

const AttributeSet& Story::StyleRefAt(int32_t pos, int32_t* runLength) const
{
    // The returned reference points into this thread's memo, and a later call on the same thread
    // may overwrite it. Use it before the next lookup, or take the copy that StyleAt makes.
    int32_t ps = -1, cs = -1;
    const TextRun* pr = mParas.RunAt(pos, &ps);
    const TextRun* cr = mChars.RunAt(pos, &cs);
    if (!pr) ps = -1;
    if (!cr) cs = -1;
    const uint64_t styles = TextModel::StylesVersion();
    StyleMemo& m = tStyleMemo;
    if (m.story != this || m.storyVersion != mVersion || m.stylesVersion != styles || m.para != ps || m.chars != cs) {
        Database* db = GetDataBase();
        const uint64_t serial = db ? db->GetSerial() : 0;
        // Cleared first, as is `resolved` below, so that an exception halfway leaves a memo that
        // matches nothing instead of a partly built set.
        m.story = nullptr; // not valid while it is made
        if (!m.ResolvesTo(serial, styles, pr, cr)) {
            m.resolved = false;
            AttributeSet& out = m.attrs;
            out.clear();
            if (TextWorkspace* ws = TextModel::GetWorkspace(db)) out = ws->Defaults();
            // Later layers win: defaults, paragraph style, paragraph overrides, character style,
            // character overrides. A size of 12 from the paragraph style gives way to 14 in the
            // character run.
            auto layer = [&](const AttributeSet& a) {
                for (const auto& [k, v] : a) out.insert_or_assign(k, v);
            };
            if (pr) {
                if (auto* st = db ? db->Get<Style>(pr->style) : nullptr) layer(st->Resolved());
                layer(pr->attrs);
            }
            if (cr) {
                if (auto* st = db ? db->Get<Style>(cr->style) : nullptr) layer(st->Resolved());
                layer(cr->attrs);
            }
            m.dbSerial = serial;
            m.hasPara = pr != nullptr;
            m.hasChars = cr != nullptr;
            m.paraStyle = pr ? pr->style : kInvalidUID;
            m.charStyle = cr ? cr->style : kInvalidUID;
            // Copies and not pointers, because the runs may change or go away while the memo lives
            // on for other stories.
            m.paraAttrs = pr ? pr->attrs : AttributeSet();
            m.charAttrs = cr ? cr->attrs : AttributeSet();
            m.resolved = true;
        }
        // The set applies up to the nearer end of the two runs. With a paragraph run [0, 20) and a
        // character run [5, 12), position 7 gives an end of 12 and a run length of 5.
        int32_t end = Length();
        if (pr) end = std::min(end, ps + pr->length);
        if (cr) end = std::min(end, cs + cr->length);
        m.story = this;
        m.storyVersion = mVersion;
        m.stylesVersion = styles;
        m.para = ps;
        m.chars = cs;
        m.end = end;
    }
    if (runLength) *runLength = std::max(0, m.end - pos);
    return m.attrs;
}

AttributeSet Story::StyleAt(int32_t pos, int32_t* runLength) const { return StyleRefAt(pos, runLength); }

std::optional<AttrValue> Story::AttributeAt(int32_t pos, ClassID cls) const
{
    const AttributeSet& s = StyleRefAt(pos);
    auto it = s.find(cls);
    if (it == s.end()) return std::nullopt;
    return it->second;
}

std::optional<AttrValue> Story::AttributeOver(int32_t pos, int32_t len, ClassID cls) const
{
    // Gives the value that the whole range shares. An empty result means that the attribute is
    // missing throughout or that the runs disagree; a run without it disagrees with one that has
    // it.
    std::optional<AttrValue> first;
    int32_t end = std::min(pos + std::max(len, 1), Length());
    for (int32_t i = std::max(pos, 0); i < end;) {
        int32_t run = 0;
        const AttributeSet& s = StyleRefAt(i, &run);
        auto it = s.find(cls);
        std::optional<AttrValue> here = it == s.end() ? std::nullopt : std::optional<AttrValue>(it->second);
        if (i == pos) first = here;
        else if (here != first) return std::nullopt;
        // Goes from run to run rather than unit by unit; the minimum of 1 guarantees progress.
        i += std::max(run, 1);
    }
    return first;
}

std::vector<std::pair<int32_t, OwnedItem>> Story::OwnedItemsIn(int32_t pos, int32_t len) const
{
    // Copied out, because the view from In is valid just until the next change of the items.
    const auto in = mOwned.In(pos, len);
    return {in.begin(), in.end()};
}

int32_t Story::AnchorOf(UID owned) const
{
    // Walks the items from the start of the text, as the map is ordered by position and not by
    // UID.
    for (const auto& [pos, item] : mOwned)
        if (item.uid == owned) return pos;
    return -1;
}

int32_t Story::PrimaryLength() const
{
    // The primary thread's length is not stored. It is what the others leave: 20 units with
    // threads of 6 and 4 make it 10, closing carriage return included.
    int32_t n = Length();
    for (const auto& t : mThreads) n -= t.length;
    return n;
}

bool Story::ThreadRange(UID dict, int32_t* start, int32_t* length) const
{
    int32_t at = PrimaryLength();
    for (const auto& t : mThreads) {
        // The stored length counts the closing character and the reported one does not: a stored 6
        // is reported as 5. When no thread matches, the outputs are left untouched.
        if (t.dict == dict) {
            *start = at;
            *length = t.length - 1;
            return true;
        }
        at += t.length;
    }
    return false;
}

bool Story::IsEditableRange(int32_t pos, int32_t len) const
{
    if (pos < 0 || len < 0) return false;
    // An edit may not split a surrogate pair.
    auto inPair = [this](int32_t i) {
        return i > 0 && i < Length() && IsHigh(mText[static_cast<size_t>(i) - 1]) && IsLow(mText[static_cast<size_t>(i)]);
    };
    if (inPair(pos) || inPair(pos + len)) return false;
    int32_t start = 0, end = PrimaryLength();
    for (size_t k = 0;; ++k) {
        // The first thread that ends behind `pos` holds it, and the range has to stop before that
        // thread's closing character, which also rules out ranges across threads. In a primary
        // thread of 10 units, position 4 allows a length of 5 but not 6, and an insert at 9 is
        // allowed.
        if (pos < end) return pos + len <= end - 1;
        if (k >= mThreads.size()) return false;
        start = end;
        end = start + mThreads[k].length;
    }
}

void Story::ReplaceUnitsOnReading(char16_t from, char16_t to)
{
    // Swaps unit for unit, so runs, anchors and thread lengths stay valid. It records no change
    // and just takes a new version.
    std::replace(mText.begin(), mText.end(), from, to);
    mVersion = NextVersion();
}

int32_t Story::AddThread(UID dict)
{
    int32_t start = Length();
    Edit({start, 0, true, true, start, start, start, start}, [&] {
        // The new thread gets its closing character and runs without style of its own; InsertRuns
        // is used because Insert would lengthen an existing run.
        mText.push_back(kTextChar_CR);
        mChars.InsertRuns(start, {TextRun{1, kInvalidUID, {}}});
        mParas.InsertRuns(start, {TextRun{1, kInvalidUID, {}}});
        // The length of 1 counts the carriage return, so PrimaryLength() is the same as before the
        // text grew.
        mThreads.push_back({dict, 1});
    });
    return start;
}

bool Story::RemoveThread(UID dict)
{
    int32_t at = PrimaryLength();
    for (auto it = mThreads.begin(); it != mThreads.end(); ++it) {
        if (it->dict != dict) {
            at += it->length;
            continue;
        }
        // Copied because the thread's entry is erased inside the change. That erase also
        // invalidates the iterator, hence the return right behind the edit.
        int32_t n = it->length;
        Edit({at, n, true, true, at, at + n, at, at + n}, [&] {
            mText.erase(static_cast<size_t>(at), static_cast<size_t>(n));
            mChars.Erase(at, n);
            mParas.Erase(at, n);
            mOwned.Replace(at, n, 0);
            mThreads.erase(it);
        });
        return true;
    }
    return false;
}

// The thread that holds `pos` grows or shrinks by `delta` (-1: the primary).
static void AdjustThread(std::vector<StoryThread>& threads, int32_t primary, int32_t pos, int32_t delta)
{
    int32_t at = primary;
    // The primary thread has no entry to adjust, as its length follows from the others.
    if (pos < at) return;
    for (auto& t : threads) {
        // A position at the start of a thread belongs to that thread, not to the one before it.
        if (pos < at + t.length) {
            t.length += delta;
            return;
        }
        at += t.length;
    }
}

// Runs inside an Edit, which does the recording, and expects a position that is already clamped.
void Story::InsertRaw(int32_t pos, const std::u16string& text)
{
    int32_t n = static_cast<int32_t>(text.size());
    // Has to come before the text changes: PrimaryLength() is derived from the text's length, and
    // afterwards the thread borders would be off by `n`.
    AdjustThread(mThreads, PrimaryLength(), pos, n);
    mText.insert(static_cast<size_t>(pos), text);
    mChars.Insert(pos, n);
    mParas.Insert(pos, n);
    // An item anchored exactly at `pos` moves as well, so the new text lands in front of it.
    mOwned.Replace(pos, 0, n);
}

void Story::InsertUnits(int32_t pos, const std::u16string& text)
{
    if (text.empty()) return;
    // Stops at the last unit, so text cannot go behind the closing carriage return of the last
    // thread.
    pos = std::clamp(pos, 0, Length() - 1);
    EditSpan span{pos, 0, true, true, pos, pos, pos, pos};
    // Permitted here because InsertRaw touches the strands through Strand::Insert alone.
    span.grow = true;
    Edit(span, [&] { InsertRaw(pos, text); });
    Hyperlinks::TextInserted(GetDataBase(), GetUID(), pos, static_cast<int32_t>(text.size()));
}

void Story::InsertFormatted(int32_t pos, const std::u16string& text, const std::vector<TextRun>& chars,
                            const std::vector<TextRun>& paras)
{
    if (text.empty()) return;
    pos = std::clamp(pos, 0, Length() - 1);
    Edit({pos, 0, true, true, pos, pos, pos, pos}, [&] {
        // InsertRaw settles text, threads and anchors first; the runs it stretched over the new
        // text are then exchanged for the given ones. `chars` and `paras` must both cover exactly
        // the units of `text`, or the strands no longer match its length. Since runs are added,
        // the span is recorded without `grow`.
        InsertRaw(pos, text);
        int32_t n = static_cast<int32_t>(text.size());
        mChars.Erase(pos, n);
        mChars.InsertRuns(pos, chars);
        mParas.Erase(pos, n);
        mParas.InsertRuns(pos, paras);
    });
    Hyperlinks::TextInserted(GetDataBase(), GetUID(), pos, static_cast<int32_t>(text.size()));
}

std::vector<OwnedItem> Story::EraseUnits(int32_t pos, int32_t len)
{
    std::vector<OwnedItem> removed;
    // A refused range also returns an empty list, so the result alone does not tell whether text
    // was erased.
    if (len <= 0 || !IsEditableRange(pos, len)) return removed;
    // The paragraph that keeps the joined text keeps the format of its first part.
    int32_t ps = 0, pe = 0, joinedEnd = 0;
    ParagraphRange(pos, &ps, &pe);
    // Taken before the erase, while both paragraphs can still be found. The unit at pos + len
    // exists, because an editable range ends before a closing character.
    ParagraphRange(pos + len, nullptr, &joinedEnd);
    // The paragraph window runs from `ps` to `joinedEnd`, wider than the erased text, because
    // KeepJoinedParagraphFormat may rewrite the runs of the whole joined paragraph.
    Edit({pos, len, true, true, pos, pos + len, ps, joinedEnd}, [&] {
        AdjustThread(mThreads, PrimaryLength(), pos, -len);
        mText.erase(static_cast<size_t>(pos), static_cast<size_t>(len));
        mChars.Erase(pos, len);
        mParas.Erase(pos, len);
        std::vector<std::pair<int32_t, OwnedItem>> taken;
        mOwned.Replace(pos, len, 0, &taken);
        for (const auto& [p, item] : taken) removed.push_back(item);
        // Erasing [1, 4) from "ab\rcd\r" leaves "ad\r", and the whole of it takes the paragraph
        // format that "ab" had.
        KeepJoinedParagraphFormat(ps);
    });
    Hyperlinks::TextErased(GetDataBase(), GetUID(), pos, len);
    return removed;
}

std::vector<OwnedItem> Story::ReplaceUnits(int32_t pos, int32_t len, const std::u16string& text)
{
    if (text.empty()) return EraseUnits(pos, len);
    if (len <= 0) {
        InsertUnits(pos, text);
        return {};
    }
    std::vector<OwnedItem> removed;
    if (!IsEditableRange(pos, len)) return removed;
    const int32_t end = pos + len, n = static_cast<int32_t>(text.size());
    // The paragraphs that can take another format: from the one of pos to the one of end.
    int32_t ps = 0, joinedEnd = 0;
    ParagraphRange(pos, &ps, nullptr);
    ParagraphRange(end, nullptr, &joinedEnd);
    Edit({pos, len, true, true, pos, end, ps, joinedEnd}, [&] {
        // One adjustment by the difference, made while the thread lengths still describe the old
        // text.
        AdjustThread(mThreads, PrimaryLength(), pos, n - len);
        mText.replace(static_cast<size_t>(pos), static_cast<size_t>(len), text);
        // The runs as the insert at the end of the range and the erase of the range leave them.
        mChars.Insert(end, n);
        mChars.Erase(pos, len);
        mParas.Insert(end, n);
        mParas.Erase(pos, len);
        std::vector<std::pair<int32_t, OwnedItem>> taken;
        mOwned.Replace(pos, len, n, &taken);
        for (const auto& [p, item] : taken) removed.push_back(item);
        KeepJoinedParagraphFormat(ps);
    });
    // The text has already changed, but the two calls describe an equivalent pair of steps: the
    // new text goes in behind the old, then the old is erased. With position 4, length 3 and 2 new
    // units, that is an insert at 7 and an erase of [4, 7).
    Hyperlinks::TextInserted(GetDataBase(), GetUID(), end, n);
    Hyperlinks::TextErased(GetDataBase(), GetUID(), pos, len);
    return removed;
}

// Called inside an Edit after the text and runs have changed, so the range it finds is that of the
// joined paragraph.
void Story::KeepJoinedParagraphFormat(int32_t pos)
{
    int32_t ns = 0, ne = 0;
    ParagraphRange(pos, &ns, &ne);
    if (const TextRun* first = mParas.RunAt(ns)) {
        // A copy, because the edit below rewrites the runs that `first` points into.
        TextRun keep = *first;
        mParas.Edit(ns, ne - ns, [&keep](TextRun& r) {
            r.style = keep.style;
            r.attrs = keep.attrs;
        });
    }
}

void Story::EditRuns(int32_t pos, int32_t len, bool paragraph, const std::function<void(TextRun&)>& edit)
{
    // Paragraph formatting covers whole paragraphs, so the range is widened to their borders
    // first. In both branches the text span is empty, and the delta keeps just the runs of one
    // strand.
    if (paragraph) {
        int32_t s = 0, e = 0;
        ParagraphSpan(pos, len, &s, &e);
        Edit({0, 0, false, true, 0, 0, s, e}, [&] { mParas.Edit(s, e - s, edit); });
    } else {
        Edit({0, 0, true, false, pos, pos + len, 0, 0}, [&] { mChars.Edit(pos, len, edit); });
    }
}

void Story::ApplyAttributes(int32_t pos, int32_t len, const AttributeSet& attrs, bool paragraph)
{
    EditRuns(pos, len, paragraph, [&](TextRun& r) {
        // Merges into the run's overrides: attributes not named in `attrs` stay as they are.
        for (const auto& [k, v] : attrs) r.attrs[k] = v;
    });
}

void Story::ClearAttributes(int32_t pos, int32_t len, const std::vector<ClassID>& classes, bool paragraph)
{
    EditRuns(pos, len, paragraph, [&](TextRun& r) {
        // An empty class list means all overrides. The run's style stays in either case.
        if (classes.empty()) r.attrs.clear();
        for (ClassID c : classes) r.attrs.erase(c);
    });
}

void Story::ApplyStyle(int32_t pos, int32_t len, UID style, bool paragraph, bool clearOverrides)
{
    EditRuns(pos, len, paragraph, [&](TextRun& r) {
        r.style = style;
        // Without the flag the run's overrides stay and keep covering the new style.
        if (clearOverrides) r.attrs.clear();
    });
}

void Story::SetFrames(const std::vector<UID>& frames)
{
    EditSpan span;
    span.frames = true;
    // The span marks neither text nor runs, so the delta holds the frames and the threads.
    Edit(span, [&] { mFrames = frames; });
    NoteFrames();
}

void Story::NoteFrames() const
{
    if (TextWorkspace* ws = TextModel::GetWorkspace(GetDataBase())) ws->NoteFramesOfStory(GetUID(), mFrames);
}

void Story::NoteOwned() const
{
    // Returns before the workspace is looked up when the story owns nothing.
    if (mOwned.empty()) return;
    if (TextWorkspace* ws = TextModel::GetWorkspace(GetDataBase()))
        for (const auto& [at, item] : mOwned) ws->NoteOwnedOfStory(GetUID(), item.uid);
}

void Story::SetOwnedItem(int32_t pos, const OwnedItem& item)
{
    if (TextWorkspace* ws = TextModel::GetWorkspace(GetDataBase())) ws->NoteOwnedOfStory(GetUID(), item.uid);
    // An anchor in the text is recorded with its character; any other position with the whole state.
    if (pos >= 0 && pos < Length()) return Edit({pos, 1}, [&] { mOwned.Set(pos, item); });
    Changed();
    mOwned.Set(pos, item);
}

void Story::RemoveOwnedItem(int32_t pos)
{
    // With nothing anchored here, no change is recorded and the version stays.
    if (!mOwned.count(pos)) return;
    if (pos >= 0 && pos < Length()) return Edit({pos, 1}, [&] { mOwned.Erase(pos); });
    Changed();
    mOwned.Erase(pos);
}

void Story::XferOwn(HostStream& s)
{
    // The order of these calls is the stored layout: text, character runs, paragraph runs, frames,
    // owned items, threads. Both branches below have to keep to it.
    XferU16(s, mText);
    mChars.Xfer(s);
    mParas.Xfer(s);
    XferUIDs(s, mFrames);
    uint32_t n = static_cast<uint32_t>(mOwned.size());
    s.XferInt(n);
    if (s.IsReading()) {
        mOwned.Clear();
        for (uint32_t i = 0; i < n; ++i) {
            int32_t pos = 0;
            OwnedItem item;
            s.XferInt(pos);
            s.XferInt(item.uid);
            s.XferID(item.cls);
            // Set keeps the map ordered whatever order the entries arrive in; of two entries with
            // the same position the later one remains.
            mOwned.Set(pos, item);
        }
        XferVector(s, mThreads, [&s](StoryThread& t) {
            s.XferInt(t.dict);
            s.XferInt(t.length);
        });
        // Every thread ends with its end character and the primary one is not empty.
        int64_t threadUnits = 0;
        bool threadsOk = true;
        for (const auto& t : mThreads) {
            // A length of at least 1 keeps the index at - 1 below inside its thread. The sum is
            // held in 64 bits so that large stored lengths do not overflow it.
            threadsOk = threadsOk && t.length >= 1;
            threadUnits += t.length;
        }
        // The sum is compared with the text size first, so that PrimaryLength() is at least 1 by
        // the time it is used as an index.
        threadsOk = threadsOk && threadUnits < static_cast<int64_t>(mText.size()) &&
                    mText[static_cast<size_t>(PrimaryLength()) - 1] == kTextChar_CR;
        if (threadsOk)
            for (int32_t at = PrimaryLength(); const auto& t : mThreads) {
                at += t.length;
                threadsOk = threadsOk && mText[static_cast<size_t>(at) - 1] == kTextChar_CR;
            }
        // Refuses a story whose parts disagree, since lookups use one position for text and
        // strands alike. The empty test also protects ParagraphRange, which needs at least one
        // unit.
        if (mText.empty() || !threadsOk || mChars.Total() != Length() || mParas.Total() != Length())
            throw StreamError("story text and runs disagree");
    } else {
        for (auto& [pos, item] : mOwned) {
            // The map hands out const entries while the Xfer calls take references they may write
            // to, hence the copies.
            int32_t p = pos;
            OwnedItem i = item;
            s.XferInt(p);
            s.XferInt(i.uid);
            s.XferID(i.cls);
        }
        XferVector(s, mThreads, [&s](StoryThread& t) {
            s.XferInt(t.dict);
            s.XferInt(t.length);
        });
    }
}

} // namespace host
