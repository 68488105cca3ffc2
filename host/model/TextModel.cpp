/*
 * Finds the text objects of a document (stories, styles, swatches, fonts, languages) by name,
 * path, colour, ID or frame, converts between wide strings and UTF-16, and registers the text
 * classes. The lookups that need the document's lists go through GetWorkspace, which finds the one
 * workspace object or builds it with its defaults, so even a search can add objects to a database.
 * Name and path searches answer from per-thread indexes that are rebuilt when the database's
 * change count differs from the one they were built at. NoteStyleRenamed is the exception: it
 * patches the style name index after a single rename. Process-wide version counters for styles and
 * swatches stand apart from these indexes.
 */
#include "model/TextModel.h"
#include "model/FontFamily.h"
#include "model/Language.h"
#include "model/Story.h"
#include "model/StoryImport.h"
#include "model/Style.h"
#include "model/StyleGroup.h"
#include "model/Swatch.h"
#include "model/TextWorkspace.h"
#include "model/private/Surrogates.h"
#include "model/private/Persist.h"
#include "model/private/StyleNames.h"

#include <algorithm>
#include <atomic>
#include <locale.h>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <wctype.h>

namespace host {

// ---- UTF-16

std::u16string ToUTF16(const std::wstring& s)
{
    std::u16string out;
    out.reserve(s.size());
    for (wchar_t wc : s) {
        auto c = static_cast<uint32_t>(wc);
        // Surrogate values and values above 0x10FFFF become U+FFFD, so the result holds only
        // well-formed UTF-16. This must come before the split below, where a value above 0x10FFFF
        // would give a first unit outside the high surrogate range.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c >= 0x10000) {
            // The 20 bits left after the subtraction are split ten and ten. U+1F600 leaves 0xF600:
            // the upper bits are 0x3D and the lower 0x200, which gives the pair D83D DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

// Joins each high and low surrogate pair into one character, so the result can be shorter than the
// input and positions in the two strings differ after such a pair. A surrogate without its partner
// is kept as it is; passing the result back through ToUTF16 turns it into U+FFFD, so such text
// does not survive the round trip.
std::wstring FromUTF16(const std::u16string& s)
{
    std::wstring out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        // The length test comes before the look at the next unit, so a high surrogate at the very
        // end falls to the branch that copies it.
        if (IsHigh(c) && i + 1 < s.size() && IsLow(s[i + 1])) {
            out.push_back(static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00)));
            ++i;
        } else {
            out.push_back(static_cast<wchar_t>(c));
        }
    }
    return out;
}

namespace {
// Upper case under a fixed UTF-8 locale, not the process's (ASCII only if it is missing).
wint_t UpperCase(wchar_t c)
{
    // Made once, on the first call, and kept for the life of the process. newlocale gives 0 when
    // the locale does not exist, and the ASCII mapping below then applies to each call.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (utf8) return ::towupper_l(static_cast<wint_t>(c), utf8);
    return c >= L'a' && c <= L'z' ? static_cast<wint_t>(c - L'a' + L'A') : static_cast<wint_t>(c);
}
} // namespace

bool EqualNoCase(const std::wstring& a, const std::wstring& b)
{
    // Characters are compared one to one, so strings of different length are never equal: a
    // mapping that would change the length, such as "ß" to "SS", does not count as a match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && UpperCase(a[i]) != UpperCase(b[i])) return false;
    return true;
}

// ---- Lookups

