/*
 * Holds a document's text and what formats it: stories, styles, swatches, fonts, languages and the
 * workspace that lists them. A Story keeps its characters as UTF-16 units in one string, with two
 * strands of format runs beside it, one for characters and one for paragraphs, whose lengths must
 * both add up to the text's. Edits move text, runs, thread lengths and owned item positions
 * together, after Changed() has marked the object. XferOwn reads and writes through the same
 * calls, so their order is the stored layout. TextModel finds the objects through the workspace,
 * which GetWorkspace creates on first use.
 */
#include "Text.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <unordered_map>

namespace host {

namespace {
template <class T>
HostObject* Make(ClassID cls) { return new T(cls); }

// Transfers the count and then the UIDs; the same code serves reading and writing. When reading,
// the count is held against the bytes left, at four bytes a UID, so a damaged count throws before
// it can cause a huge allocation.
void XferUIDs(HostStream& s, std::vector<UID>& v)
{
    uint32_t n = static_cast<uint32_t>(v.size());
    s.XferInt(n);
    if (s.IsReading()) {
        if (n > s.Remaining() / 4) throw StreamError("list longer than the data");
        v.resize(n);
    }
    for (auto& u : v) s.XferInt(u);
}

void XferU16(HostStream& s, std::u16string& t)
{
    uint32_t n = static_cast<uint32_t>(t.size());
    s.XferInt(n);
    if (s.IsReading()) {
        if (n > s.Remaining() / 2) throw StreamError("text longer than the data");
        t.resize(n);
    }
    // The stored form is little-endian, so on such a machine the buffer is copied in one block.
    // Other machines go unit by unit through XferInt. Both paths must give the same bytes.
    if constexpr (std::endian::native == std::endian::little) {
        // UTF-16LE in memory already.
        if (s.IsReading()) s.ReadExact(t.data(), size_t(n) * 2);
        else s.Write(t.data(), size_t(n) * 2);
    } else {
        for (auto& c : t) {
            uint16_t u = c;
            s.XferInt(u);
            c = static_cast<char16_t>(u);
        }
    }
}

// Transfers a count and then calls `each` on the elements in order. Element sizes differ here, so
// the check assumes just one byte per element; shorter data must be caught while the elements are
// read.
template <class T, class F>
void XferVector(HostStream& s, std::vector<T>& v, F each)
{
    uint32_t n = static_cast<uint32_t>(v.size());
    s.XferInt(n);
    if (s.IsReading()) {
        if (n > s.Remaining()) throw StreamError("list longer than the data");
        v.assign(n, T{});
    }
    for (auto& e : v) each(e);
}

// An index that is negative or past the end appends, which is why callers pass -1 to add at the
// end.
void InsertAt(std::vector<UID>& v, UID uid, int32_t index)
{
    if (index < 0 || index > static_cast<int32_t>(v.size())) index = static_cast<int32_t>(v.size());
    v.insert(v.begin() + index, uid);
}

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
} // namespace

// ---- UTF-16

std::u16string ToUTF16(const std::wstring& s)
{
    std::u16string out;
    out.reserve(s.size());
    // Takes a wchar_t as a whole code point. Surrogate values and values above 0x10FFFF become
    // U+FFFD, so the result holds no half pairs. U+1F600 leaves 0xF600 after the subtraction,
    // whose upper bits 0x3D and lower bits 0x200 give the pair D83D DE00.
    for (wchar_t wc : s) {
        auto c = static_cast<uint32_t>(wc);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::wstring FromUTF16(const std::u16string& s)
{
    std::wstring out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        // Joins a pair only when both halves are there. A lone half is passed on unchanged, and
        // ToUTF16 would then turn it into U+FFFD, so such text does not survive a round trip.
        if (IsHigh(c) && i + 1 < s.size() && IsLow(s[i + 1])) {
            out.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00)));
            ++i;
        } else {
            out.push_back(static_cast<wchar_t>(c));
        }
    }
    return out;
}

// Compares character by character with towupper, so the result follows the C locale. Names of
// different length are unequal from the start: "Straße" with 6 characters does not match "STRASSE"
// with 7.
bool EqualNoCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towupper(static_cast<wint_t>(a[i])) != std::towupper(static_cast<wint_t>(b[i]))) return false;
    return true;
}

// ---- Attribute values

bool PlugInAttr::operator==(const PlugInAttr& o) const
{
    // Two empty values are equal, and an empty one differs from a filled one. Otherwise class and
    // serialized state are compared, so two separate objects with the same content count as equal.
    if (!boss || !o.boss) return !boss && !o.boss;
    return boss->GetClass() == o.boss->GetClass() && boss->StateBytes() == o.boss->StateBytes();
}

PlugInAttr MakePlugInAttr(ClassID cls) { return PlugInAttr{GetObjectModel().CreateObject(cls)}; }

