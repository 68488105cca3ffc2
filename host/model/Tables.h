// Items owned by the text: inline frames and tables whose cells keep their text in the story.
#pragma once

#include "model/TextCmds.h"

#include <optional>
#include <set>

namespace host {

constexpr ClassID kTableModelBoss{0xB651}; // also the class of its entry among the owned items
constexpr ClassID kInlineBoss{0x7A41};       // the owned-item class of inline frames
constexpr ClassID kInsertInlineCmdBoss{0x7A42};
constexpr ClassID kAnchorItemCmdBoss{0x020A};
constexpr ClassID kNewTableCmdBoss{0x7A43};
constexpr ClassID kMergeCellsCmdBoss{0x7A44};
constexpr ClassID kApplyTableAttrCmdBoss{0x7A46};
// The owned-item class of anchored objects: page items anchored at a text index but placed
// outside the line (callers tell them from inline frames by this class).
constexpr ClassID kAnchoredBoss{0x7A47};
constexpr ClassID kMakeGraphicCellCmdBoss{0x7AC3};
constexpr ClassID kInsertAnchoredCmdBoss{0x7A48};
constexpr ClassID kSetCellGraphicCmdBoss{0x7A4E};
constexpr ClassID kMoveOwnedItemCmdBoss{0x7A4F};

struct GridAddress {
    int32_t row = 0, col = 0;
    auto operator<=>(const GridAddress&) const = default;
};
struct GridSpan {
    int32_t rows = 1, cols = 1;
    bool operator==(const GridSpan&) const = default;
};
// Rows or columns [start, start + count).
struct GridRange {
    int32_t start = 0, count = 0;
    bool operator==(const GridRange&) const = default;
};
// A rectangle of grid addresses: its top-left address and its span.
struct GridArea {
    GridAddress topLeft;
    GridSpan span;
    bool operator==(const GridArea&) const = default;
};

// The row and column attributes that hold a row's height and a column's width (points).
constexpr ClassID kRowHeightAttr{0xB60C};
constexpr ClassID kColumnWidthAttr{0xB60D};

// A table to insert: its body, header and footer rows, its columns, and the height of every
// row and width of every column it starts with.
struct TableShape {
    int32_t bodyRows = 1, cols = 1, header = 0, footer = 0;
    double rowHeight = 60, colWidth = 100;
};

enum class TableLevel : int32_t { kTable = 0, kRow = 1, kColumn = 2, kCell = 3 };

class Table : public ModelObject {
public:
    explicit Table(ClassID cls) : ModelObject(cls, ModelKind::kTable) {}
    using KindClass = Table;
    static bool classof(const HostObject* obj) { return IsModelKind(obj, ModelKind::kTable); }
    UID GetStory() const { return mStory; }
    int32_t Rows() const { return mRows; }
    int32_t Cols() const { return mCols; }
    int32_t HeaderRows() const { return mHeader; }
    int32_t FooterRows() const { return mFooter; }
    // The cell that covers a grid address (its anchor) and its span.
    GridAddress AnchorOf(GridAddress a) const;
    GridSpan SpanOf(GridAddress anchor) const;
    // Anchor cells in row-major order: the order of their texts in the story.
    std::vector<GridAddress> Cells() const;
    // The text of a cell in the story: [start, start + length), without its end character;
    // `a` may be any address the cell covers. A table nested in a cell is part of its text.
    bool CellRange(GridAddress a, int32_t* start, int32_t* length) const;
    // The text the table takes in its story: its anchor and every cell's text with its end
    // character, from the anchor.
    int32_t TextSpan() const;
    // Attributes of the table, a row, a column and a cell (null when none are set).
    const AttributeSet& TableAttributes() const { return mTableAttrs; }
    const AttributeSet* RowAttributes(int32_t row) const;
    const AttributeSet* ColumnAttributes(int32_t col) const;
    const AttributeSet* CellAttributes(GridAddress a) const;
    // The rows and the columns: first 0, then the count.
    GridRange RowRange() const { return {0, mRows}; }
    GridRange ColumnRange() const { return {0, mCols}; }
    // The cell at an address: its anchor and span; empty outside the table.
    std::optional<GridArea> CellArea(GridAddress a) const;
    // The UID of the table's style (TableStyle.h); 0 when it has none.
    UID GetTableStyle() const;
    // Removes the table's default of `cls` at `level` (TableAttrClasses.h), so that a level
    // without its own value answers nothing. Kept in memory only, not saved or undone.
    void RemoveDefault(TableLevel level, ClassID cls);
    bool IsDefaultRemoved(TableLevel level, ClassID cls) const;
    // The page item set as the graphic content of the cell covering the address; 0 when none.
    UID CellGraphic(GridAddress a) const;
    // Every graphic content, by anchor cell.
    const std::map<GridAddress, UID>& CellGraphics() const { return mGraphics; }

