/*
 * Matches the styles of two databases by name and group path, because a UID has meaning only
 * inside its own database. Compare opens the master, strips old marks from the document, collects
 * differing and unmatched styles through Add, and only then renames them through MarkStyle.
 * ReplaceStylesFromMaster imports the master's styles first and ends in Compare, which opens the
 * master a second time. BuildReport and the list accessors read what Compare left in the four
 * lists, so they have content only after it has run.
 */
#include "TernDocStylesCheck.h"

#include "document/LxDocument.h"
#include "TernIDs.h"
#include "TernLog/TernLog.h"

#include "core/Database.h"
#include "model/FontFamily.h"
#include "model/Swatch.h"
#include "model/TextCmds.h"
#include "OvPathConv.h"

#include <boost/filesystem.hpp>

#include <cmath>

namespace {

using host::Database;
using host::Style;
using host::StyleGroup;
using host::UID;

// The group path and name of a style ("Heads/Title").
std::wstring StylesCheckPath(Database* db, UID style)
{
    // The style must exist in `db`, since its pointer is used unchecked.
    const Style* st = db->Get<Style>(style);
    std::wstring path = st->GetName();
    for (UID g = st->Group(); g;) {
        const StyleGroup* group = db->Get<StyleGroup>(g);
        // The group without a parent is the root of the tree and stays out of the path: Title in
        // Heads under the root gives "Heads/Title", and Title directly under the root gives
        // "Title".
        if (!group || !group->Parent())
            break;
        path = group->GetName() + L"/" + path;
        g = group->Parent();
    }
    return path;
}

std::wstring StylesCheckStyleName(Database* db, UID style)
{
    const Style* st = db->Get<Style>(style);
    return st ? st->GetName() : std::wstring();
}

// A value that names an object of its database, as text that can be compared across two.
std::wstring StylesCheckUIDText(Database* db, UID uid)
{
    // Swatches compare by colour and not by name, so two differently named swatches with the same
    // hex text count as equal. Font families and styles compare by name, and an object of another
    // kind by its bare number.
    if (db->Get<host::Swatch>(uid))
        return host::TextModel::SwatchToHex(db, uid);
    if (const auto* family = db->Get<host::FontFamily>(uid))
        return family->GetName();
    if (db->Get<Style>(uid))
        return StylesCheckStyleName(db, uid);
    return std::to_wstring(uid);
}

bool StylesCheckValuesEqual(Database* masterDb, const host::AttrValue& a, Database* documentDb,
                            const host::AttrValue& b)
{
    // Values of different alternatives are unequal. This check also lets the std::get calls below
    // run without throwing.
    if (a.index() != b.index())
        return false;
    // Doubles get a tolerance, so a rounding difference such as 1e-10 does not report a style as
    // modified.
    if (const auto* x = std::get_if<double>(&a))
        return std::fabs(*x - std::get<double>(b)) < 1e-8;
    if (const auto* x = std::get_if<host::UIDValue>(&a))
        return StylesCheckUIDText(masterDb, x->uid) == StylesCheckUIDText(documentDb, std::get<host::UIDValue>(b).uid);
    return a == b;
}

// The style's attributes with those of its based-on chain (its own win), without the
// system's tag attribute.
host::AttributeSet StylesCheckEffective(const Style& style)
{
    // `attrs` is a copy, so the erase leaves the style itself alone.
    host::AttributeSet attrs = style.Resolved();
    attrs.erase(tern::kOvLxDataTagTextAttrBoss);
    return attrs;
}

// Styles are equal when their based-on links, for paragraph styles also their next-style links,
// and their resolved attributes agree. Links are compared by style name, so the document's marks
// must be off: "***Body" would not match the master's "Body".
bool StylesCheckEqual(Database* masterDb, UID masterStyle, Database* documentDb, UID documentStyle)
{
    const Style* m = masterDb->Get<Style>(masterStyle);
    const Style* d = documentDb->Get<Style>(documentStyle);
    if (!m || !d)
        return false;
    auto linked = [&](UID a, UID b) {
        if (!a && !b)
            return true;
        if (!a || !b)
            return false;
        return StylesCheckStyleName(masterDb, a) == StylesCheckStyleName(documentDb, b);
    };
    if (!linked(m->BasedOn(), d->BasedOn()))
        return false;
    if (m->IsParagraphStyle() && !linked(m->NextStyle(), d->NextStyle()))
        return false;
    const host::AttributeSet ma = StylesCheckEffective(*m);
    const host::AttributeSet da = StylesCheckEffective(*d);
    // With equal sizes, finding each master attribute in the document's set proves that the
    // document has no extra one, so one loop is enough.
    if (ma.size() != da.size())
        return false;
    for (const auto& [cls, value] : ma) {
        auto at = da.find(cls);
        if (at == da.end() || !StylesCheckValuesEqual(masterDb, value, documentDb, at->second))
            return false;
    }
    return true;
}

} // namespace