void XferAttrValue(HostStream& s, AttrValue& v)
{
    // The tag is the index of the alternative within AttrValue, which makes the order of the
    // alternatives part of the stored format. A new type has to go at the end and needs its own
    // case below.
    uint8_t tag = static_cast<uint8_t>(v.index());
    s.XferInt(tag);
    // Reading first gives the variant the alternative named by the tag, because the visit below
    // fills in whatever type it finds there. An unknown tag throws, since the size of its value
    // could not be known.
    if (s.IsReading()) {
        switch (tag) {
        case 0: v = false; break;
        case 1: v = int16_t(0); break;
        case 2: v = int32_t(0); break;
        case 3: v = 0.0; break;
        case 4: v = UIDValue{}; break;
        case 5: v = ClassID{}; break;
        case 6: v = std::wstring(); break;
        case 7: v = IntPair{}; break;
        case 8: v = TabStopTable{}; break;
        case 9: v = OpenTypeFeatureList{}; break;
        case 10: v = BulletChar{}; break;
        case 11: v = GradientGeometry{}; break;
        case 12: v = PlugInAttr{}; break;
        default: throw StreamError("unknown attribute value type");
        }
    }
    std::visit(
        [&s](auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, bool>) s.XferBool(x);
            else if constexpr (std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t>) s.XferInt(x);
            else if constexpr (std::is_same_v<T, double>) s.XferDouble(x);
            else if constexpr (std::is_same_v<T, UIDValue>) s.XferInt(x.uid);
            else if constexpr (std::is_same_v<T, ClassID>) s.XferID(x);
            else if constexpr (std::is_same_v<T, std::wstring>) s.XferWString(x);
            else if constexpr (std::is_same_v<T, IntPair>) {
                s.XferInt(x.first);
                s.XferInt(x.second);
            } else if constexpr (std::is_same_v<T, TabStopTable>) {
                XferVector(s, x, [&s](TabStop& t) {
                    s.XferDouble(t.position);
                    s.XferInt(t.alignment);
                    s.XferWString(t.alignChar);
                    s.XferWString(t.leader);
                });
            } else if constexpr (std::is_same_v<T, OpenTypeFeatureList>) {
                XferVector(s, x, [&s](OpenTypeFeature& f) {
                    s.XferString(f.tag);
                    s.XferInt(f.value);
                });
            } else if constexpr (std::is_same_v<T, BulletChar>) {
                s.XferInt(x.type);
                s.XferInt(x.code);
                s.XferInt(x.fontFamily);
                s.XferWString(x.fontStyle);
            } else if constexpr (std::is_same_v<T, GradientGeometry>) {
                s.XferDouble(x.angle);
                s.XferDouble(x.length);
                s.XferDouble(x.center.x);
                s.XferDouble(x.center.y);
                s.XferDouble(x.hiliteAngle);
                s.XferDouble(x.hiliteLength);
            } else if constexpr (std::is_same_v<T, PlugInAttr>) {
                ClassID cls = x.boss ? x.boss->GetClass() : ClassID();
                s.XferID(cls);
                // The state travels as a byte block of its own and is read back through a separate
                // stream. An object that reads less than was written therefore cannot shift the
                // position of what follows in `s`.
                std::vector<uint8_t> state = x.boss && s.IsWriting() ? x.boss->StateBytes() : std::vector<uint8_t>();
                s.XferBytes(state);
                if (s.IsReading()) {
                    x.boss = GetObjectModel().CreateObject(cls);
                    if (!x.boss) throw StreamError("attribute class is not registered");
                    HostStream in(state);
                    x.boss->ReadState(in);
                }
            }
        },
        v);
}

void XferAttributeSet(HostStream& s, AttributeSet& set)
{
    uint32_t n = static_cast<uint32_t>(set.size());
    s.XferInt(n);
    if (s.IsReading()) {
        // The set is emptied first, so entries it held before do not mix with those read. Should a
        // class occur twice in the data, the later value wins.
        set.clear();
        for (uint32_t i = 0; i < n; ++i) {
            ClassID cls;
            s.XferID(cls);
            AttrValue v;
            XferAttrValue(s, v);
            set[cls] = std::move(v);
        }
    } else {
        for (auto& [cls, v] : set) {
            // The key is copied because XferID takes a variable it can fill when reading, and a
            // key inside the set must not change.
            ClassID c = cls;
            s.XferID(c);
            XferAttrValue(s, v);
        }
    }
}

// ---- Strand

int32_t Strand::Total() const
{
    int32_t t = 0;
    for (const auto& r : mRuns) t += r.length;
    return t;
}

// Runs are half open, so a position on a boundary belongs to the run after it. A position at or
// past the end answers the last run, and null comes back just for an empty strand. With runs of 5
// and 3, position 5 gives the second run with start 5, and so does position 8.
const TextRun* Strand::RunAt(int32_t pos, int32_t* runStart) const
{
    int32_t start = 0;
    for (const auto& r : mRuns) {
        if (pos < start + r.length) {
            if (runStart) *runStart = start;
            return &r;
        }
        start += r.length;
    }
    if (!mRuns.empty()) {
        if (runStart) *runStart = start - mRuns.back().length;
        return &mRuns.back();
    }
    return nullptr;
}

// Makes one existing run longer instead of splitting, so new text takes the format in place. With
// runs of 5 and 3, two units at 5 give 7 and 3. Position 0 has no run before it and extends the
// first one, which is what `start == 0` lets through.
void Strand::Insert(int32_t pos, int32_t len)
{
    if (len <= 0) return;
    if (mRuns.empty()) {
        mRuns.push_back({len, kInvalidUID, {}});
        return;
    }
    int32_t start = 0;
    for (auto& r : mRuns) {
        // At a run boundary the text joins the run before it.
        if (pos <= start + r.length && (pos > start || start == 0)) {
            r.length += len;
            return;
        }
        start += r.length;
    }
    mRuns.back().length += len;
}

// Inserts runs with formats of their own, splitting the run at `pos` when needed. The caller must
// insert the same number of units into the text, or the strand's total no longer matches it.
// Coalesce then joins the new runs with neighbours of the same format.
void Strand::InsertRuns(int32_t pos, const std::vector<TextRun>& runs)
{
    size_t at = SplitAt(pos);
    mRuns.insert(mRuns.begin() + static_cast<std::ptrdiff_t>(at), runs.begin(), runs.end());
    Coalesce(at, at + runs.size());
}

void Strand::Erase(int32_t pos, int32_t len)
{
    if (len <= 0) return;
    // The earlier position is split first. Splitting there can add a run and shift the indexes
    // after it, whereas the second split lies further on and leaves `first` valid.
    size_t first = SplitAt(pos), last = SplitAt(pos + len);
    mRuns.erase(mRuns.begin() + static_cast<std::ptrdiff_t>(first), mRuns.begin() + static_cast<std::ptrdiff_t>(last));
    Coalesce(first, first);
}

// Copies the runs that overlap the range, trimmed to it. With runs of 5 and 3, Slice(4, 2) gives
// two runs of length 1. Parts outside the strand yield nothing.
std::vector<TextRun> Strand::Slice(int32_t pos, int32_t len) const
{
    std::vector<TextRun> out;
    int32_t start = 0;
    for (const auto& r : mRuns) {
        int32_t a = std::max(pos, start), b = std::min(pos + len, start + r.length);
        if (a < b) {
            out.push_back(r);
            out.back().length = b - a;
        }
        start += r.length;
    }
    return out;
}

// Returns the index of the run that starts at `pos`, cutting a run in two if it must. With runs of
// 5 and 3, position 2 gives 2, 3, 3 and index 1, while position 5 gives index 1 without a cut. At
// or past the end it returns the number of runs. A cut invalidates pointers to runs, and callers
// follow up with Coalesce.
size_t Strand::SplitAt(int32_t pos)
{
    int32_t start = 0;
    for (size_t k = 0; k < mRuns.size(); ++k) {
        if (pos == start) return k;
        if (pos < start + mRuns[k].length) {
            TextRun tail = mRuns[k];
            tail.length = start + mRuns[k].length - pos;
            mRuns[k].length = pos - start;
            mRuns.insert(mRuns.begin() + static_cast<std::ptrdiff_t>(k + 1), std::move(tail));
            return k + 1;
        }
        start += mRuns[k].length;
    }
    return mRuns.size();
}

