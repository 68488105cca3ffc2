/*
 * Stores a document's numbering sections as a list attached to the document and turns a page into
 * its folio text. Sections are tied to page UIDs, so they follow their pages when page indexes
 * change. SetSection and RemoveSection both go through Run, which packs the arguments into one
 * command; its Do builds a new vector and hands it to the list. Readers start from List, which
 * filters and sorts by current page index; SectionOf picks the section a page lies in, and Folio
 * counts from that section's first page.
 */
#include "model/PageSections.h"
#include "model/LayoutCmds.h"
#include "model/private/Fail.h"
#include "model/private/Persist.h"

#include <algorithm>
#include <cwctype>

namespace host {

namespace {

constexpr ImplementationID kSectionListImpl{0x0529};
constexpr ImplementationID kSetSectionCmdImpl{0x052A};
// Command data keys of the section's name, marker and flags (bit 0 default, 1 continue,
// 2 includes prefix).
constexpr InterfaceID kSectionNameKey{0x7E42};
constexpr InterfaceID kSectionMarkerKey{0x7E43};
constexpr InterfaceID kSectionFlagsKey{0x7E44};

class ISectionList : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISECTIONLIST;
    virtual const std::vector<PageSection>& Sections() const = 0;
    virtual void SetSections(const std::vector<PageSection>& v) = 0;
};

class SectionList : public CPMUnknown<ISectionList> {
public:
    using CPMUnknown::CPMUnknown;
    const std::vector<PageSection>& Sections() const override { return mSections; }
    void SetSections(const std::vector<PageSection>& v) override
    {
        // Comes before the assignment, while mSections still holds the old sections.
        PreDirty();
        mSections = v;
    }
    // Serves reading and writing, so the order of the calls is the stored layout. The fields fall
    // in two blocks: data that ends after the first block still reads, and a further field has to
    // go behind the second one.
    static void Xfer(IPMUnknown* p, HostStream& s, ImplementationID)
    {
        auto* list = static_cast<SectionList*>(static_cast<ISectionList*>(p));
        XferVector(s, list->mSections, [&s](PageSection& e) {
            s.XferInt(e.firstPage);
            s.XferInt(e.start);
            // XferInt works on an int32_t reference, so the enum travels through a local. Reading
            // fills the local and casts it back; writing puts the same value back.
            int32_t style = static_cast<int32_t>(e.style);
            s.XferInt(style);
            e.style = static_cast<FolioStyle>(style);
            s.XferWString(e.prefix);
        });
        // Names, markers and flags follow the list (absent in older files: numbered in
        // list order, no names, no flags).
        if (s.IsReading() && s.Remaining() == 0) {
            // Counting starts at 1 because Do takes id 0 to mean that the page has no section yet.
            // Three old entries get 1, 2 and 3.
            uint32_t next = 1;
            for (auto& e : list->mSections) e.id = next++;
            return;
        }
        // No count is stored for this block: it relies on the first block having given the list
        // its size.
        for (auto& e : list->mSections) {
            s.XferInt(e.id);
            s.XferWString(e.name);
            s.XferWString(e.marker);
            s.XferBool(e.isDefault);
            s.XferBool(e.continuePrevious);
            s.XferBool(e.includePrefix);
        }
    }

private:
    std::vector<PageSection> mSections;
};

// The document's sections; made by the first one (documents without sections store none).
InterfacePtr<ISectionList> SectionListOf(Database* db, bool make = false)
{
    Document* doc = GetDocument(db);
    // Without `make`, the presence of the list is tested before it is queried, so a reader gets an
    // empty pointer instead of adding a list to the document.
    if (!doc || (!make && !doc->HasInstance(IID_ISECTIONLIST))) return {};
    return InterfacePtr<ISectionList>(doc->GetRef(), IID_ISECTIONLIST);
}

// Document pages only: master pages have no section.
bool IsDocumentPage(Database* db, UID page)
{
    // A null database, an unknown page and a page whose spread is not found all end in false.
    auto* p = db ? db->Get<Page>(page) : nullptr;
    auto* sp = p ? db->Get<Spread>(p->GetSpread()) : nullptr;
    return sp && !sp->IsMaster();
}

// Sets or removes the section that starts at the first page of the item list; true in
// IID_IBOOLDATA means remove. Run writes the data keys that Do reads, so the two must be changed
// together.
struct SetSectionCmd : Command {
    using Command::Command;
    static IPMUnknown* Create(HostObject* b) { return static_cast<ICommand*>(new SetSectionCmd(b)); }
    static void Destroy(IPMUnknown* p) { delete static_cast<SetSectionCmd*>(static_cast<ICommand*>(p)); }
    void Do() override
    {
        Database* db = GetTarget();
        UID page = GetItemList().empty() ? kInvalidUID : GetItemList()[0];
        if (!IsDocumentPage(db, page)) return Fail(kInvalidItemError);
        InterfacePtr<ISectionList> list = SectionListOf(db, true);
        if (!list) return Fail(kInvalidItemError);
        // Works on a copy: the checks of start and style below return before SetSections, so a
        // refused command leaves the stored sections as they were.
        std::vector<PageSection> v = list->Sections();
        // `id` is the id of the section already at this page, `last` the highest in use. With ids
        // 1, 2 and 5, replacing the section with id 2 keeps 2, while a section at another page
        // gets 6.
        uint32_t id = 0, last = 0;
        for (const PageSection& s : v) {
            last = std::max(last, s.id);
            if (s.firstPage == page) id = s.id;
        }
        // The old entry goes in both cases: a replacement appends its successor below, a removal
        // is complete here. Removing where no section starts succeeds and changes no entry.
        std::erase_if(v, [page](const PageSection& s) { return s.firstPage == page; });
        if (!Data().GetOr<bool>(IID_IBOOLDATA, false)) {
            PageSection s;
            s.firstPage = page;
            s.id = id ? id : last + 1;
            s.name = Data().GetOr<std::wstring>(kSectionNameKey, {});
            s.marker = Data().GetOr<std::wstring>(kSectionMarkerKey, {});
            const int64_t flags = Data().GetOr<int64_t>(kSectionFlagsKey, 0);
            // A bit that is set converts to true: flags of 6 give isDefault false,
            // continuePrevious true and includePrefix true.
            s.isDefault = flags & 1;
            s.continuePrevious = flags & 2;
            s.includePrefix = flags & 4;
            s.start = static_cast<int32_t>(Data().GetOr<int64_t>(IID_IINTDATA, 1));
            s.style = static_cast<FolioStyle>(Data().GetOr<int64_t>(IID_ICOUNTDATA, 0));
            s.prefix = Data().GetOr<std::wstring>(IID_ISTRINGDATA, {});
            if (s.start < 1) return Fail(kFailure, L"A section starts at page number 1 or higher.");
            // The cast from the integer accepts numbers outside the enum, so the three known
            // styles are checked by name.
            if (s.style != FolioStyle::kArabic && s.style != FolioStyle::kRomanLower && s.style != FolioStyle::kRomanUpper)
                return Fail(kFailure, L"Unknown page numbering style.");
            // Appended without regard to the page's place, since List sorts by page index.
            v.push_back(s);
        }
        list->SetSections(v);
    }
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override { return {{GetCommandClass(), IID_ISPREADLIST}}; }
};

// The id in `s` is not passed on, because Do chooses it. For a removal `s` is a default section,
// which Do does not read.
ErrorCode Run(const UIDRef& page, bool remove, const PageSection& s)
{
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(kSetSectionCmdBoss);
    if (!cmd || !page.db) return kFailure;
    cmd->SetItemList(UIDList(page));
    cmd->Data().Set<bool>(IID_IBOOLDATA, remove);
    cmd->Data().Set<int64_t>(IID_IINTDATA, s.start);
    cmd->Data().Set<int64_t>(IID_ICOUNTDATA, static_cast<int64_t>(s.style));
    cmd->Data().Set<std::wstring>(IID_ISTRINGDATA, s.prefix);
    cmd->Data().Set<std::wstring>(kSectionNameKey, s.name);
    cmd->Data().Set<std::wstring>(kSectionMarkerKey, s.marker);
    cmd->Data().Set<int64_t>(kSectionFlagsKey, (s.isDefault ? 1 : 0) | (s.continuePrevious ? 2 : 0) | (s.includePrefix ? 4 : 0));
    return CmdUtils::ProcessCommand(cmd.get());
}

} // namespace