TernDocStylesCheck::TernDocStylesCheck(const host::UIDRef& document) : mDocument(document) {}

void TernDocStylesCheck::Add(bool obsolete, uint32_t uid)
{
    // The name is copied now, before Compare puts the new marks on, so the report shows it without
    // them. mCharacterMode, set by Compare for each pass, picks the list.
    StyleEntry entry{uid, StylesCheckStyleName(mDocument.db, uid)};
    if (obsolete) {
        mHasObsolete = true;
        (mCharacterMode ? mObsoleteCharacter : mObsoleteParagraph).push_back(entry);
    } else {
        mHasModified = true;
        (mCharacterMode ? mModifiedCharacter : mModifiedParagraph).push_back(entry);
    }
}

void TernDocStylesCheck::MarkStyle(uint32_t uid, const std::wstring& prefix)
{
    const Style* st = mDocument.db->Get<Style>(uid);
    if (!st || st->GetName() == L"NormalParagraphStyle")
        return;
    const std::wstring old = st->GetName();
    std::wstring name = old;
    // One old mark is stripped before the new one goes on, so marks do not pile up: "***Title"
    // with prefix "!!!" becomes "!!!Title", and with an empty prefix "Title".
    if (name.rfind(L"***", 0) == 0 || name.rfind(L"!!!", 0) == 0)
        name.erase(0, 3);
    name = prefix + name;
    if (name == old || host::TextModel::FindStyleByName(mDocument.db, name, st->IsParagraphStyle()))
        return; // unchanged, or the new name is taken: the style keeps its name
    if (host::TextCmds::RenameStyle(host::UIDRef(mDocument.db, uid), name) != host::kSuccess)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << L"Styles check: \"" << old << L"\" was not renamed";
}

void TernDocStylesCheck::RemoveAllMarks()
{
    for (bool paragraph : {true, false})
        for (UID s : host::TextModel::AllStyles(mDocument.db, paragraph))
            MarkStyle(s, L"");
}

