// A document's layout preferences beyond its page setup: columns, page shuffling, the
// baseline grid, text options, text-wrap options, units, frame edges and the guides and
// grid shown. Saved with the document; files without them read the defaults.
#pragma once

#include "model/Layout.h"

namespace host {

constexpr InterfaceID IID_IDOCUMENTPREFS{0x7E40};

enum class MeasureUnit : int32_t {
    kPoints = 0,
    kPicas = 1,
    kInches = 2,
    kMillimeters = 3,
    kCentimeters = 4,
    kCiceros = 5,
};

struct DocumentPreferences {
    // Column guides of new pages.
    int32_t columns = 1;
    double gutter = 12;
    // Pages move between spreads when pages are inserted or removed.
    bool allowShuffle = true;
    // Baseline grid: start, what it is relative to (0 top of page, 1 top margin), increment.
    double gridStart = 36;
    int32_t gridRelativeTo = 0;
    double gridIncrement = 12;
    bool gridShown = false;
    // Text options: sizes in percent of the type size, positions in percent of the leading.
    double smallCapsSize = 70;
    double superscriptSize = 58.3;
    double subscriptSize = 58.3;
    double subscriptPosition = 33.3;
    double superscriptPosition = 33.3;
    bool justifyNextToWrap = false;
    // Text-wrap options: wrap only the text below an item (z-order); skip by leading.
    bool wrapByLeading = false;
    bool wrapBelowOnly = false;
    // Units: points per inch, horizontal and vertical unit.
    double pointsPerInch = 72;
    MeasureUnit horizontalUnit = MeasureUnit::kPoints;
    MeasureUnit verticalUnit = MeasureUnit::kPoints;
    // Frame edges: 0 shown, 1 hidden.
    int32_t frameEdges = 0;
    bool guidesShown = true;
    bool documentGridShown = false;
    bool operator==(const DocumentPreferences&) const = default;
};

namespace DocumentPrefs {
// The document's preferences; the defaults for a document that never set them (and for
// anything that is not a document's database).
DocumentPreferences Get(Database* db);
// Replaces them: one undo step. kInvalidItemError without a document.
[[nodiscard]] ErrorCode Set(Database* db, const DocumentPreferences& prefs);
// The unit's name ("Points", "Millimeters"); empty for an unknown unit.
std::wstring UnitName(MeasureUnit unit);
} // namespace DocumentPrefs

void RegisterDocumentPrefsClasses(ObjectModel& om);

} // namespace host