void Strand::Coalesce(size_t first, size_t last)
{
    // Only runs in [first - 1, last + 1) can have changed or met a neighbour of their format.
    size_t lo = first > 0 ? first - 1 : 0;
    size_t hi = std::min(last + 1, mRuns.size());
    // Compacts the window in place: `out` is the next free slot and never runs ahead of `r`. Empty
    // runs are dropped, and a run like the one last kept is added to its length. The surplus
    // between `out` and `hi` is erased at the end.
    size_t out = lo;
    for (size_t r = lo; r < hi; ++r) {
        if (mRuns[r].length <= 0) continue;
        if (out > lo && mRuns[out - 1].SameFormat(mRuns[r])) {
            mRuns[out - 1].length += mRuns[r].length;
            continue;
        }
        // Moving a run onto itself could leave its attributes in an unspecified state, so one
        // already in place stays untouched.
        if (out != r) mRuns[out] = std::move(mRuns[r]);
        ++out;
    }
    mRuns.erase(mRuns.begin() + static_cast<std::ptrdiff_t>(out), mRuns.begin() + static_cast<std::ptrdiff_t>(hi));
}

// Replaces the runs by a single one of length `total`; the length inside `format` is ignored.
// `format` must not refer to a run of this same strand, because the runs are cleared before it is
// copied.
void Strand::Reset(int32_t total, const TextRun& format)
{
    mRuns.clear();
    mRuns.push_back(format);
    mRuns.back().length = total;
}

// The lengths are taken as they are read. Story::XferOwn compares their sum with the text
// afterwards.
void Strand::Xfer(HostStream& s)
{
    XferVector(s, mRuns, [&s](TextRun& r) {
        s.XferInt(r.length);
        s.XferInt(r.style);
        XferAttributeSet(s, r.attrs);
    });
}

// ---- Story

Story::Story(ClassID cls) : ModelObject(cls), mSubject(this), mText(1, kTextChar_CR), mVersion(NextVersion())
{
    // A new story holds one end character, so both strands start with one run of length 1. From
    // here on every edit has to keep both totals equal to the text's length.
    mChars.Reset(1, {});
    mParas.Reset(1, {});
}

// One counter serves all stories, so two stories do not share a version number, and a version seen
// before tells that the story has changed since.
uint64_t Story::NextVersion()
{
    static uint64_t counter = 0;
    return ++counter;
}

// Must be called before the members are modified, since PreDirty() has to come ahead of the
// change. The version moves on even when the edit then turns out to change nothing.
void Story::Changed()
{
    PreDirty();
    mVersion = NextVersion();
}

std::u16string Story::Text(int32_t pos, int32_t len) const
{
    // `len` is limited after `pos`, so a negative `pos` does not shorten the range: Text(-3, 5)
    // returns the first 5 units. In a story of length 10, Text(8, 5) returns 2 units.
    pos = std::clamp(pos, 0, Length());
    len = std::clamp(len, 0, Length() - pos);
    return mText.substr(static_cast<size_t>(pos), static_cast<size_t>(len));
}

std::wstring Story::WideText(int32_t pos, int32_t len) const { return FromUTF16(Text(pos, len)); }

// Positions count UTF-16 units. Outside the text it returns 0 with `units` 0. A position on the
// second half of a pair, or on a lone half, returns that bare unit with `units` 1.
char32_t Story::CodePointAt(int32_t pos, int32_t* units) const
{
    if (units) *units = 0;
    if (pos < 0 || pos >= Length()) return 0;
    char16_t c = mText[static_cast<size_t>(pos)];
    if (IsHigh(c) && pos + 1 < Length() && IsLow(mText[static_cast<size_t>(pos) + 1])) {
        if (units) *units = 2;
        return 0x10000 + ((c - 0xD800) << 10) + (mText[static_cast<size_t>(pos) + 1] - 0xDC00);
    }
    if (units) *units = 1;
    return c;
}