bool TernDocStylesCheck::Compare(const std::wstring& masterPath, bool deleteMasterFile)
{
    mHasObsolete = false;
    mObsoleteParagraph.clear();
    mModifiedParagraph.clear();
    mObsoleteCharacter.clear();
    mModifiedCharacter.clear();
    boost::system::error_code error;
    // Both early returns come before RemoveAllMarks, so a master that cannot be read leaves the
    // document's marks in place. The error code overload reports a file system failure as false
    // instead of throwing.
    if (masterPath.empty() || !boost::filesystem::is_regular_file(OvWideToPath(masterPath), error))
        return false;
    LxDocument master;
    if (!master.Open(masterPath, false))
        return false;
    Database* masterDb = master.GetUIDRef().db;
    Database* documentDb = mDocument.db;
    bool compared = false;
    if (masterDb && documentDb && host::TextModel::GetWorkspace(masterDb) && host::TextModel::GetWorkspace(documentDb)) {
        // Only UIDs are collected here. The names are read after RemoveAllMarks, so the lookups in
        // the master use names without marks.
        const std::vector<UID> paragraphStyles = host::TextModel::AllStyles(documentDb, true);
        const std::vector<UID> characterStyles = host::TextModel::AllStyles(documentDb, false);
        RemoveAllMarks();
        for (bool paragraph : {true, false}) {
            mCharacterMode = !paragraph;
            for (UID m : host::TextModel::AllStyles(masterDb, paragraph)) {
                // A master style based on nothing is not compared, so its namesake is not reported
                // as modified.
                if (!masterDb->Get<Style>(m)->BasedOn())
                    continue; // the root style
                // Modified styles are found by group path and name, but obsolete ones by name
                // alone below: a document style that merely sits in another group than its
                // namesake is not obsolete.
                const UID d = host::TextModel::FindStyleByPath(documentDb, StylesCheckPath(masterDb, m), paragraph);
                if (d && !StylesCheckEqual(masterDb, m, documentDb, d))
                    Add(false, d);
            }
            for (UID d : paragraph ? paragraphStyles : characterStyles)
                if (!host::TextModel::FindStyleByName(masterDb, StylesCheckStyleName(documentDb, d), paragraph))
                    Add(true, d);
        }
        // Marking waits until both passes are done, because it renames styles that the comparisons
        // look up by name. Were "Body" already "!!!Body", a style based on it would seem modified
        // too, as its based-on name would no longer match the master's.
        for (const auto* list : {&mObsoleteParagraph, &mObsoleteCharacter})
            for (const StyleEntry& e : *list)
                MarkStyle(e.uid, L"***");
        for (const auto* list : {&mModifiedParagraph, &mModifiedCharacter})
            for (const StyleEntry& e : *list)
                MarkStyle(e.uid, L"!!!");
        compared = true;
    }
    // The file goes with TernCore's close handling; without TernCore's document data the
    // document is still open here and is closed plainly.
    if (deleteMasterFile)
        master.CloseAndDeleteFile();
    // This also runs when a style table was missing and nothing was compared, so the opened master
    // does not stay open.
    if (master.IsValid())
        master.Close();
    return compared;
}

bool TernDocStylesCheck::ReplaceStylesFromMaster(const std::wstring& masterPath, bool deleteMasterFile)
{
    boost::system::error_code error;
    if (!mDocument.db || masterPath.empty() ||
        !boost::filesystem::is_regular_file(OvWideToPath(masterPath), error))
        return false;
    LxDocument master;
    if (!master.Open(masterPath, false))
        return false;
    // Marks go before the import because it matches by group path and name: "!!!Title" would not
    // be taken for the master's "Title".
    RemoveAllMarks();
    const bool imported =
        host::TextCmds::ImportStyles(mDocument.db, master.GetUIDRef().db, true, true) == host::kSuccess;
    // Closed here because Compare opens the same file itself. Deletion is left to Compare too, so
    // a refused import leaves the file on disk.
    master.Close();
    if (!imported) {
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"The styles of \"" << masterPath << L"\" were not imported";
        return false;
    }
    return Compare(masterPath, deleteMasterFile);
}

std::wstring TernDocStylesCheck::BuildReport() const
{
    std::wstring report;
    // An empty list adds not even its heading, so a document without findings gives an empty
    // report.
    auto section = [&report](const wchar_t* heading, const std::vector<StyleEntry>& list) {
        if (list.empty())
            return;
        report += heading;
        for (const StyleEntry& e : list) {
            std::wstring name;
            // The character U+E00B inside a style name is written as a separator: "A", U+E00B, "B"
            // becomes "A | B".
            for (wchar_t c : e.name)
                name += c == L'\uE00B' ? std::wstring(L" | ") : std::wstring(1, c);
            report += L"    " + name + L"\n";
        }
    };
    section(L"Obsolete paragraph styles:\n", mObsoleteParagraph);
    section(L"Obsolete character styles:\n", mObsoleteCharacter);
    section(L"Modifyed paragraph styles:\n", mModifiedParagraph);
    section(L"Modified character styles:\n", mModifiedCharacter);
    return report;
}