    void Init(UID story, int32_t rows, int32_t cols, int32_t header, int32_t footer);
    void SetStory(UID story);
    void SetSpan(GridAddress anchor, GridSpan span);
    void SetTableAttributes(const AttributeSet& a);
    void SetCellAttributes(GridAddress a, const AttributeSet& attrs);
    void SetRowAttributes(int32_t row, const AttributeSet& attrs);
    void SetColumnAttributes(int32_t col, const AttributeSet& attrs);
    // Sets (0: removes) the graphic content of an anchor cell.
    void SetCellGraphic(GridAddress anchor, UID item);

protected:
    void XferOwn(HostStream& s) override;

private:
    // Attribute changes are recorded for undo as the one set they replace (of the table, a
    // row, a column or a cell), not as the table's whole state.
    class AttrDelta;
    void ChangeAttributes(TableLevel level, GridAddress at, const AttributeSet& attrs);
    void Swap(AttrDelta& d);
    // The set of a level at `at` (row, column or anchor cell); null when there is none.
    AttributeSet* AttributesAt(TableLevel level, GridAddress at);

    UID mStory = kInvalidUID;
    int32_t mRows = 0, mCols = 0, mHeader = 0, mFooter = 0;
    std::map<GridAddress, GridSpan> mSpans; // only spans other than 1x1
    AttributeSet mTableAttrs;
    std::map<GridAddress, AttributeSet> mCellAttrs;
    std::map<int32_t, AttributeSet> mRowAttrs, mColAttrs;
    std::set<std::pair<TableLevel, ClassID>> mRemovedDefaults;
    std::map<GridAddress, UID> mGraphics; // anchor cell -> page item without parent
};

namespace TextCmds {
// Makes the U+FFFC character at `pos` the anchor of a page item that has no parent, owned as
// `kind`: kInlineBoss or kAnchoredBoss.
[[nodiscard]] ErrorCode AnchorItem(const UIDRef& story, int32_t pos, UID item, ClassID kind = kInlineBoss);
// Moves the anchor character of `item` (an inline frame or anchored object of the story) to
// `pos`, an index of the text before the move, within the same thread; the item keeps its
// UID. The anchor takes the format of the text before its new place. Runs no text processors.
[[nodiscard]] ErrorCode MoveOwnedItem(const UIDRef& story, UID item, int32_t pos);
// An inline frame of `cls` anchored at `pos` (its anchor character is inserted there).
[[nodiscard]] ErrorCode InsertInline(const UIDRef& story, int32_t pos, ClassID cls, const PMRect& bounds, UID* out = nullptr);
// An anchored object of `cls` anchored at `pos` (its anchor character is inserted there).
[[nodiscard]] ErrorCode InsertAnchored(const UIDRef& story, int32_t pos, ClassID cls, const PMRect& bounds, UID* out = nullptr);
// A table anchored at `pos` with an empty text per cell.
[[nodiscard]] ErrorCode NewTable(const UIDRef& story, int32_t pos, int32_t rows, int32_t cols, int32_t header = 0,
                   int32_t footer = 0, UID* out = nullptr);
// Makes a cell a graphic cell: a new empty graphic frame (without parent) of the cell's
// laid size becomes its graphic content (CellGraphic).
[[nodiscard]] ErrorCode MakeGraphicCell(const UIDRef& table, GridAddress cell, UID* frame = nullptr);
// A table of `shape` anchored at `pos` with an empty text per cell, each row and column
// given its height and width, in one command. Fails when a count is below its minimum.
[[nodiscard]] ErrorCode InsertTable(const UIDRef& story, int32_t pos, const TableShape& shape, UID* out = nullptr);
// Merges a rectangle of cells into its top-left cell; the covered cells' text is appended to it.
[[nodiscard]] ErrorCode MergeCells(const UIDRef& table, GridAddress from, GridSpan span);
// Sets attributes (over those set before) of the table, a row (at.row), a column (at.col) or a cell.
[[nodiscard]] ErrorCode ApplyTableAttributes(const UIDRef& table, TableLevel level, GridAddress at, const AttributeSet& attrs);
// Sets attributes (over those set before) of the rows or columns [first, first + count), in one command.
[[nodiscard]] ErrorCode ApplyTableAttributesTo(const UIDRef& table, TableLevel level, int32_t first, int32_t count,
                                               const AttributeSet& attrs);
// Sets attributes (over those set before) of every cell covering an address of the area, in one command.
[[nodiscard]] ErrorCode ApplyCellAttributes(const UIDRef& table, const GridArea& area, const AttributeSet& attrs);
// Makes a page item without parent (LayoutCmds::NewFreeItem) the graphic content of the cell
// covering the address; a graphic it held before is deleted. The table owns the item: it
// goes with the table's text.
[[nodiscard]] ErrorCode SetCellGraphic(const UIDRef& table, GridAddress at, UID item);
} // namespace TextCmds

namespace TextModel {
// The owned items of [pos, pos + len) of a story; with `nested`, also those inside the
// stories of inline text frames found (depth first).
std::vector<UID> CollectInlineItems(Database* db, UID story, int32_t pos, int32_t len, bool nested);
} // namespace TextModel

// For text edits: false when [pos, pos + len) takes part of a table's text (a cell end
// without its table); `end` gets the range's end widened over the tables whose anchors it holds.
bool TableSafeRange(Database* db, const Story* story, int32_t pos, int32_t len, int32_t* end);

void RegisterTableClasses(ObjectModel& om);

} // namespace host
