// Numbering sections: from its first page on, a section numbers the pages from its start
// number in its style, with a prefix for the page's name.
#pragma once

#include "model/Layout.h"

namespace host {

// The document's sections (an add-in of the document).
constexpr InterfaceID IID_ISECTIONLIST{0x0527};
constexpr ClassID kSetSectionCmdBoss{0x0528};

enum class FolioStyle : int32_t { kArabic = 0, kRomanLower = 1, kRomanUpper = 2 };

struct PageSection {
    UID firstPage = kInvalidUID;
    int32_t start = 1;
    FolioStyle style = FolioStyle::kArabic;
    std::wstring prefix;
    // Set by the host: the section's number in its document (kept when the section at a
    // page is replaced; never 0).
    uint32_t id = 0;
    std::wstring name;
    // The section marker text.
    std::wstring marker;
    // The document's default section; numbering continues from the previous section; the
    // page name includes the prefix.
    bool isDefault = false;
    bool continuePrevious = false;
    bool includePrefix = false;
    bool operator==(const PageSection&) const = default;
};

namespace PageSections {
// The sections in page order; pages before the first one number from the document's
// start page number in arabic numerals.
std::vector<PageSection> List(Database* db);
// The section a page of the document lies in (firstPage 0: the implicit first section).
PageSection SectionOf(Database* db, UID page);
// The page's number in its section's style ("iv"), with the section's prefix when asked.
std::wstring Folio(Database* db, UID page, bool withPrefix);
// A number in a style: 4 → "4", "iv", "IV"; roman numerals for 1 to 3999, arabic beyond.
std::wstring Format(int32_t number, FolioStyle style);
// Starts a section at the page (replacing one that starts there); one undo step.
[[nodiscard]] ErrorCode SetSection(const UIDRef& page, const PageSection& section);
// Removes the section that starts at the page; one undo step.
[[nodiscard]] ErrorCode RemoveSection(const UIDRef& page);
} // namespace PageSections

void RegisterPageSectionClasses(ObjectModel& om);

} // namespace host
