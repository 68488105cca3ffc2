/*
 * Turns table instructions into host table commands while steering the caller's insertion
 * position. An instruction is dispatched by its target: opening a table pushes a level and a mark
 * for the place after it, and entering a cell pushes the cell and a mark above the table's. The
 * stacks have to be unwound in step: leaving a cell uncovers the mark beneath, and closing a table
 * discards what is left of that table. Dimension and inset instructions act on the innermost level
 * and leave the stacks alone.
 */
#include "TernContentTableBuilder.h"

#include "OvUCSConv.h"
#include "TernContentValueFields.h"
#include "TernLog/TernLog.h"

#include "model/Story.h"

#include <typeinfo>

namespace {
// The first non-empty field of a value is `word`.
bool FirstFieldIs(const std::wstring& value, const wchar_t* word)
{
    // Leading colons are empty fields and are passed over: in "::on:3" start becomes 2 and end 4,
    // so "on" is compared. A value made of colons alone leaves start at the size, which the last
    // test turns into false.
    size_t start = 0;
    while (start < value.size() && value[start] == L':') ++start;
    const size_t end = value.find(L':', start);
    return value.compare(start, end == std::wstring::npos ? std::wstring::npos : end - start, word) == 0 &&
           start < value.size();
}

// "TABLE": body rows and columns must be there, valid and at least 1; header and footer
// rows may be missing (0).
bool ReadTableShape(const std::wstring& value, host::TableShape& shape)
{
    if (!TernContentValueFields::ParseTableValue(value, shape.bodyRows, shape.cols, shape.header, shape.footer)) {
        // Cut short: what was read before the gap stays; only body rows and columns decide.
    }
    return shape.bodyRows >= 1 && shape.cols >= 1;
}
// A table change the host refused leaves the table as it was: logged, the walk goes on.
void LogRefused(host::ErrorCode error, const char* what)
{
    if (error != host::kSuccess)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Content table: " << what << " refused (" << error << ")";
}
} // namespace

bool TernContentTableBuilder::ProcessTable(const host::UIDRef& story, const xercesc::DOMProcessingInstruction* pi,
                                           int32_t& position)
{
    if (!pi || !pi->getTarget() || !pi->getData()) return false;
    OvUCSConv target(pi->getTarget());
    OvUCSConv data(pi->getData());
    return ProcessTable(story, target.GetWChar(), data.GetWChar(), position);
}

bool TernContentTableBuilder::ProcessTable(const host::UIDRef& story, const std::wstring& target,
                                           const std::wstring& value, int32_t& position)
{
    if (target == L"TABLE") {
        // Every first field other than "on" closes, an empty value included. The result is false
        // for a close, so the caller learns of it by comparing IsTableOpen before and after the
        // call.
        if (!FirstFieldIs(value, L"on")) {
            CloseTable(position);
            return false;
        }
        OpenTable(story, value, position);
        // OpenTable pushes a level even when no table was made, so the top level tells whether
        // this very instruction succeeded and not whether an outer table is open.
        return CurrentTable() != host::kInvalidUID;
    }
    if (target == L"TABLECELL") ProcessTableCell(value, position);
    else if (target == L"TCDIMENSIONS") ApplyColumnDimensions(value);
    else if (target == L"TRDIMENSIONS") ApplyRowDimensions(value);
    else if (target == L"TEINSET") ApplyCellInsets(value);
    return false;
}

bool TernContentTableBuilder::IsTableOpen() const
{
    // The whole stack is searched because a skipped level may lie on a real table: with levels
    // {40, 0} CurrentTable is 0, yet text still goes into a cell of table 40.
    for (const Level& l : mLevels)
        if (l.table != host::kInvalidUID) return true;
    return false;
}

host::UID TernContentTableBuilder::CurrentTable() const
{
    return mLevels.empty() ? host::kInvalidUID : mLevels.back().table;
}

std::optional<host::GridAddress> TernContentTableBuilder::CurrentCell() const
{
    const host::UID table = CurrentTable();
    // Just after a nested table opens, the last entered cell still belongs to the outer table.
    // Comparing the tables keeps that cell from being taken for one of the inner table.
    if (!table || mCells.empty() || mCells.back().table != table) return std::nullopt;
    return mCells.back().at;
}

int32_t TernContentTableBuilder::CountTableChars(const host::UIDRef& story, int32_t position) const
{
    const auto* s = story.db ? story.db->Get<host::Story>(story.uid) : nullptr;
    if (!s) return 0;
    // The lookup needs the exact anchor position. An owned item of another kind, such as an inline
    // frame, is not found as a table and gives 0.
    auto it = s->OwnedItems().find(position);
    const auto* table = it == s->OwnedItems().end() ? nullptr : story.db->Get<host::Table>(it->second.uid);
    return table ? table->TextSpan() : 0;
}

void TernContentTableBuilder::OpenTable(const host::UIDRef& story, const std::wstring& value, int32_t& position)
{
    host::TableShape shape;
    host::UID made = host::kInvalidUID;
    // A level is opened in every case, so that its closing "TABLE" ends it and nothing else.
    if (story.db == mDb && ReadTableShape(value, shape) &&
        host::TextCmds::InsertTable(story, position, shape, &made) != host::kSuccess)
        made = host::kInvalidUID;
    mLevels.push_back({made});
    // Only a real table gets a mark; a skipped level has no place to return to, and closing it
    // leaves the position alone.
    if (made != host::kInvalidUID) mMarks.push_back({made, false, {}});
}