std::vector<PageSection> PageSections::List(Database* db)
{
    InterfacePtr<ISectionList> list = SectionListOf(db);
    Document* doc = GetDocument(db);
    if (!list || !doc || list->Sections().empty()) return {};
    // Sections of deleted pages are left out; the others follow their pages.
    std::vector<std::pair<int32_t, PageSection>> byIndex;
    // The filter runs first, so that an index is asked just for document pages. Indexes are
    // fetched anew on each call and reflect the present page order.
    for (const auto& s : list->Sections())
        if (IsDocumentPage(db, s.firstPage)) byIndex.emplace_back(doc->PageIndex(s.firstPage), s);
    std::stable_sort(byIndex.begin(), byIndex.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<PageSection> out;
    for (auto& [i, s] : byIndex) out.push_back(s);
    return out;
}

PageSection PageSections::SectionOf(Database* db, UID page)
{
    // Its firstPage stays invalid, which Folio takes as the sign to count from the document's
    // first page.
    PageSection implicit;
    Document* doc = GetDocument(db);
    if (doc) implicit.start = doc->Setup().startPageNumber;
    if (!IsDocumentPage(db, page)) return implicit;
    int32_t index = doc->PageIndex(page);
    PageSection found = implicit;
    // List is in page order, so the last match is the nearest section start. With sections at
    // indexes 0, 4 and 9, a page at index 6 gets the one at 4.
    for (const auto& s : List(db))
        if (doc->PageIndex(s.firstPage) <= index) found = s;
    return found;
}

std::wstring PageSections::Format(int32_t number, FolioStyle style)
{
    // Numbers below 1 have no roman form, and the table below has no symbol above 1000, so both
    // ends fall back to arabic digits.
    if (style == FolioStyle::kArabic || number < 1 || number > 3999) return std::to_wstring(number);
    static const std::pair<int32_t, const wchar_t*> kRoman[] = {
        {1000, L"m"}, {900, L"cm"}, {500, L"d"}, {400, L"cd"}, {100, L"c"}, {90, L"xc"}, {50, L"l"},
        {40, L"xl"},  {10, L"x"},   {9, L"ix"},  {5, L"v"},    {4, L"iv"},  {1, L"i"}};
    std::wstring out;
    // Takes the largest value that still fits until nothing is left. The subtractive pairs stand
    // in the table, so no special case is needed: 1994 gives m, cm, xc, iv.
    for (auto [value, text] : kRoman)
        for (; number >= value; number -= value) out += text;
    if (style == FolioStyle::kRomanUpper)
        for (auto& c : out) c = static_cast<wchar_t>(std::towupper(c));
    return out;
}

std::wstring PageSections::Folio(Database* db, UID page, bool withPrefix)
{
    Document* doc = GetDocument(db);
    if (!doc || !IsDocumentPage(db, page)) return {};
    PageSection s = SectionOf(db, page);
    int32_t first = s.firstPage ? doc->PageIndex(s.firstPage) : 0;
    // Counts from the section's first page. A roman section that starts at 1 on page index 4 gives
    // the page at index 7 the number 1 + 7 - 4 = 4, "iv".
    std::wstring number = Format(s.start + doc->PageIndex(page) - first, s.style);
    // The caller's withPrefix decides about the prefix, not the section's includePrefix.
    return withPrefix ? s.prefix + number : number;
}

ErrorCode PageSections::SetSection(const UIDRef& page, const PageSection& section) { return Run(page, false, section); }

ErrorCode PageSections::RemoveSection(const UIDRef& page) { return Run(page, true, {}); }

void RegisterPageSectionClasses(ObjectModel& om)
{
    // The list is handed out as an ISectionList pointer, so the destroy function and Xfer cast
    // back through ISectionList before they reach SectionList.
    om.RegisterImplementation({kSectionListImpl,
                               [](HostObject* b) -> IPMUnknown* { return static_cast<ISectionList*>(new SectionList(b)); },
                               [](IPMUnknown* p) { delete static_cast<SectionList*>(static_cast<ISectionList*>(p)); },
                               nullptr, &SectionList::Xfer, PluginID()});
    // Adds the list's interface to the document class, which is what lets SectionListOf query it
    // on the document's own reference.
    om.RegisterAddIn({kDocBoss, {{IID_ISECTIONLIST, kSectionListImpl}}});
    om.RegisterImplementation({kSetSectionCmdImpl, &SetSectionCmd::Create, &SetSectionCmd::Destroy, nullptr, nullptr,
                               PluginID()});
    om.RegisterBuiltinClass(kSetSectionCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, kSetSectionCmdImpl}});
}

} // namespace host