// Gives code points with their unit positions. `i` is inside the text on each pass, so `n` is 1 or
// 2 and the loop moves on. A pair that begins on the last unit of the range is returned whole,
// although its second half lies outside.
std::vector<std::pair<int32_t, char32_t>> Story::CodePoints(int32_t pos, int32_t len) const
{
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

int32_t Story::Find(const std::wstring& what, int32_t from, bool ignoreCase) const
{
    std::u16string needle = ToUTF16(what);
    if (needle.empty() || from < 0) return -1;
    if (!ignoreCase) {
        // Only the first match needs checking against TextLength(): a later one would end further
        // on still, and so would fail as well.
        size_t at = mText.find(needle, static_cast<size_t>(from));
        return at == std::u16string::npos || static_cast<int32_t>(at + needle.size()) > TextLength()
                   ? -1
                   : static_cast<int32_t>(at);
    }
    auto up = [](char16_t c) { return static_cast<char16_t>(std::towupper(c)); };
    // The start is limited to the text's size, because an iterator past the end would be
    // undefined; std::u16string::find above copes with that by itself. Case is folded unit by
    // unit, so characters stored as pairs are not folded as letters.
    auto it = std::search(mText.begin() + std::min<size_t>(static_cast<size_t>(from), mText.size()), mText.end(),
                          needle.begin(), needle.end(), [&](char16_t a, char16_t b) { return up(a) == up(b); });
    int32_t at = static_cast<int32_t>(it - mText.begin());
    return it == mText.end() || at + static_cast<int32_t>(needle.size()) > TextLength() ? -1 : at;
}

// The range [start, end) includes the paragraph's end character, and a position on that character
// belongs to the paragraph it ends. In "ab", CR, "cd", CR, position 2 gives 0 to 3 and position 3
// gives 3 to 6.
void Story::ParagraphRange(int32_t pos, int32_t* start, int32_t* end) const
{
    pos = std::clamp(pos, 0, Length() - 1);
    // The search back starts one unit before `pos`, so that an end character at `pos` is not taken
    // for the previous paragraph's. Position 0 needs its own case: 0 - 1 would wrap round and
    // search the whole text.
    size_t s = pos == 0 ? std::u16string::npos : mText.rfind(kTextChar_CR, static_cast<size_t>(pos) - 1);
    size_t e = mText.find(kTextChar_CR, static_cast<size_t>(pos));
    if (start) *start = s == std::u16string::npos ? 0 : static_cast<int32_t>(s) + 1;
    if (end) *end = e == std::u16string::npos ? Length() : static_cast<int32_t>(e) + 1;
}

void Story::ParagraphSpan(int32_t pos, int32_t len, int32_t* start, int32_t* end) const
{
    int32_t s = 0, e = 0, s2 = 0;
    ParagraphRange(pos, &s, &e);
    // Looks up the last unit inside the range, not the one after it, so a range that ends right
    // behind an end character leaves the next paragraph out. An empty range falls back to the
    // paragraph at `pos`.
    ParagraphRange(std::max(pos, pos + len - 1), &s2, &e);
    *start = s;
    *end = e;
}

// `runLength` is the length of the whole run, counted from `runStart`. StyleAt differs: there it
// counts from `pos`.
UID Story::CharStyleAt(int32_t pos, int32_t* runStart, int32_t* runLength) const
{
    int32_t start = 0;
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

// Builds the format in layers, the later ones winning: workspace defaults, paragraph style, the
// paragraph run's own attributes, character style, the character run's own attributes. A style
// that is not found adds nothing. Asking for the workspace creates it in a database that has none,
// so even this query can add objects.
AttributeSet Story::StyleAt(int32_t pos, int32_t* runLength) const
{
    Database* db = GetDataBase();
    AttributeSet out;
    if (TextWorkspace* ws = TextModel::GetWorkspace(db)) out = ws->Defaults();
    auto layer = [&](const AttributeSet& a) {
        for (const auto& [k, v] : a) out[k] = v;
    };
    int32_t ps = 0, cs = 0;
    const TextRun* pr = mParas.RunAt(pos, &ps);
    const TextRun* cr = mChars.RunAt(pos, &cs);
    if (pr) {
        if (auto* st = db ? db->Get<Style>(pr->style) : nullptr) layer(st->Resolved());
        layer(pr->attrs);
    }
    if (cr) {
        if (auto* st = db ? db->Get<Style>(cr->style) : nullptr) layer(st->Resolved());
        layer(cr->attrs);
    }
    if (runLength) {
        // The result holds until the nearer end of the two runs. With a paragraph run from 0 to 10
        // and a character run from 4 to 7, position 5 gives 2.
        int32_t end = Length();
        if (pr) end = std::min(end, ps + pr->length);
        if (cr) end = std::min(end, cs + cr->length);
        *runLength = std::max(0, end - pos);
    }
    return out;
}

std::optional<AttrValue> Story::AttributeAt(int32_t pos, ClassID cls) const
{
    AttributeSet s = StyleAt(pos);
    auto it = s.find(cls);
    if (it == s.end()) return std::nullopt;
    return it->second;
}

// Returns the value when it is the same over the whole range. No value comes back both when values
// differ and when the attribute is not set, so the caller cannot tell these apart. A length of 0
// is treated as 1. It steps from format run to format run, and at least one unit at a time so that
// the loop ends.
std::optional<AttrValue> Story::AttributeOver(int32_t pos, int32_t len, ClassID cls) const
{
    std::optional<AttrValue> first;
    int32_t end = std::min(pos + std::max(len, 1), Length());
    for (int32_t i = std::max(pos, 0); i < end;) {
        int32_t run = 0;
        AttributeSet s = StyleAt(i, &run);
        auto it = s.find(cls);
        std::optional<AttrValue> here = it == s.end() ? std::nullopt : std::optional<AttrValue>(it->second);
        if (i == pos) first = here;
        else if (here != first) return std::nullopt;
        i += std::max(run, 1);
    }
    return first;
}

std::vector<std::pair<int32_t, OwnedItem>> Story::OwnedItemsIn(int32_t pos, int32_t len) const
{
    std::vector<std::pair<int32_t, OwnedItem>> out;
    for (auto it = mOwned.lower_bound(pos); it != mOwned.end() && it->first < pos + len; ++it) out.push_back(*it);
    return out;
}

int32_t Story::AnchorOf(UID owned) const
{
    for (const auto& [pos, item] : mOwned)
        if (item.uid == owned) return pos;
    return -1;
}

// The primary thread comes first in the text, followed by the others in the order of mThreads. Its
// length is not stored but is what the others leave over, its end character included.
int32_t Story::PrimaryLength() const
{
    int32_t n = Length();
    for (const auto& t : mThreads) n -= t.length;
    return n;
}

// The length given excludes the thread's end character. With 10 units and threads of 3 and 2, the
// primary takes 5, so the second of them starts at 8 with length 1. When the thread is not found,
// the outputs keep their old values.
bool Story::ThreadRange(UID dict, int32_t* start, int32_t* length) const
{
    int32_t at = PrimaryLength();
    for (const auto& t : mThreads) {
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
        // The range has to stay within one thread and leave its end character alone. In a primary
        // thread of 5 units, position 3 with length 1 is allowed and with length 2 is not. An
        // empty range at 4, just before the end character, is fine for inserting.
        if (pos < end) return pos + len <= end - 1;
        if (k >= mThreads.size()) return false;
        start = end;
        end = start + mThreads[k].length;
    }
}

int32_t Story::AddThread(UID dict)
{
    Changed();
    int32_t start = Length();
    mText.push_back(kTextChar_CR);
    // InsertRuns is used because Insert would extend the last run and so give the new thread the
    // format of the text before it. Adding at the end of the text leaves all earlier positions as
    // they are.
    mChars.InsertRuns(start, {TextRun{1, kInvalidUID, {}}});
    mParas.InsertRuns(start, {TextRun{1, kInvalidUID, {}}});
    mThreads.push_back({dict, 1});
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
        Changed();
        int32_t n = it->length;
        mText.erase(static_cast<size_t>(at), static_cast<size_t>(n));
        mChars.Erase(at, n);
        mParas.Erase(at, n);
        std::map<int32_t, OwnedItem> moved;
        // Anchors inside the thread lose their entries, and those behind it move back by its
        // length. Unlike EraseUnits, this does not report the items concerned.
        for (auto& [p, item] : mOwned)
            if (p < at || p >= at + n) moved[p >= at + n ? p - n : p] = item;
        mOwned = std::move(moved);
        mThreads.erase(it);
        return true;
    }
    return false;
}

// The thread that holds `pos` grows or shrinks by `delta` (-1: the primary).
static void AdjustThread(std::vector<StoryThread>& threads, int32_t primary, int32_t pos, int32_t delta)
{
    int32_t at = primary;
    // Nothing to adjust in the primary thread: its length follows from the text's length by
    // itself.
    if (pos < at) return;
    for (auto& t : threads) {
        if (pos < at + t.length) {
            t.length += delta;
            return;
        }
        at += t.length;
    }
}

void Story::InsertUnits(int32_t pos, const std::u16string& text)
{
    if (text.empty()) return;
    // The limit keeps the story's last end character last: text meant for the very end goes in
    // before it.
    pos = std::clamp(pos, 0, Length() - 1);
    Changed();
    int32_t n = static_cast<int32_t>(text.size());
    // Has to run before the text grows, because PrimaryLength() is worked out from the text's
    // length. With a primary of 5 and a thread of 3, adding 2 units at 5 first would make the
    // primary look like 7, and position 5 would no longer count as the thread's.
    AdjustThread(mThreads, PrimaryLength(), pos, n);
    mText.insert(static_cast<size_t>(pos), text);
    mChars.Insert(pos, n);
    mParas.Insert(pos, n);
    std::map<int32_t, OwnedItem> moved;
    // An item anchored exactly at `pos` moves too, since its anchor character is pushed along by
    // the new text.
    for (auto& [p, item] : mOwned) moved[p >= pos ? p + n : p] = item;
    mOwned = std::move(moved);
}

void Story::InsertFormatted(int32_t pos, const std::u16string& text, const std::vector<TextRun>& chars,
                            const std::vector<TextRun>& paras)
{
    if (text.empty()) return;
    pos = std::clamp(pos, 0, Length() - 1);
    InsertUnits(pos, text);
    int32_t n = static_cast<int32_t>(text.size());
    // InsertUnits has already extended the neighbouring runs to cover the text, so that part is
    // cut out and replaced by the given runs. The lengths in `chars` and in `paras` must each add
    // up to the text's size, or XferOwn will refuse the story when it is read back.
    mChars.Erase(pos, n);
    mChars.InsertRuns(pos, chars);
    mParas.Erase(pos, n);
    mParas.InsertRuns(pos, paras);
}

// Returns the items whose anchors were erased and leaves it to the caller to deal with them. A
// range that is not editable changes nothing and also returns an empty list, so the result does
// not show whether the erase took place.
std::vector<OwnedItem> Story::EraseUnits(int32_t pos, int32_t len)
{
    std::vector<OwnedItem> removed;
    if (len <= 0 || !IsEditableRange(pos, len)) return removed;
    Changed();
    AdjustThread(mThreads, PrimaryLength(), pos, -len);
    // The paragraph that keeps the joined text keeps the format of its first part.
    int32_t ps = 0, pe = 0;
    ParagraphRange(pos, &ps, &pe);
    mText.erase(static_cast<size_t>(pos), static_cast<size_t>(len));
    mChars.Erase(pos, len);
    mParas.Erase(pos, len);
    std::map<int32_t, OwnedItem> moved;
    for (auto& [p, item] : mOwned) {
        if (p >= pos && p < pos + len) removed.push_back(item);
        else moved[p >= pos + len ? p - len : p] = item;
    }
    mOwned = std::move(moved);
    int32_t ns = 0, ne = 0;
    // `ps` lies at or before `pos`, so it is still valid after the erase. Taking the first end
    // character out of "ab", CR, "cd", CR joins 0 to 5 into one paragraph with the format of "ab".
    // If the erase removes whole paragraphs from their start, the first unit left belongs to the
    // next one, which so keeps its own format.
    ParagraphRange(ps, &ns, &ne);
    if (const TextRun* first = mParas.RunAt(ns)) {
        // A copy is needed because the edit rewrites the very runs that `first` points into.
        TextRun keep = *first;
        mParas.Edit(ns, ne - ns, [&keep](TextRun& r) {
            r.style = keep.style;
            r.attrs = keep.attrs;
        });
    }
    return removed;
}

// Sets the given attributes over those a run already has and leaves the others. With `paragraph`,
// the range is widened to whole paragraphs, so that one paragraph does not end up with several
// formats.
void Story::ApplyAttributes(int32_t pos, int32_t len, const AttributeSet& attrs, bool paragraph)
{
    Changed();
    if (paragraph) {
        int32_t s = 0, e = 0;
        ParagraphSpan(pos, len, &s, &e);
        mParas.Edit(s, e - s, [&](TextRun& r) {
            for (const auto& [k, v] : attrs) r.attrs[k] = v;
        });
    } else {
        mChars.Edit(pos, len, [&](TextRun& r) {
            for (const auto& [k, v] : attrs) r.attrs[k] = v;
        });
    }
}

// An empty class list removes every attribute set directly on the runs, not none. Styles stay in
// place, so the text falls back to what they and the defaults give.
void Story::ClearAttributes(int32_t pos, int32_t len, const std::vector<ClassID>& classes, bool paragraph)
{
    Changed();
    auto clear = [&](TextRun& r) {
        if (classes.empty()) r.attrs.clear();
        for (ClassID c : classes) r.attrs.erase(c);
    };
    if (paragraph) {
        int32_t s = 0, e = 0;
        ParagraphSpan(pos, len, &s, &e);
        mParas.Edit(s, e - s, clear);
    } else {
        mChars.Edit(pos, len, clear);
    }
}

void Story::ApplyStyle(int32_t pos, int32_t len, UID style, bool paragraph, bool clearOverrides)
{
    Changed();
    auto apply = [&](TextRun& r) {
        r.style = style;
        // Without this, the runs keep their own attributes, which StyleAt lays over the style, so
        // the new style may show no effect for those classes.
        if (clearOverrides) r.attrs.clear();
    };
    if (paragraph) {
        int32_t s = 0, e = 0;
        ParagraphSpan(pos, len, &s, &e);
        mParas.Edit(s, e - s, apply);
    } else {
        mChars.Edit(pos, len, apply);
    }
}

void Story::SetFrames(const std::vector<UID>& frames)
{
    Changed();
    mFrames = frames;
}

void Story::SetOwnedItem(int32_t pos, const OwnedItem& item)
{
    Changed();
    mOwned[pos] = item;
}

// Returns before Changed() when nothing is anchored there, so the version stays as it was. The
// anchor character itself remains in the text.
void Story::RemoveOwnedItem(int32_t pos)
{
    if (!mOwned.count(pos)) return;
    Changed();
    mOwned.erase(pos);
}

void Story::XferOwn(HostStream& s)
{
    XferU16(s, mText);
    mChars.Xfer(s);
    mParas.Xfer(s);
    XferUIDs(s, mFrames);
    uint32_t n = static_cast<uint32_t>(mOwned.size());
    s.XferInt(n);
    if (s.IsReading()) {
        mOwned.clear();
        for (uint32_t i = 0; i < n; ++i) {
            int32_t pos = 0;
            OwnedItem item;
            s.XferInt(pos);
            s.XferInt(item.uid);
            s.XferID(item.cls);
            mOwned[pos] = item;
        }
        XferVector(s, mThreads, [&s](StoryThread& t) {
            s.XferInt(t.dict);
            s.XferInt(t.length);
        });
        // Every thread ends with its end character and the primary one is not empty.
        int64_t threadUnits = 0;
        bool threadsOk = true;
        for (const auto& t : mThreads) {
            threadsOk = threadsOk && t.length >= 1;
            threadUnits += t.length;
        }
        // The order of the tests matters: once the threads are known to take less than the text,
        // the primary has at least one unit and the index below is valid. The sum is 64 bits wide
        // so that large lengths cannot wrap. For 8 units with threads of 3 and 2, end characters
        // are expected at 2, 5 and 7.
        threadsOk = threadsOk && threadUnits < static_cast<int64_t>(mText.size()) &&
                    mText[static_cast<size_t>(PrimaryLength()) - 1] == kTextChar_CR;
        if (threadsOk)
            for (int32_t at = PrimaryLength(); const auto& t : mThreads) {
                at += t.length;
                threadsOk = threadsOk && mText[static_cast<size_t>(at) - 1] == kTextChar_CR;
            }
        if (mText.empty() || !threadsOk || mChars.Total() != Length() || mParas.Total() != Length())
            throw StreamError("story text and runs disagree");
    } else {
        for (auto& [pos, item] : mOwned) {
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

// ---- Styles

AttributeSet Style::Resolved() const
{
    // Collects this style and those it is based on, then applies them from the furthest base
    // inwards, so that the nearest style wins. A style met twice ends the chain, as does a depth
    // of 64, so a loop of bases cannot hang it.
    std::vector<const Style*> chain;
    for (const Style* s = this; s && chain.size() < 64; s = GetDataBase() ? GetDataBase()->Get<Style>(s->mBasedOn) : nullptr) {
        if (std::find(chain.begin(), chain.end(), s) != chain.end()) break;
        chain.push_back(s);
    }
    AttributeSet out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& [k, v] : (*it)->mAttrs) out[k] = v;
    return out;
}

void Style::Set(const std::wstring& name, UID basedOn, const AttributeSet& attrs)
{
    PreDirty();
    mName = name;
    mBasedOn = basedOn;
    mAttrs = attrs;
}

void Style::SetAttributes(const AttributeSet& attrs)
{
    PreDirty();
    mAttrs = attrs;
}

void Style::SetNextStyle(UID next)
{
    PreDirty();
    mNext = next;
}

// Records the group on the style's side only. The group's child list is changed separately through
// InsertChild and RemoveChild, and the two have to be kept in step by the caller, as GetWorkspace
// does.
void Style::SetGroup(UID group)
{
    PreDirty();
    mGroup = group;
}

void Style::XferOwn(HostStream& s)
{
    s.XferWString(mName);
    s.XferInt(mBasedOn);
    s.XferInt(mNext);
    s.XferInt(mGroup);
    XferAttributeSet(s, mAttrs);
}

void StyleGroup::Init(const std::wstring& name, UID parent, bool paragraph)
{
    PreDirty();
    mName = name;
    mParent = parent;
    mParagraph = paragraph;
}

void StyleGroup::InsertChild(UID child, int32_t index)
{
    PreDirty();
    InsertAt(mChildren, child, index);
}

void StyleGroup::RemoveChild(UID child)
{
    PreDirty();
    std::erase(mChildren, child);
}

void StyleGroup::XferOwn(HostStream& s)
{
    s.XferWString(mName);
    s.XferInt(mParent);
    s.XferBool(mParagraph);
    XferUIDs(s, mChildren);
}

// ---- Swatches

bool Color::ToRGB(double rgb[3]) const
{
    // A component that is absent counts as 0, so a short list cannot be read past its end.
    auto c = [this](size_t i) { return i < components.size() ? components[i] : 0.0; };
    switch (space) {
    case ColorSpace::kRGB:
        for (int i = 0; i < 3; ++i) rgb[i] = c(static_cast<size_t>(i));
        break;
    case ColorSpace::kGray:
        rgb[0] = rgb[1] = rgb[2] = c(0);
        break;
    case ColorSpace::kCMYK:
        // Each ink takes away its share of the light and black scales the rest: 0, 0.5, 1 and 0.2
        // give 0.8, 0.4 and 0.
        for (int i = 0; i < 3; ++i) rgb[i] = (1 - c(static_cast<size_t>(i))) * (1 - c(3));
        break;
    case ColorSpace::kLAB: {
        // CIE L*a*b* (D65) to sRGB.
        double fy = (c(0) + 16) / 116, fx = fy + c(1) / 500, fz = fy - c(2) / 200;
        auto finv = [](double t) { return t > 6.0 / 29 ? t * t * t : 3 * (6.0 / 29) * (6.0 / 29) * (t - 4.0 / 29); };
        double X = 0.95047 * finv(fx), Y = finv(fy), Z = 1.08883 * finv(fz);
        double lin[3] = {3.2406 * X - 1.5372 * Y - 0.4986 * Z, -0.9689 * X + 1.8758 * Y + 0.0415 * Z,
                         0.0557 * X - 0.2040 * Y + 1.0570 * Z};
        for (int i = 0; i < 3; ++i) {
            // Values at or below the threshold, negative ones included, take the linear branch, so
            // pow does not get a negative base. Results outside 0 to 1 are possible here and are
            // limited after the switch.
            double v = lin[i] <= 0.0031308 ? 12.92 * lin[i] : 1.055 * std::pow(lin[i], 1 / 2.4) - 0.055;
            rgb[i] = v;
        }
        break;
    }
    // No colour to convert: returns false and leaves `rgb` as the caller had it.
    case ColorSpace::kNone:
    default: return false;
    }
    for (int i = 0; i < 3; ++i) rgb[i] = std::clamp(rgb[i], 0.0, 1.0);
    return true;
}

std::wstring Swatch::Hex() const
{
    double rgb[3] = {0, 0, 0};
    // Gradients and colours without an RGB value also answer black, so the string alone does not
    // tell them from a real black. Channels are cut off, not rounded: 0.5 becomes 127, written 7F.
    if (IsGradient() || !mColor.ToRGB(rgb)) return L"#000000";
    wchar_t buf[16];
    std::swprintf(buf, 16, L"#%02X%02X%02X", static_cast<unsigned>(rgb[0] * 255), static_cast<unsigned>(rgb[1] * 255),
                  static_cast<unsigned>(rgb[2] * 255));
    return buf;
}

void Swatch::SetColor(const std::wstring& name, const Color& c, bool standard)
{
    PreDirty();
    mName = name;
    mColor = c;
    mStandard = standard;
}

void Swatch::SetGradient(const std::wstring& name, int32_t type, const std::vector<GradientStop>& stops)
{
    PreDirty();
    mName = name;
    mGradientType = type;
    mStops = stops;
}

void Swatch::XferOwn(HostStream& s)
{
    s.XferWString(mName);
    // The enum goes through an int32_t so that its stored size is fixed. When writing, assigning
    // it back changes nothing.
    int32_t space = static_cast<int32_t>(mColor.space);
    s.XferInt(space);
    mColor.space = static_cast<ColorSpace>(space);
    XferVector(s, mColor.components, [&s](double& d) { s.XferDouble(d); });
    s.XferBool(mStandard);
    s.XferInt(mGradientType);
    XferVector(s, mStops, [&s](GradientStop& g) {
        s.XferInt(g.swatch);
        s.XferDouble(g.location);
        s.XferDouble(g.midpoint);
    });
}

void FontFamily::SetName(const std::wstring& n)
{
    PreDirty();
    mName = n;
}

void FontFamily::XferOwn(HostStream& s) { s.XferWString(mName); }

void Language::Set(int16_t id, const std::wstring& name)
{
    PreDirty();
    mId = id;
    mName = name;
}

void Language::XferOwn(HostStream& s)
{
    s.XferInt(mId);
    s.XferWString(mName);
}

// ---- Text workspace

void TextWorkspace::AddStory(UID story, int32_t index)
{
    PreDirty();
    InsertAt(mStories, story, index);
}

void TextWorkspace::RemoveStory(UID story)
{
    PreDirty();
    std::erase(mStories, story);
}

void TextWorkspace::AddSwatch(UID swatch)
{
    PreDirty();
    mSwatches.push_back(swatch);
}

// Takes the UID off the list; the swatch object is not deleted here.
void TextWorkspace::RemoveSwatch(UID swatch)
{
    PreDirty();
    std::erase(mSwatches, swatch);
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
    mDefaults = d;
}

// Sets the root groups and root styles but not the default styles, which need their own call to
// SetDefaultStyles.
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

// ---- Lookups

namespace {
// The text workspace's UID per database, checked on each use.
std::unordered_map<const Database*, UID>& WorkspaceCache()
{
    // Entries are not removed here, so one may outlast its database, and a new database may even
    // get the same address. That is why GetWorkspace looks the UID up again before it relies on
    // it.
    static std::unordered_map<const Database*, UID> cache;
    return cache;
}

UID MakeSwatch(Database* db, TextWorkspace* ws, const std::wstring& name, const Color& c, bool standard)
{
    UID uid = db->NewUID(kColorSwatchBoss);
    db->Get<Swatch>(uid)->SetColor(name, c, standard);
    ws->AddSwatch(uid);
    return uid;
}

// Collects the styles below a group depth first, in child order, so a nested group's styles come
// where the group stands. Children that are neither groups nor styles are skipped. The groups must
// form a tree, as a loop would recurse without end.
void Walk(Database* db, UID group, std::vector<UID>& out)
{
    auto* g = db->Get<StyleGroup>(group);
    if (!g) return;
    for (UID c : g->Children()) {
        if (db->Get<StyleGroup>(c)) Walk(db, c, out);
        else if (db->Get<Style>(c)) out.push_back(c);
    }
}
} // namespace

// Tries the cached UID, then a scan of the database, which finds the workspace of a document just
// opened, and creates one if both fail. A null database gives null. Callers that only look
// something up can therefore change the database.
TextWorkspace* TextModel::GetWorkspace(Database* db)
{
    if (!db) return nullptr;
    auto& cache = WorkspaceCache();
    auto it = cache.find(db);
    if (it != cache.end())
        if (auto* ws = db->Get<TextWorkspace>(it->second)) return ws;
    for (UID uid : db->AllUIDs())
        if (db->GetClass(uid) == kTextWorkspaceBoss) {
            cache[db] = uid;
            return db->Get<TextWorkspace>(uid);
        }
    // First use: the workspace with its root styles, default attributes and standard swatches.
    UID wsUid = db->NewUID(kTextWorkspaceBoss);
    auto* ws = db->Get<TextWorkspace>(wsUid);
    UID paraRoot = db->NewUID(kStyleGroupBoss), charRoot = db->NewUID(kStyleGroupBoss);
    db->Get<StyleGroup>(paraRoot)->Init(L"", kInvalidUID, true);
    db->Get<StyleGroup>(charRoot)->Init(L"", kInvalidUID, false);
    UID rootPara = db->NewUID(kParaStyleBoss), rootChar = db->NewUID(kCharStyleBoss);
    db->Get<Style>(rootPara)->Set(L"[No Paragraph Style]", kInvalidUID, {});
    db->Get<Style>(rootChar)->Set(L"[None]", kInvalidUID, {});
    db->Get<Style>(rootPara)->SetGroup(paraRoot);
    db->Get<Style>(rootChar)->SetGroup(charRoot);
    db->Get<StyleGroup>(paraRoot)->InsertChild(rootPara, -1);
    db->Get<StyleGroup>(charRoot)->InsertChild(rootChar, -1);
    ws->Init(paraRoot, charRoot, rootPara, rootChar);
    ws->SetDefaultStyles(rootPara, rootChar);
    MakeSwatch(db, ws, L"None", {ColorSpace::kNone, {}}, true);
    MakeSwatch(db, ws, L"Paper", Color::CMYK(0, 0, 0, 0), true);
    UID black = MakeSwatch(db, ws, L"Black", Color::CMYK(0, 0, 0, 1), true);
    MakeSwatch(db, ws, L"Registration", Color::CMYK(1, 1, 1, 1), true);
    // The language and the black swatch must exist before the defaults are set, because the
    // defaults refer to them by UID.
    UID lang = db->NewUID(kLanguageBoss);
    db->Get<Language>(lang)->Set(ApplicationLanguages().front().first, ApplicationLanguages().front().second);
    ws->AddLanguage(lang);
    ws->SetDefaults({{kTextAttrPointSizeBoss, 12.0},
                     {kTextAttrFontStyleBoss, std::wstring(L"Book")},
                     {kTextAttrLanguageBoss, UIDValue{lang}},
                     {kTextAttrColorBoss, UIDValue{black}}});
    cache[db] = wsUid;
    return ws;
}

std::vector<UID> TextModel::Stories(Database* db)
{
    TextWorkspace* ws = GetWorkspace(db);
    return ws ? ws->Stories() : std::vector<UID>();
}

Story* TextModel::GetStory(Database* db, UID uid) { return db ? db->Get<Story>(uid) : nullptr; }

UID TextModel::StoryOfFrame(Database* db, UID frame)
{
    for (UID s : Stories(db))
        if (auto* st = GetStory(db, s)) {
            const auto& f = st->Frames();
            if (std::find(f.begin(), f.end(), frame) != f.end()) return s;
        }
    return kInvalidUID;
}

std::vector<UID> TextModel::AllStyles(Database* db, bool paragraph)
{
    std::vector<UID> out;
    if (TextWorkspace* ws = GetWorkspace(db)) Walk(db, paragraph ? ws->ParaStyleRoot() : ws->CharStyleRoot(), out);
    return out;
}

UID TextModel::FindStyleByName(Database* db, const std::wstring& name, bool paragraph)
{
    // AllStyles lists nothing but UIDs that Get<Style> has already found, so the result needs no
    // null check. When names repeat, the first one in depth-first order wins.
    for (UID s : AllStyles(db, paragraph))
        if (EqualNoCase(db->Get<Style>(s)->GetName(), name)) return s;
    return kInvalidUID;
}

// Walks down one group per part of the path. In "Heads/Title", "Heads" must be a group directly
// under the root and "Title" a style directly in it. A style with a slash in its own name cannot
// be reached this way.
UID TextModel::FindStyleByPath(Database* db, const std::wstring& path, bool paragraph)
{
    TextWorkspace* ws = GetWorkspace(db);
    if (!ws) return kInvalidUID;
    UID group = paragraph ? ws->ParaStyleRoot() : ws->CharStyleRoot();
    size_t from = 0;
    for (;;) {
        size_t slash = path.find(L'/', from);
        std::wstring part = path.substr(from, slash == std::wstring::npos ? std::wstring::npos : slash - from);
        auto* g = db->Get<StyleGroup>(group);
        if (!g) return kInvalidUID;
        UID next = kInvalidUID;
        for (UID c : g->Children()) {
            bool isGroup = db->Get<StyleGroup>(c) != nullptr;
            const std::wstring& n = isGroup ? db->Get<StyleGroup>(c)->GetName() : db->Get<Style>(c)->GetName();
            // While a slash follows, only groups match, and for the last part only styles do, so a
            // group and a style of the same name side by side do not get in each other's way.
            if (isGroup == (slash != std::wstring::npos) && EqualNoCase(n, part)) {
                next = c;
                break;
            }
        }
        if (slash == std::wstring::npos || !next) return next;
        group = next;
        from = slash + 1;
    }
}

// The name must match exactly, case included, unlike the lookups for styles and font families.
UID TextModel::FindSwatchByName(Database* db, const std::wstring& name)
{
    if (TextWorkspace* ws = GetWorkspace(db))
        for (UID s : ws->Swatches())
            if (auto* sw = db->Get<Swatch>(s); sw && sw->GetName() == name) return s;
    return kInvalidUID;
}

std::wstring TextModel::SwatchToHex(Database* db, UID swatch)
{
    auto* sw = db ? db->Get<Swatch>(swatch) : nullptr;
    return sw ? sw->Hex() : L"#000000";
}

UID TextModel::FindSwatchByColor(Database* db, const Color& c)
{
    double rgb[3];
    if (!c.ToRGB(rgb)) return kInvalidUID;
    wchar_t buf[16];
    std::swprintf(buf, 16, L"#%02X%02X%02X", static_cast<unsigned>(rgb[0] * 255), static_cast<unsigned>(rgb[1] * 255),
                  static_cast<unsigned>(rgb[2] * 255));
    if (TextWorkspace* ws = GetWorkspace(db))
        for (UID s : ws->Swatches())
            if (db->GetClass(s) == kColorSwatchBoss && db->Get<Swatch>(s)->GetColor().space != ColorSpace::kNone &&
                db->Get<Swatch>(s)->Hex() == buf)
                return s;
    return kInvalidUID;
}

UID TextModel::FindFontFamily(Database* db, const std::wstring& name)
{
    if (TextWorkspace* ws = GetWorkspace(db))
        for (UID f : ws->FontFamilies())
            if (auto* ff = db->Get<FontFamily>(f); ff && EqualNoCase(ff->GetName(), name)) return f;
    return kInvalidUID;
}

UID TextModel::FindLanguage(Database* db, int16_t id)
{
    if (TextWorkspace* ws = GetWorkspace(db))
        for (UID l : ws->Languages())
            if (auto* lg = db->Get<Language>(l); lg && lg->GetLanguageID() == id) return l;
    return kInvalidUID;
}

UID TextModel::FindLanguageByName(Database* db, const std::wstring& name)
{
    if (TextWorkspace* ws = GetWorkspace(db))
        for (UID l : ws->Languages())
            if (auto* lg = db->Get<Language>(l); lg && lg->GetLanguageID() != 0 && lg->GetName() == name) return l;
    return kInvalidUID;
}

const std::vector<std::pair<int16_t, std::wstring>>& TextModel::ApplicationLanguages()
{
    // The order matters: GetWorkspace gives a new document the first entry as its default
    // language.
    static const std::vector<std::pair<int16_t, std::wstring>> langs = {
        {269, L"English: USA"}, {525, L"English: UK"}, {266, L"Spanish: Castilian"}, {263, L"German: 2006 Reform"},
        {259, L"French"},       {272, L"Italian"},     {274, L"Dutch"},              {0, L"[No Language]"}};
    return langs;
}

// Tells the object model how to make the objects for these class IDs. Paragraph and character
// styles share one C++ type, as do colour and gradient swatches, so the class ID handed to the
// constructor is what keeps them apart.
void RegisterTextClasses(ObjectModel& om)
{
    om.RegisterBuiltinClass(kTextStoryBoss, ClassID(), &Make<Story>);
    om.RegisterBuiltinClass(kTextWorkspaceBoss, ClassID(), &Make<TextWorkspace>);
    om.RegisterBuiltinClass(kParaStyleBoss, ClassID(), &Make<Style>);
    om.RegisterBuiltinClass(kCharStyleBoss, ClassID(), &Make<Style>);
    om.RegisterBuiltinClass(kStyleGroupBoss, ClassID(), &Make<StyleGroup>);
    om.RegisterBuiltinClass(kFontFamilyBoss, ClassID(), &Make<FontFamily>);
    om.RegisterBuiltinClass(kLanguageBoss, ClassID(), &Make<Language>);
    om.RegisterBuiltinClass(kColorSwatchBoss, ClassID(), &Make<Swatch>);
    om.RegisterBuiltinClass(kGradientSwatchBoss, ClassID(), &Make<Swatch>);
}

} // namespace host