void TernContentTableBuilder::CloseTable(int32_t& position)
{
    if (mLevels.empty()) return;
    const host::UID table = mLevels.back().table;
    mLevels.pop_back();
    if (table == host::kInvalidUID) return;
    // Cells of this table left open end with it.
    while (!mCells.empty() && mCells.back().table == table) mCells.pop_back();
    // Cell marks still lying above the table's own mark are dropped unused. The table's mark ends
    // the loop, so marks of enclosing tables and cells stay for their own closing instructions.
    while (!mMarks.empty() && mMarks.back().table == table) {
        const Mark mark = mMarks.back();
        mMarks.pop_back();
        if (!mark.cell) {
            MoveTo(mark, position);
            break;
        }
    }
}

void TernContentTableBuilder::ProcessTableCell(const std::wstring& value, int32_t& position)
{
    const host::UID table = CurrentTable();
    auto* t = table ? mDb->Get<host::Table>(table) : nullptr;
    if (!t) return;
    if (FirstFieldIs(value, L"off")) {
        // Leaves the cell last entered in the current table; the position goes back to just
        // after the table (or the enclosing cell's mark when that is what remains).
        if (mCells.empty() || mCells.back().table != table) return;
        mCells.pop_back();
        if (!mMarks.empty() && mMarks.back().table == table && mMarks.back().cell) mMarks.pop_back();
        if (!mMarks.empty()) MoveTo(mMarks.back(), position);
        return;
    }
    host::GridArea area;
    if (!TernContentValueFields::ParseCellArea(value, area)) {
        // Cut short: the area is built from what was read (0 for the rest).
    }
    const host::UIDRef tableRef(mDb, table);
    if (!(area.span == host::GridSpan{1, 1}))
        // The host refuses an area of no cells or one that cuts a merged cell; the cell at
        // the area's top-left is entered all the same.
        LogRefused(host::TextCmds::MergeCells(tableRef, area.topLeft, area.span), "cell merge");
    int32_t start = 0, length = 0;
    // An address the table does not have pushes nothing and leaves the position alone, so the
    // stacks stay in step.
    if (!t->CellRange(area.topLeft, &start, &length)) return;
    const host::GridAddress anchor = t->AnchorOf(area.topLeft);
    mMarks.push_back({table, true, anchor});
    mCells.push_back({table, anchor});
    position = start;
}

void TernContentTableBuilder::ApplyColumnDimensions(const std::wstring& value) const
{
    const host::UID table = CurrentTable();
    int32_t column = 0;
    double r[3] = {0, 0, 0};
    if (!table || !TernContentValueFields::ParseColumnDimensions(value, column, r[0], r[1], r[2])) return;
    host::AttributeSet attrs{{host::kColumnWidthAttr, r[0]}, {host::ClassID{0xB6DF}, r[1]}};
    // A third value of 0 counts as not given: the attribute is left out of the set instead of
    // being written as 0. Rows are treated the same way.
    if (r[2] != 0) attrs[host::ClassID{0xB6E0}] = r[2];
    LogRefused(host::TextCmds::ApplyTableAttributesTo(host::UIDRef(mDb, table), host::TableLevel::kColumn, column, 1,
                                                      attrs),
               "column dimensions");
}

void TernContentTableBuilder::ApplyRowDimensions(const std::wstring& value) const
{
    const host::UID table = CurrentTable();
    int32_t row = 0, kind = 0;
    double r[3] = {0, 0, 0};
    if (!table || !TernContentValueFields::ParseRowDimensions(value, row, kind, r[0], r[1], r[2])) return;
    host::AttributeSet attrs{{host::kRowHeightAttr, r[0]}, {host::ClassID{0xB66E}, r[1]}, {host::ClassID{0xB69F}, kind}};
    if (r[2] != 0) attrs[host::ClassID{0xB66F}] = r[2];
    LogRefused(host::TextCmds::ApplyTableAttributesTo(host::UIDRef(mDb, table), host::TableLevel::kRow, row, 1, attrs),
               "row dimensions");
}

void TernContentTableBuilder::ApplyCellInsets(const std::wstring& value) const
{
    const host::UID table = CurrentTable();
    auto* t = table ? mDb->Get<host::Table>(table) : nullptr;
    double in[4] = {0, 0, 0, 0};
    if (!t || mCells.empty() || mCells.back().table != table || !TernContentValueFields::ParseCellInsets(value, in[0], in[1], in[2], in[3])) return;
    // The attributes are set on an area, so the stored address is first exchanged for the area the
    // table reports for it; without one nothing is set.
    auto area = t->CellArea(mCells.back().at);
    if (!area) return;
    const host::AttributeSet attrs{{host::ClassID{0xB62B}, in[0]},
                                   {host::ClassID{0xB62C}, in[1]},
                                   {host::ClassID{0xB62D}, in[2]},
                                   {host::ClassID{0xB62E}, in[3]}};
    LogRefused(host::TextCmds::ApplyCellAttributes(host::UIDRef(mDb, table), *area, attrs), "cell insets");
}

// Worked out at the moment of use, because text typed into cells lengthens the table. With the
// anchor at 10 and a span of 25 the place after the table is 35; three more characters in a cell
// make it 38. On -1 MoveTo leaves the caller's position as it was.
int32_t TernContentTableBuilder::Resolve(const Mark& mark) const
{
    const auto* t = mDb->Get<host::Table>(mark.table);
    if (!t) return -1;
    if (mark.cell) {
        int32_t start = 0, length = 0;
        return t->CellRange(mark.at, &start, &length) ? start : -1;
    }
    const auto* story = mDb->Get<host::Story>(t->GetStory());
    const int32_t at = story ? story->AnchorOf(mark.table) : -1;
    const int32_t span = t->TextSpan();
    return at < 0 || span <= 0 ? -1 : at + span;
}

void TernContentTableBuilder::MoveTo(const Mark& mark, int32_t& position) const
{
    if (int32_t at = Resolve(mark); at >= 0) position = at;
}