namespace {
// One counter for the whole process, not one per database: a style change in one document also
// moves the version seen by users of another. It starts at 1, so a holder can begin with 0 to mean
// that it has read no version yet.
std::atomic<uint64_t>& StylesVersionCounter()
{
    static std::atomic<uint64_t> version{1};
    return version;
}

std::atomic<uint64_t>& SwatchesVersionCounter()
{
    static std::atomic<uint64_t> version{1};
    return version;
}

// The text workspace's UID per database, checked on each use.
std::unordered_map<const Database*, UID>& WorkspaceCache()
{
    static std::unordered_map<const Database*, UID> cache;
    return cache;
}

// Takes the workspace from the caller, which is still building it, and lists the swatch only once
// its name and colour are set.
UID MakeSwatch(Database* db, TextWorkspace* ws, const std::wstring& name, const Color& c, bool standard)
{
    UID uid = db->NewUID(kColorSwatchBoss);
    db->Get<Swatch>(uid)->SetColor(name, c, standard);
    ws->AddSwatch(uid);
    return uid;
}

// Collects the styles below a group depth first, in child order; the groups themselves are not
// added. A child that is neither a group nor a style is passed over, and a UID that is no group
// adds nothing.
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

// Tries the cached UID, then a scan of the database, and only then creates a workspace. Callers
// that compare the change count call this first, so that objects made here are already counted
// when they read it.
TextWorkspace* TextModel::GetWorkspace(Database* db)
{
    if (!db) return nullptr;
    auto& cache = WorkspaceCache();
    auto it = cache.find(db);
    // The key is only an address and the UID may have gone stale, so a hit counts only if the
    // object is still a workspace. Otherwise the scan or the creation below overwrites the entry.
    if (it != cache.end())
        if (auto* ws = db->Get<TextWorkspace>(it->second)) return ws;
    // Finds the workspace of a database that already has one but is not in the cache. Without this
    // pass a second workspace would be created beside the first.
    for (UID uid : db->AllUIDs())
        if (db->GetClass(uid) == kTextWorkspaceBoss) {
            cache[db] = uid;
            return db->Get<TextWorkspace>(uid);
        }
    // First use: the workspace with its root styles, default attributes and standard swatches.
    UID wsUid = db->NewUID(kTextWorkspaceBoss);
    auto* ws = db->Get<TextWorkspace>(wsUid);
    // The two root groups have no name and no parent; the last argument of Init tells the
    // paragraph tree from the character tree.
    UID paraRoot = db->NewUID(kStyleGroupBoss), charRoot = db->NewUID(kStyleGroupBoss);
    db->Get<StyleGroup>(paraRoot)->Init(L"", kInvalidUID, true);
    db->Get<StyleGroup>(charRoot)->Init(L"", kInvalidUID, false);
    UID rootPara = db->NewUID(kParaStyleBoss), rootChar = db->NewUID(kCharStyleBoss);
    // The font family must exist before the root paragraph style is set, because the style's
    // defaults store the family's UID.
    UID sans = db->NewUID(kFontFamilyBoss);
    db->Get<FontFamily>(sans)->SetName(L"DejaVu Sans");
    ws->AddFontFamily(sans);
    db->Get<Style>(rootPara)->Set(L"[No Paragraph Style]", kInvalidUID, RootParagraphDefaults(sans));
    // The root character style carries no attributes, unlike the root paragraph style, which gets
    // the full table of defaults.
    db->Get<Style>(rootChar)->Set(L"[None]", kInvalidUID, {});
    db->Get<Style>(rootPara)->SetGroup(paraRoot);
    db->Get<Style>(rootChar)->SetGroup(charRoot);
    db->Get<StyleGroup>(paraRoot)->InsertChild(rootPara, -1);
    db->Get<StyleGroup>(charRoot)->InsertChild(rootChar, -1);
    ws->Init(paraRoot, charRoot, rootPara, rootChar);
    ws->SetDefaultStyles(rootPara, rootChar);
    MakeSwatch(db, ws, L"None", {ColorSpace::kNone, {}}, true);
    MakeSwatch(db, ws, L"Paper", Color::CMYK(0, 0, 0, 0), true);
    // This UID is kept because the default text colour set below refers to it; the other standard
    // swatches are only listed.
    UID black = MakeSwatch(db, ws, L"Black", Color::CMYK(0, 0, 0, 1), true);
    MakeSwatch(db, ws, L"Registration", Color::CMYK(1, 1, 1, 1), true);
    UID lang = db->NewUID(kLanguageBoss);
    // The first entry of ApplicationLanguages becomes the language of a new document, so
    // reordering that table changes the default.
    db->Get<Language>(lang)->Set(ApplicationLanguages().front().first, ApplicationLanguages().front().second);
    ws->AddLanguage(lang);
    ws->SetDefaults({{kTextAttrLanguageBoss, UIDValue{lang}},
                     {kTextAttrColorBoss, UIDValue{black}}});
    cache[db] = wsUid;
    return ws;
}

// Returns a copy of the list, so a caller may add or remove stories while it loops over the
// result. A null database gives an empty list.
std::vector<UID> TextModel::Stories(Database* db)
{
    TextWorkspace* ws = GetWorkspace(db);
    return ws ? ws->Stories() : std::vector<UID>();
}

Story* TextModel::GetStory(Database* db, UID uid) { return db ? db->Get<Story>(uid) : nullptr; }

UID TextModel::StoryOfFrame(Database* db, UID frame)
{
    TextWorkspace* ws = GetWorkspace(db);
    if (!ws) return kInvalidUID;
    auto shows = [frame](const Story* story) {
        const auto& f = story->Frames();
        return std::find(f.begin(), f.end(), frame) != f.end();
    };
    // The cache answers in constant time while the frame's story still shows it and is in
    // the workspace (a story leaving it drops the cache); otherwise one pass over the
    // stories answers and refills the cache for every frame.
    // A complete cache without an entry answers "no story" at once (frames of other kinds are
    // looked up often); a stale entry still takes the full pass.
    const UID cached = ws->CachedStoryOfFrame(frame);
    // An absent entry is proof only when the cache is complete. With an incomplete cache the frame
    // may belong to a story not yet recorded, so the full pass has to run.
    if (cached == kInvalidUID && ws->IsFrameStoryCacheComplete()) return kInvalidUID;
    if (cached != kInvalidUID)
        if (const Story* story = GetStory(db, cached); story && shows(story)) return cached;
    UID found = kInvalidUID;
    std::vector<std::pair<UID, UID>> frameStories;
    for (UID s : ws->Stories())
        if (const Story* story = GetStory(db, s)) {
            // The loop does not stop at the first match, since the refilled cache needs the frames
            // of every story. If two stories list the same frame, the answer is the one that comes
            // first in the workspace.
            for (UID f : story->Frames()) frameStories.emplace_back(f, s);
            if (found == kInvalidUID && shows(story)) found = s;
        }
    ws->ResetFrameStoryCache(frameStories);
    return found;
}

std::vector<UID> TextModel::AllStyles(Database* db, bool paragraph)
{
    // In a workspace built by GetWorkspace the result includes the root style itself, as it is a
    // child of its root group.
    std::vector<UID> out;
    if (TextWorkspace* ws = GetWorkspace(db)) Walk(db, paragraph ? ws->ParaStyleRoot() : ws->CharStyleRoot(), out);
    return out;
}

namespace {
// A name as EqualNoCase compares it: each character in upper case.
std::wstring NameKey(const std::wstring& name)
{
    // Two names have equal keys exactly when EqualNoCase calls them equal, which lets a hash map
    // stand in for pairwise comparison. Both must keep using UpperCase, or indexed lookups and
    // direct comparisons would disagree.
    std::wstring key(name);
    for (wchar_t& c : key) c = static_cast<wchar_t>(UpperCase(c));
    return key;
}

// The styles of one kind by name key, each name's styles in the order of the depth-first
// walk (the first answers), built in one walk and kept until the database changes (its
// change count); a rename made through NoteStyleRenamed moves its style in place. The host
// runs on one thread; each thread keeps its own.
struct StyleNameIndex {
    // The index is valid only while both the database's serial and its change count match. The
    // serial is needed because two databases can have the same count.
    uint64_t serial = 0;
    uint64_t changes = 0;
    std::unordered_map<std::wstring, std::vector<UID>> byName;
    // Kept so that a renamed style can be put at the right place among others of its new name
    // without walking the tree again.
    std::unordered_map<UID, size_t> order; // each style's place in the walk
};

// One index for each kind and thread, holding one database at a time: searching two documents in
// turn rebuilds it on each switch.
StyleNameIndex& NameIndex(bool paragraph)
{
    thread_local StyleNameIndex indexes[2];
    return indexes[paragraph ? 1 : 0];
}
} // namespace

UID TextModel::FindStyleByName(Database* db, const std::wstring& name, bool paragraph)
{
    if (!GetWorkspace(db)) return kInvalidUID;
    StyleNameIndex& index = NameIndex(paragraph);
    // The change count covers the whole database, so a change that has nothing to do with styles
    // also leads to a rebuild at the next search.
    if (index.serial != db->GetSerial() || index.changes != db->ChangeCount()) {
        index.byName.clear();
        index.order.clear();
        for (UID s : AllStyles(db, paragraph)) {
            // The size before the insertion is the style's place: the first style gets 0, the next
            // 1. Appending in the same loop keeps each name's list in that order, so its front is
            // the first style of the walk.
            index.order.emplace(s, index.order.size());
            index.byName[NameKey(db->Get<Style>(s)->GetName())].push_back(s);
        }
        index.serial = db->GetSerial();
        index.changes = db->ChangeCount();
    }
    auto it = index.byName.find(NameKey(name));
    return it == index.byName.end() ? kInvalidUID : it->second.front();
}

// To be called after the rename, with the old name and the change count read before it. The new
// name is taken from the style itself. Skipping the call does no harm to results: the next search
// sees a different count and rebuilds.
void NoteStyleRenamed(Database* db, UID style, const std::wstring& oldName, uint64_t changesBefore)
{
    const auto* st = db ? db->Get<Style>(style) : nullptr;
    if (!st) return;
    StyleNameIndex& index = NameIndex(st->IsParagraphStyle());
    // Only a rename that was the one change since the index was current moves the entry;
    // anything else leaves the index to be rebuilt.
    if (index.serial != db->GetSerial() || index.changes != changesBefore || db->ChangeCount() != changesBefore + 1)
        return;
    auto at = index.order.find(style);
    auto from = index.byName.find(NameKey(oldName));
    if (at == index.order.end() || from == index.byName.end()) {
        // The index does not know the style or its old name, so it cannot be patched. The count is
        // at least changesBefore + 1 here, so a stored 0 does not match it and the next search
        // rebuilds.
        index.changes = 0;
        return;
    }
    auto& was = from->second;
    was.erase(std::remove(was.begin(), was.end(), style), was.end());
    // An emptied list must go, because FindStyleByName takes the front of any list it finds. The
    // removal also comes before the new name is looked up, since the two keys are the same when
    // only the case changed.
    if (was.empty()) index.byName.erase(from);
    auto& now = index.byName[NameKey(st->GetName())];
    // Inserts by place in the walk, not at the end, so that the first style still answers. If the
    // new name already has styles at places 2 and 7 and the renamed one is at 5, the list becomes
    // 2, 5, 7.
    now.insert(std::upper_bound(now.begin(), now.end(), at->second,
                                [&](size_t place, UID other) { return place < index.order[other]; }),
               style);
    // Marks the patched index as current, which spares the walk that the rename would otherwise
    // cause.
    index.changes = db->ChangeCount();
}

namespace {
// The styles of one kind by the path FindStyleByPath walks: the name keys of the groups and
// of the style, '/' between them. The walk goes into the first group of each name among its
// siblings only, and a name with a '/' is never matched, as FindStyleByPath does. Built in
// one walk and kept until the database changes (its change count).
struct StylePathIndex {
    uint64_t serial = 0;
    uint64_t changes = 0;
    // A style "Body" in the top-level group "Text" has the key "TEXT/BODY"; one directly in the
    // root group has just "BODY".
    std::unordered_map<std::wstring, UID> byPath;
};

// The prefix is empty for the root group and otherwise ends in '/', so a name can be appended
// directly.
void IndexStylePaths(Database* db, UID group, const std::wstring& prefix, StylePathIndex& index, int depth)
{
    auto* g = db->Get<StyleGroup>(group);
    // The depth limit ends the recursion even if a group were listed among its own descendants;
    // styles nested deeper than that are not indexed.
    if (!g || depth > 1000) return;
    std::unordered_set<std::wstring> groups;
    for (UID c : g->Children()) {
        const auto* sub = db->Get<StyleGroup>(c);
        const auto* style = sub ? nullptr : db->Get<Style>(c);
        if (!sub && !style) continue;
        const std::wstring& name = sub ? sub->GetName() : style->GetName();
        // A '/' in a name would make keys ambiguous: a style "A/B" would look the same as a style
        // "B" in a group "A". A group with such a name is left out together with all it contains.
        if (name.find(L'/') != std::wstring::npos) continue;
        std::wstring key = prefix + NameKey(name);
        // emplace keeps an existing entry, so the first of two sibling styles with the same name
        // wins. A group and a style may share a name, since a group's key only ever serves as a
        // prefix.
        if (!sub)
            index.byPath.emplace(std::move(key), c);
        else if (groups.insert(key).second)
            IndexStylePaths(db, c, key + L'/', index, depth + 1);
    }
}
} // namespace

UID TextModel::FindStyleByPath(Database* db, const std::wstring& path, bool paragraph)
{
    TextWorkspace* ws = GetWorkspace(db);
    if (!ws) return kInvalidUID;
    thread_local StylePathIndex indexes[2];
    StylePathIndex& index = indexes[paragraph ? 1 : 0];
    if (index.serial != db->GetSerial() || index.changes != db->ChangeCount()) {
        index.byPath.clear();
        IndexStylePaths(db, paragraph ? ws->ParaStyleRoot() : ws->CharStyleRoot(), std::wstring(), index, 0);
        index.serial = db->GetSerial();
        index.changes = db->ChangeCount();
    }
    // Upper-casing leaves '/' alone, so the whole path can be turned into a key at once:
    // "text/Body" finds "TEXT/BODY". Root groups add nothing to a key, so a path must not begin
    // with '/'.
    auto it = index.byPath.find(NameKey(path));
    return it == index.byPath.end() ? kInvalidUID : it->second;
}

namespace {
// The swatches by name, the first in the workspace's list for each name, built in one pass
// and kept until the database changes (its change count). Each thread keeps one per
// database (a few: the oldest go when there are more), so that lookups in two documents
// in turn do not rebuild.
struct SwatchNameIndex {
    uint64_t changes = 0;
    std::unordered_map<std::wstring, UID> byName;
};
constexpr size_t kSwatchIndexes = 8;
} // namespace

UID TextModel::FindSwatchByName(Database* db, const std::wstring& name)
{
    TextWorkspace* ws = GetWorkspace(db);
    if (!ws) return kInvalidUID;
    thread_local std::map<uint64_t, SwatchNameIndex> indexes; // by database serial
    // Room is made before the new entry is added, so the map never holds more than eight and the
    // new entry cannot be the one removed. A ninth database drops the lowest serial; if that
    // document is searched again, its index is simply rebuilt.
    if (indexes.size() >= kSwatchIndexes && !indexes.count(db->GetSerial()))
        indexes.erase(indexes.begin()); // the oldest database's
    auto [at, made] = indexes.try_emplace(db->GetSerial());
    SwatchNameIndex& index = at->second;
    // A new entry has a stored count of 0, which could equal the count of an unchanged database;
    // the flag makes sure that it is filled all the same.
    if (made || index.changes != db->ChangeCount()) {
        index.byName.clear();
        // emplace keeps the first swatch of each name. The names are stored as they are, so this
        // search respects case, unlike those for styles and font families.
        for (UID s : ws->Swatches())
            if (auto* sw = db->Get<Swatch>(s)) index.byName.emplace(sw->GetName(), s);
        index.changes = db->ChangeCount();
    }
    auto it = index.byName.find(name);
    return it == index.byName.end() ? kInvalidUID : it->second;
}

std::wstring TextModel::SwatchToHex(Database* db, UID swatch)
{
    auto* sw = db ? db->Get<Swatch>(swatch) : nullptr;
    // A UID that is no swatch, or a null database, gives black, so the caller cannot tell this
    // from a real black swatch.
    return sw ? sw->Hex() : L"#000000";
}

UID TextModel::FindSwatchByColor(Database* db, const Color& c)
{
    double rgb[3];
    // Only the success of the conversion matters here; the values are not used. A colour that has
    // no RGB form matches nothing.
    if (!c.ToRGB(rgb)) return kInvalidUID;
    // Colours are compared by their hex text, not by space and components, so a CMYK swatch can
    // answer for an RGB colour that gives the same text. The first match in the workspace's list
    // is returned.
    const std::wstring hex = c.Hex();
    if (TextWorkspace* ws = GetWorkspace(db))
        for (UID s : ws->Swatches())
            if (db->GetClass(s) == kColorSwatchBoss && db->Get<Swatch>(s)->GetColor().space != ColorSpace::kNone &&
                db->Get<Swatch>(s)->Hex() == hex)
                return s;
    return kInvalidUID;
}

UID TextModel::FindFontFamily(Database* db, const std::wstring& name)
{
    // Goes through the list on each call without an index and ignores case; the first family with
    // the name answers.
    if (TextWorkspace* ws = GetWorkspace(db))
        for (UID f : ws->FontFamilies())
            if (auto* ff = db->Get<FontFamily>(f); ff && EqualNoCase(ff->GetName(), name)) return f;
    return kInvalidUID;
}

UID TextModel::FindLanguage(Database* db, int16_t id)
{
    // An ID of 0 is looked up like any other here and can find "[No Language]", which
    // FindLanguageByName refuses to return.
    if (TextWorkspace* ws = GetWorkspace(db))
        for (UID l : ws->Languages())
            if (auto* lg = db->Get<Language>(l); lg && lg->GetLanguageID() == id) return l;
    return kInvalidUID;
}

UID TextModel::FindLanguageByName(Database* db, const std::wstring& name)
{
    // Skips a language whose ID is 0, so searching for "[No Language]" gives kInvalidUID even when
    // the document lists it. Names must match exactly, including case.
    if (TextWorkspace* ws = GetWorkspace(db))
        for (UID l : ws->Languages())
            if (auto* lg = db->Get<Language>(l); lg && lg->GetLanguageID() != 0 && lg->GetName() == name) return l;
    return kInvalidUID;
}

const std::vector<std::pair<int16_t, std::wstring>>& TextModel::ApplicationLanguages()
{
    static const std::vector<std::pair<int16_t, std::wstring>> langs = {
        {0x010D, L"English: USA"},
        {0x020D, L"English: Canadian"},
        {0x040D, L"English: UK"},
        {0x0112, L"French"},
        {0x0312, L"French: Canadian"},
        {0x0007, L"Catalan"},
        {0x0113, L"German: 2006 Reform"},
        {0x0120, L"Portuguese"},
        {0x0220, L"Portuguese: Brazilian"},
        {0x0126, L"Spanish: Castilian"},
        {0x0110, L"Italian"},
        {0x0111, L"Dutch"},
        {0, L"[No Language]"}};
    return langs;
}

uint64_t TextModel::StylesVersion() { return StylesVersionCounter().load(std::memory_order_relaxed); }

// Relaxed order is enough for a number that is only compared with an earlier reading; it does not
// make other data written before it visible to another thread.
void TextModel::StylesChanged() { StylesVersionCounter().fetch_add(1, std::memory_order_relaxed); }

uint64_t TextModel::SwatchesVersion() { return SwatchesVersionCounter().load(std::memory_order_relaxed); }

void TextModel::SwatchesChanged() { SwatchesVersionCounter().fetch_add(1, std::memory_order_relaxed); }

int32_t TextModel::StyleNodeKind(Database* db, UID node)
{
    // A node is tried as a group first, then as a style; 0 means neither, or a null database.
    if (!db) return 0;
    if (auto* g = db->Get<StyleGroup>(node)) return g->NodeKind();
    if (auto* s = db->Get<Style>(node)) return s->NodeKind();
    return 0;
}

UID TextModel::StyleParentGroup(Database* db, UID node)
{
    // A root group made by GetWorkspace has no parent, so kInvalidUID can mean the top of the tree
    // as well as a node that is neither group nor style.
    if (!db) return kInvalidUID;
    if (auto* g = db->Get<StyleGroup>(node)) return g->Parent();
    if (auto* s = db->Get<Style>(node)) return s->Group();
    return kInvalidUID;
}

AttributeSet TextModel::RootParagraphDefaults(UID dejaVuSans)
{
    // The explicit int16_t, int32_t and std::wstring set the type in which each value is stored,
    // so they matter as much as the numbers. The font UID is passed in because it differs between
    // databases. An attribute added here also reaches existing root styles through
    // CompleteRootParagraphStyle.
    return {
        {kTextAttrFontUIDBoss, UIDValue{dejaVuSans}},
        {kTextAttrFontStyleBoss, std::wstring(L"Book")},
        {kTextAttrPointSizeBoss, 12.0},
        {kTextAttrLeadingBoss, -1.0},
        {kTextAttrAutoLeadingBoss, 1.2},
        {kTextAttrHorzScaleBoss, 1.0},
        {kTextAttrVertScaleBoss, 1.0},
        {kTextAttrTrackingBoss, 0.0},
        {kTextAttrKernMethodBoss, kKernMetricsBoss},
        {kTextAttrKernValueBoss, 0.0},
        {kTextAttrBaselineShiftBoss, 0.0},
        {kTextAttrAlignmentBoss, int32_t(0)},
        {kTextAttrLeftIndentBoss, 0.0},
        {kTextAttrRightIndentBoss, 0.0},
        {kTextAttrFirstLineIndentBoss, 0.0},
        {kTextAttrLastLineIndentBoss, 0.0},
        {kTextAttrSpaceBeforeBoss, 0.0},
        {kTextAttrSpaceAfterBoss, 0.0},
        {kTextAttrDropCapCharsBoss, int16_t(0)},
        {kTextAttrDropCapLinesBoss, int16_t(0)},
        {kTextAttrGridAlignmentBoss, int32_t(0)},
        {kTextAttrGridFirstLineBoss, false},
        {kTextAttrBalanceLinesBoss, int32_t(0)},
        {kTextAttrParaBorderBoss, false},
        {kTextAttrParaBorderColorBoss, UIDValue{}},
        // Composition: no tabs, rules off, keeps off, hyphenation on, spacing 80/100/133 %.
        {kTextAttrTabStopsBoss, TabStopTable{}},
        {kTextAttrRuleAboveOnBoss, false},
        {kTextAttrRuleBelowOnBoss, false},
        {kTextAttrRuleAboveStrokeBoss, IntPair{0, 0}},
        {kTextAttrRuleBelowStrokeBoss, IntPair{0, 0}},
        {kTextAttrRuleAboveWidthBoss, int32_t(1)},
        {kTextAttrRuleBelowWidthBoss, int32_t(1)},
        {kTextAttrRuleAboveWeightBoss, 1.0},
        {kTextAttrRuleBelowWeightBoss, 1.0},
        {kTextAttrRuleAboveOffsetBoss, 0.0},
        {kTextAttrRuleBelowOffsetBoss, 0.0},
        {kTextAttrRuleAboveLeftBoss, 0.0},
        {kTextAttrRuleBelowLeftBoss, 0.0},
        {kTextAttrRuleAboveRightBoss, 0.0},
        {kTextAttrRuleBelowRightBoss, 0.0},
        {kTextAttrRuleAboveColorBoss, UIDValue{}},
        {kTextAttrRuleBelowColorBoss, UIDValue{}},
        {kTextAttrRuleAboveTintBoss, 100.0},
        {kTextAttrRuleBelowTintBoss, 100.0},
        {kTextAttrRuleAboveOverprintBoss, false},
        {kTextAttrRuleBelowOverprintBoss, false},
        {kTextAttrRuleAboveGapColorBoss, UIDValue{}},
        {kTextAttrRuleBelowGapColorBoss, UIDValue{}},
        {kTextAttrRuleAboveGapTintBoss, 100.0},
        {kTextAttrRuleBelowGapTintBoss, 100.0},
        {kTextAttrRuleAboveGapOverprintBoss, false},
        {kTextAttrRuleBelowGapOverprintBoss, false},
        {kTextAttrKeepWithNextBoss, int16_t(0)},
        {kTextAttrKeepFirstLinesBoss, int16_t(2)},
        {kTextAttrKeepLastLinesBoss, int16_t(2)},
        {kTextAttrKeepAllLinesBoss, false},
        {kTextAttrStartParagraphBoss, int32_t(0)},
        {kTextAttrKeepLinesBoss, false},
        {kTextAttrHyphenModeBoss, int32_t(1)},
        {kTextAttrShortestWordBoss, int16_t(5)},
        {kTextAttrMinBeforeLastBoss, int16_t(2)},
        {kTextAttrMinAfterFirstBoss, int16_t(2)},
        {kTextAttrHyphenLimitBoss, int16_t(3)},
        {kTextAttrHyphenZoneBoss, 36.0},
        {kTextAttrHyphenCapsBoss, true},
        {kTextAttrHyphenLastWordBoss, true},
        {kTextAttrHyphenColumnBoss, true},
        {kTextAttrHyphenWeightBoss, int16_t(5)},
        {kTextAttrWordSpaceMinBoss, 0.8},
        {kTextAttrWordSpaceDesiredBoss, 1.0},
        {kTextAttrWordSpaceMaxBoss, 1.33},
        {kTextAttrLetterSpaceMinBoss, 0.0},
        {kTextAttrLetterSpaceDesiredBoss, 0.0},
        {kTextAttrLetterSpaceMaxBoss, 0.0},
        {kTextAttrGlyphScaleMinBoss, 1.0},
        {kTextAttrGlyphScaleDesiredBoss, 1.0},
        {kTextAttrGlyphScaleMaxBoss, 1.0},
        {kTextAttrSingleWordBoss, int32_t(0)},
        {kTextAttrSpanTypeBoss, int16_t(0)},
        {kTextAttrSpanCountBoss, int16_t(1)},
        {kTextAttrSpanInsideGutterBoss, 12.0},
        {kTextAttrSpanOutsideGutterBoss, 0.0},
        {kTextAttrSpanSpaceBeforeBoss, 0.0},
        {kTextAttrSpanSpaceAfterBoss, 0.0},
        {kTextAttrListTypeBoss, int32_t(0)},
        {kTextAttrListLevelBoss, int32_t(1)},
        {kTextAttrBulletAlignmentBoss, int32_t(0)},
        {kTextAttrBulletCharBoss, BulletChar{0, 0x2022, kInvalidUID, L""}},
        {kTextAttrBulletFontBoss, UIDValue{}},
        {kTextAttrBulletFontStyleBoss, std::wstring()},
        {kTextAttrBulletCharStyleBoss, UIDValue{}},
        {kTextAttrBulletTextAfterBoss, std::wstring(L"^t")},
        {kTextAttrNumberingFormatBoss, kNumberingArabicBoss},
        {kTextAttrNumberExpressionBoss, std::wstring(L"^#.^t")},
        {kTextAttrNumberAlignmentBoss, int32_t(0)},
        {kTextAttrNumberCharStyleBoss, UIDValue{}},
        {kTextAttrNumberContinueBoss, true},
        {kTextAttrNumberStartAtBoss, int32_t(1)},
        {kTextAttrNumberRestartBoss, false},
        {kTextAttrNumberRestartPolicyBoss, int32_t(0)},
        {kTextAttrCapitalModeBoss, int32_t(0)},
        {kTextAttrPositionModeBoss, int32_t(0)},
        {kTextAttrLigaturesBoss, true},
        {kTextAttrNoBreakBoss, false},
        {kTextAttrOTFeaturesBoss, OpenTypeFeatureList()},
        {kTextAttrTintBoss, 100.0},
        {kTextAttrUnderlineModeBoss, int32_t(0)},
        {kTextAttrUnderlineWeightBoss, -9999.0},
        {kTextAttrUnderlineOffsetBoss, -9999.0},
        {kTextAttrUnderlineTypeBoss, IntPair{}},
        {kTextAttrUnderlineColorBoss, UIDValue{}},
        {kTextAttrUnderlineTintBoss, 100.0},
        {kTextAttrUnderlineOverprintBoss, false},
        {kTextAttrUnderlineGapTintBoss, 100.0},
        {kTextAttrUnderlineGapOverprintBoss, false},
        {kTextAttrStrikethruBoss, false},
        {kTextAttrStrikethruWeightBoss, -9999.0},
        {kTextAttrStrikethruOffsetBoss, -9999.0},
        {kTextAttrStrikethruTypeBoss, IntPair{}},
        {kTextAttrStrikethruColorBoss, UIDValue{}},
        {kTextAttrStrikethruTintBoss, 100.0},
        {kTextAttrStrikethruOverprintBoss, false},
        {kTextAttrStrikethruGapTintBoss, 100.0},
        {kTextAttrStrikethruGapOverprintBoss, false},
    };
}

// Gives the root paragraph style those defaults it lacks and leaves the values it has. It can be
// run repeatedly: a second run finds nothing to add.
void TextModel::CompleteRootParagraphStyle(Database* db)
{
    TextWorkspace* ws = GetWorkspace(db);
    auto* root = ws ? db->Get<Style>(ws->RootParaStyle()) : nullptr;
    if (!root) return;
    UID sans = FindFontFamily(db, L"DejaVu Sans");
    // The defaults need the UID of a family in this database, so it is found or made before the
    // table is built.
    if (!sans) {
        sans = db->NewUID(kFontFamilyBoss);
        db->Get<FontFamily>(sans)->SetName(L"DejaVu Sans");
        ws->AddFontFamily(sans);
    }
    // Works on a copy, to which emplace adds only attributes that are not there yet. A root style
    // with a point size of 10 keeps it and does not get the 12 of the table.
    AttributeSet attrs = root->Attributes();
    for (auto& [cls, v] : RootParagraphDefaults(sans)) attrs.emplace(cls, v);
    // The style is written only if something was added, so a complete one is not touched.
    if (attrs != root->Attributes()) root->SetAttributes(attrs);
}

void RegisterTextClasses(ObjectModel& om)
{
    // These classes must be registered before GetWorkspace first builds a workspace, which creates
    // objects of most of them and uses them at once. Paragraph and character styles share one
    // implementation, as do colour and gradient swatches, so code that must tell them apart checks
    // the class, as FindSwatchByColor does.
    om.RegisterBuiltinClass(kTextStoryBoss, ClassID(), &Make<Story>);
    om.RegisterBuiltinClass(kTextWorkspaceBoss, ClassID(), &Make<TextWorkspace>);
    om.RegisterBuiltinClass(kParaStyleBoss, ClassID(), &Make<Style>);
    om.RegisterBuiltinClass(kCharStyleBoss, ClassID(), &Make<Style>);
    om.RegisterBuiltinClass(kStyleGroupBoss, ClassID(), &Make<StyleGroup>);
    om.RegisterBuiltinClass(kFontFamilyBoss, ClassID(), &Make<FontFamily>);
    om.RegisterBuiltinClass(kLanguageBoss, ClassID(), &Make<Language>);
    om.RegisterBuiltinClass(kColorSwatchBoss, ClassID(), &Make<Swatch>);
    om.RegisterBuiltinClass(kGradientSwatchBoss, ClassID(), &Make<Swatch>);
    RegisterStoryImportClasses(om);
}

} // namespace host
