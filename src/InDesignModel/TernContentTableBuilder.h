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
#include <optional>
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
    // The cell last entered in the innermost open table; none outside a cell.
    std::optional<host::GridAddress> CurrentCell() const;
    // The number of text units that the table anchored at `position` of `story` takes: its
    // anchor and every cell's text with its end (nested tables included); 0 when no table
    // is anchored there.
    int32_t CountTableChars(const host::UIDRef& story, int32_t position) const;
    // True when no level, cell or position is open.
    bool IsEmpty() const { return mLevels.empty() && mCells.empty() && mMarks.empty(); }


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
