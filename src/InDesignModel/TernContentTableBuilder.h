// Builds tables from the table instructions of story markup while the content updater
// inserts an element's children into a story: "TABLE" opens ("on") or closes a table,
// "TABLECELL" enters a cell area (merging it when it is larger than one cell) or leaves
// it ("off"), "TCDIMENSIONS", "TRDIMENSIONS" and "TEINSET" set a column's and a row's
// dimensions and the current cell's insets; "TATTR" changes nothing.
//
// The builder moves the updater's insertion position: after a table opens it stays at the
// table's anchor, entering a cell moves it to the start of the cell's text, leaving a cell
// or closing a table moves it just after the enclosing table. Positions are kept as marks
// of a table (or of a cell) and resolved when used, since the text typed into a cell lies
// in the story before the end of its table.
//
// A "TABLE" "on" whose body rows or columns are missing, invalid or below 1, or which the
// host refuses, opens a skipped level: the instructions inside it change nothing and its
// closing "TABLE" only ends it. Instructions that name no open table or cell change
// nothing. The state lives as long as the builder (one per updater): a table left open
// stays the current table for the updater's next element. Main thread only.
#pragma once

#include "core/HostIds.h"
#include "model/Tables.h"

#include <xercesc/dom/DOMProcessingInstruction.hpp>

#include <cstdint>
#include <string>
#include <vector>

class TernContentTableBuilder {
public:
    // `db`: the database of the updater's target; tables are made in its stories.
    explicit TernContentTableBuilder(host::Database* db) : mDb(db) {}

    // Handles one instruction met while inserting into `story` at `position`, which it may
    // move. True only when a "TABLE" "on" opened a table: `position` is then its anchor.
    [[nodiscard]] bool ProcessTable(const host::UIDRef& story, const xercesc::DOMProcessingInstruction* pi,
                                    int32_t& position);
    // The same by the instruction's target and data (its value).
    [[nodiscard]] bool ProcessTable(const host::UIDRef& story, const std::wstring& target, const std::wstring& value,
                                    int32_t& position);

    // True while a table made by this builder is open (a skipped level is no table): text
    // then goes into a cell, not into the story's own text.
    bool IsTableOpen() const;
    // The UID of the innermost open table; 0 when none is open or the innermost level was skipped.
    host::UID CurrentTable() const;
    // The number of text units that the table anchored at `position` of `story` takes: its
    // anchor and every cell's text with its end (nested tables included); 0 when no table
    // is anchored there.
    int32_t CountTableChars(const host::UIDRef& story, int32_t position) const;
    // True when no level, cell or position is open.
    bool IsEmpty() const { return mLevels.empty() && mCells.empty() && mMarks.empty(); }

    // Value readers. Fields are the non-empty runs between colons; numbers are read in the
    // "C" locale. Outputs start at 0.
    // "TABLE": fields 3 to 6 are body rows, columns, header rows, footer rows. False when
    // body rows or columns are missing, invalid or below 1 (header and footer then stay 0
    // from the first missing or invalid one on).
    [[nodiscard]] static bool ParseTableValue(const std::wstring& value, int32_t& bodyRows, int32_t& cols,
                                              int32_t& headerRows, int32_t& footerRows);
    // "TABLECELL": fields 2 to 5 are row, column, row span, column span; the area is built
    // from the numbers read before the first missing or invalid field, 0 for the rest.
    static host::GridArea ParseCellArea(const std::wstring& value);
    // "TEINSET": four reals. False (outputs unspecified) unless all four are present and valid.
    [[nodiscard]] static bool ParseCellInsets(const std::wstring& value, double insets[4]);
    // "TCDIMENSIONS": column index and three reals; false unless all are present and valid.
    [[nodiscard]] static bool ParseColumnDimensions(const std::wstring& value, int32_t& column, double reals[3]);
    // "TRDIMENSIONS": row index, an integer and three reals; false unless all are present and valid.
    [[nodiscard]] static bool ParseRowDimensions(const std::wstring& value, int32_t& row, int32_t& kind,
                                                 double reals[3]);
    // The non-empty fields of a value.
    static std::vector<std::wstring> SplitFields(const std::wstring& value);

private:
    // An open "TABLE" level: the table (0 for a skipped level).
    struct Level {
        host::UID table = host::kInvalidUID;
    };
    // An entered cell: its table and the address given (its top-left).
    struct Cell {
        host::UID table = host::kInvalidUID;
        host::GridAddress at;
    };
    // A position to return to: just after `table`, or the start of the cell `at` of it.
    struct Mark {
        host::UID table = host::kInvalidUID;
        bool cell = false;
        host::GridAddress at;
    };

    void OpenTable(const host::UIDRef& story, const std::wstring& value, int32_t& position);
    void CloseTable(int32_t& position);
    void ProcessTableCell(const std::wstring& value, int32_t& position);
    void ApplyColumnDimensions(const std::wstring& value) const;
    void ApplyRowDimensions(const std::wstring& value) const;
    void ApplyCellInsets(const std::wstring& value) const;
    // The position a mark stands for; -1 when its table or cell is gone.
    int32_t Resolve(const Mark& mark) const;
    void MoveTo(const Mark& mark, int32_t& position) const;

    host::Database* mDb;
    std::vector<Level> mLevels; // innermost last
    std::vector<Cell> mCells;   // innermost last
    std::vector<Mark> mMarks;   // innermost last
};
