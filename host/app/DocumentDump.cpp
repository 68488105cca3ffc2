/*
 * Opens a document file read-only and prints it as indented text lines. Write walks the pages and
 * hands each item on them to WriteItem, which prints the item, then its story if it has one, and
 * calls itself for the children of a group. Numbers and quoted text pass through their own
 * helpers, so the output does not vary with the locale and each text stays on one line.
 */
#include "app/DocumentDump.h"

#include "app/ItemRecordReader.h"
#include "app/Session.h"
#include "core/Utf8.h"
#include "model/ItemKinds.h"
#include "model/ItemLocks.h"
#include "model/LayoutCmds.h"
#include "model/Story.h"
#include "model/TextModel.h"
#include "output/Place.h"

#include <charconv>
#include <cstdio>

namespace host {

namespace {

// The shortest text that reads back as `v`, independent of the locale.
std::string Number(double v)
{
    // Negative zero compares equal to 0 and is replaced by positive zero here.
    if (v == 0) v = 0; // no "-0"
    // The longest shortest-form double, such as -1.7976931348623157e+308, takes 24 characters, so
    // 32 are enough.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("nan");
}

// The first match wins, so the order of the tests decides the word: a text frame is "text" even if
// a later test would also hold.
const char* KindOf(Database* db, const PageItem& item)
{
    if (item.IsTextFrame()) return "text";
    if (item.IsGraphicFrame()) return "graphic";
    if (item.IsGroup()) return "group";
    if (ItemKinds::IsCompoundPath(db, item.GetUID()) || ItemKinds::HasPathText(db, item.GetUID())) return "path";
    return "shape";
}

void WriteItem(Database* db, const PMMatrix& spreadToPage, UID uid, int depth, std::ostream& out)
{
    auto* item = db->Get<PageItem>(uid);
    // Returning here leaves out the item's children too, since the recursion comes last.
    if (!item || ItemKinds::IsExcluded(db, uid)) return;
    const std::string indent(2 * depth, ' ');
    // SpreadBounds gives each item's box in spread coordinates, even inside a group, so the same
    // matrix serves every depth.
    const PMRect r = spreadToPage.Transform(Geometry::SpreadBounds(db, uid));
    const std::optional<int32_t> ei = ItemRecordReader::EiId(*item);
    out << indent << "frame " << uid << ' ' << KindOf(db, *item) << ' ' << Number(r.left) << ',' << Number(r.top)
        << ',' << Number(r.Width()) << ',' << Number(r.Height());
    if (ItemLocks::IsContentLocked(UIDRef(db, uid)))
        out << " content-locked";
    if (ItemLocks::IsPositionOrAttributeLocked(UIDRef(db, uid)))
        out << " position-locked";
    // The first child with a link file is named and the search ends, keeping one link at most per
    // line.
    if (item->IsGraphicFrame())
        for (UID content : item->Children())
            if (const std::filesystem::path file = Links::FileOf(db, content); !file.empty()) {
                out << " link " << DocumentDump::Quote(WideFromPath(file.filename()));
                break;
            }
    out << " ei " << (ei ? std::to_string(*ei) : std::string("-")) << '\n';
    if (item->IsTextFrame() || ItemKinds::HasPathText(db, uid)) {
        const UID story = item->IsTextFrame() ? TextModel::StoryOfFrame(db, uid) : ItemKinds::PathTextStory(db, uid);
        if (Story* s = TextModel::GetStory(db, story))
            out << indent << "  story " << story << ' ' << DocumentDump::Quote(s->WideText()) << '\n';
    }
    if (item->IsGroup())
        for (UID child : item->Children()) WriteItem(db, spreadToPage, child, depth + 1, out);
}

} // namespace

std::string DocumentDump::Quote(const std::wstring& text)
{
    std::wstring escaped;
    for (wchar_t c : text) {
        switch (c) {
        case L'"': escaped += L"\\\""; break;
        case L'\\': escaped += L"\\\\"; break;
        case L'\r': escaped += L"\\r"; break;
        case L'\n': escaped += L"\\n"; break;
        case L'\t': escaped += L"\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
                escaped.append(buf, buf + 6);
            } else {
                escaped += c;
            }
        }
    }
    return '"' + ToUtf8(escaped) + '"';
}

bool DocumentDump::Write(Session& session, const std::filesystem::path& file, std::ostream& out, std::string& error)
{
    // Plug-ins' own data (their records stay readable as black-box blocks) is not needed.
    const UIDRef doc = session.OpenDocument(file, kOpenReadOnly | kOpenSkipMissingPlugInData);
    if (doc.IsNull()) {
        error = ToUtf8(ErrorUtils::PMGetGlobalErrorString());
        if (error.empty()) error = "the document cannot be opened";
        return false;
    }
    Database* db = doc.db;
    int index = 0;
    for (UID uid : GetDocument(db)->Pages()) {
        auto* page = db->Get<Page>(uid);
        if (!page) continue;
        const PMRect size = page->InnerBounds();
        // The index grows only for pages that were found, so the printed numbers have no gaps.
        out << "page " << ++index << ' ' << ToUtf8(page->FolioText()) << ' ' << Number(size.Width()) << 'x'
            << Number(size.Height()) << '\n';
        // Inverts the page's placement in its spread: with the page's origin at x = 600, an item
        // at 650 is listed at 50.
        const PMMatrix spreadToPage = page->InnerToParent().Inverse();
        for (UID item : LayoutOps::ItemsOnPage(db, uid)) WriteItem(db, spreadToPage, item, 1, out);
    }
    // The listing is complete before the close is tried, so a failed close returns false with the
    // output already written.
    out.flush();
    // Opened read-only and not changed: closing saves nothing.
    if (session.CloseDocument(db) != kSuccess) {
        error = "the document cannot be closed";
        return false;
    }
    return true;
}

} // namespace host
