/*
 * Keeps tables inside story text and carries out the edits on them and on items anchored in text.
 * A table is one anchor character followed by the text of its cells in row order, each closed by a
 * cell end; a merged cell counts once, at its anchor address. Positions are not stored but found
 * by walking that text, so text, spans and owned items must change together. The TextCmds
 * functions check their arguments, then pass a lambda to Run, which processes it as one command.
 * Attribute changes go through Table::ChangeAttributes, which can record them as swappable deltas.
 */
#include "model/Tables.h"
#include "model/Compose.h"
#include "model/ItemLocks.h"
#include "model/LayoutCmds.h"
#include "model/TableStyle.h"
#include "model/TextSelection.h"
#include "model/private/Fail.h"
#include "model/private/Persist.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace host {

namespace {
constexpr ImplementationID kOwnedCommandImpl{0x7A45};

// One command type serves the commands registered at the end, and the lambda in `body` makes the
// difference between them. A command created without Run has no body and does nothing.
struct OwnedCommand : Command {
    using Command::Command;
    static IPMUnknown* Create(HostObject* boss) { return static_cast<ICommand*>(new OwnedCommand(boss)); }
    // Create hands the object out through ICommand, so the way back has to pass through ICommand
    // as well before the delete.
    static void Destroy(IPMUnknown* p) { delete static_cast<OwnedCommand*>(static_cast<ICommand*>(p)); }
    void Do() override
    {
        if (body) body(*this);
    }
    // The notice goes out under the text model's interface even for commands that change just
    // attributes or a cell graphic.
    std::vector<std::pair<ClassID, InterfaceID>> Notifications() const override
    {
        return {{GetCommandClass(), IID_ITEXTMODEL}};
    }
    std::function<void(OwnedCommand&)> body;
};

// The index of the next cell end at or after `pos` that belongs to no table anchored on
// the way (a table nested in a cell keeps its cell ends inside the outer cell's text);
// npos when there is none.
size_t NextCellEnd(Database* db, const Story* story, size_t pos)
{
    const std::u16string& text = story->Units();
    while (pos < text.size()) {
        if (text[pos] == kTextChar_CellEnd) return pos;
        if (text[pos] == kTextChar_Table) {
            auto it = story->OwnedItems().find(static_cast<int32_t>(pos));
            const Table* nested = it == story->OwnedItems().end() ? nullptr : db->Get<Table>(it->second.uid);
            // A nested table is jumped over as a whole. With the outer anchor at 10, a letter at
            // 11, a nested one-cell table at 12 and 13 and the outer cell end at 14, a search from
            // 11 goes to 12, adds the span 2 and returns 14. A span of 0 means the nested table
            // could not be measured, and its anchor is then stepped over like a plain character.
            // TextSpan calls back into this function, one level deeper for each nesting.
            if (int32_t span = nested ? nested->TextSpan() : 0; span > 0) {
                pos += static_cast<size_t>(span);
                continue;
            }
        }
        ++pos;
    }
    return std::u16string::npos;
}

// The static_cast does not test the type, so `cls` must be one of the classes that
// RegisterTableClasses ties to kOwnedCommandImpl. Callers read variables captured by reference
// once this returns, which needs the body to have run by then.
ErrorCode Run(ClassID cls, Database* db, const UIDList& items, std::function<void(OwnedCommand&)> body)
{
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(cls);
    if (!cmd) return kFailure;
    auto* c = static_cast<OwnedCommand*>(cmd.get());
    c->SetTarget(db);
    c->SetItemList(items);
    c->body = std::move(body);
    return CmdUtils::ProcessCommand(cmd.get());
}
} // namespace

// Gives the address that stands for `a` in the maps of cell attributes and graphics. With a span
// of 2 rows by 2 columns at (1,1), the address (2,2) yields (1,1); an address under no span yields
// itself. The first span that matches is taken, which relies on spans not overlapping; MergeCells
// keeps to that by refusing to cut a merged cell.
GridAddress Table::AnchorOf(GridAddress a) const
{
    for (const auto& [anchor, span] : mSpans)
        if (a.row >= anchor.row && a.row < anchor.row + span.rows && a.col >= anchor.col && a.col < anchor.col + span.cols)
            return anchor;
    return a;
}

// Expects an anchor: an address covered by a merged cell has no entry of its own and gets the
// default span.
GridSpan Table::SpanOf(GridAddress anchor) const
{
    auto it = mSpans.find(anchor);
    return it == mSpans.end() ? GridSpan{} : it->second;
}

// The row-by-row order is a rule, not a convenience: CellRange pairs the nth address of this list
// with the nth cell end in the text.
std::vector<GridAddress> Table::Cells() const
{
    std::vector<GridAddress> out;
    for (int32_t r = 0; r < mRows; ++r)
        for (int32_t c = 0; c < mCols; ++c)
            if (AnchorOf({r, c}) == GridAddress{r, c}) out.push_back({r, c});
    return out;
}

// Finds a cell's text by counting cell ends from the table's anchor. With the anchor at 10 and one
// row holding "ab" and "c", the text takes 11 to 12, a cell end 13, then 14 and a cell end 15;
// cell (0,0) gives start 11 and length 2, cell (0,1) start 14 and length 1. The length leaves out
// the cell end. On false the outputs are untouched.
bool Table::CellRange(GridAddress a, int32_t* start, int32_t* length) const
{
    auto* story = GetDataBase() ? GetDataBase()->Get<Story>(mStory) : nullptr;
    if (!story || a.row < 0 || a.col < 0 || a.row >= mRows || a.col >= mCols) return false;
    int32_t at = story->AnchorOf(GetUID());
    if (at < 0) return false;
    // An address covered by a merged cell is not in Cells(), so without this step the loop would
    // never meet it.
    a = AnchorOf(a);
    int32_t pos = at + 1;
    for (GridAddress c : Cells()) {
        size_t end = NextCellEnd(GetDataBase(), story, static_cast<size_t>(pos));
        if (end == std::u16string::npos) return false;
        if (c == a) {
            *start = pos;
            *length = static_cast<int32_t>(end) - pos;
            return true;
        }
        pos = static_cast<int32_t>(end) + 1;
    }
    return false;
}

// Counts the anchor character, the cell texts and their cell ends. An anchor at 10 with the cells
// "ab" and "c" ends with `pos` at 16 and gives 6. The answer is 0 when the table is not anchored
// in its story or the text holds fewer cell ends than the table has cells.
int32_t Table::TextSpan() const
{
    auto* story = GetDataBase() ? GetDataBase()->Get<Story>(mStory) : nullptr;
    int32_t at = story ? story->AnchorOf(GetUID()) : -1;
    if (at < 0) return 0;
    size_t pos = static_cast<size_t>(at) + 1;
    for (size_t cells = Cells().size(); cells > 0; --cells) {
        size_t end = NextCellEnd(GetDataBase(), story, pos);
        if (end == std::u16string::npos) return 0;
        pos = end + 1;
    }
    return static_cast<int32_t>(pos) - at;
}

const AttributeSet* Table::RowAttributes(int32_t row) const
{
    auto it = mRowAttrs.find(row);
    return it == mRowAttrs.end() ? nullptr : &it->second;
}

const AttributeSet* Table::ColumnAttributes(int32_t col) const
{
    auto it = mColAttrs.find(col);
    return it == mColAttrs.end() ? nullptr : &it->second;
}

// The given set replaces the row's whole set; a caller that wants to keep earlier values has to
// merge them in first.
void Table::SetRowAttributes(int32_t row, const AttributeSet& attrs)
{
    ChangeAttributes(TableLevel::kRow, {row, 0}, attrs);
}

void Table::SetColumnAttributes(int32_t col, const AttributeSet& attrs)
{
    ChangeAttributes(TableLevel::kColumn, {0, col}, attrs);
}

// A recorded attribute change: swapping it into the table exchanges the set of its level at
// its address with the one it holds (none: the place has no set).
class Table::AttrDelta : public UndoDelta {
public:
    void Swap(HostObject& obj) override
    {
        if (auto* table = dynamic_cast<Table*>(&obj)) table->Swap(*this);
    }
    TableLevel level = TableLevel::kTable;
    GridAddress at;
    std::optional<AttributeSet> attrs;
};

// Null means that the place has no set, which differs from an empty set. The table level has a set
// of its own in any case, so it is never null. A cell address must already be an anchor here.
AttributeSet* Table::AttributesAt(TableLevel level, GridAddress at)
{
    auto find = [](auto& map, const auto& key) -> AttributeSet* {
        auto it = map.find(key);
        return it == map.end() ? nullptr : &it->second;
    };
    switch (level) {
    case TableLevel::kTable: return &mTableAttrs;
    case TableLevel::kRow: return find(mRowAttrs, at.row);
    case TableLevel::kColumn: return find(mColAttrs, at.col);
    case TableLevel::kCell: return find(mCellAttrs, at);
    }
    return nullptr;
}

void Table::ChangeAttributes(TableLevel level, GridAddress at, const AttributeSet& attrs)
{
    // Resolved before the delta is filled, so that the recorded address is the same key that the
    // change writes to.
    if (level == TableLevel::kCell) at = AnchorOf(at);
    Database* db = GetDataBase();
    std::unique_ptr<AttrDelta> d;
    if (db && db->RecordChangeAsDelta(this)) {
        d = std::make_unique<AttrDelta>();
        d->level = level;
        d->at = at;
        // The old set is copied before the switch below overwrites it. When there is none, `attrs`
        // stays empty, and that tells Swap to erase the entry rather than store an empty set.
        if (const AttributeSet* before = AttributesAt(level, at)) d->attrs = *before;
    }
    switch (level) {
    case TableLevel::kTable: mTableAttrs = attrs; break;
    case TableLevel::kRow: mRowAttrs[at.row] = attrs; break;
    case TableLevel::kColumn: mColAttrs[at.col] = attrs; break;
    case TableLevel::kCell: mCellAttrs[at] = attrs; break;
    }
    // Handed over after the change is made; from here on the delta holds the state before it.
    if (d) db->AddDelta(this, std::move(d));
}

// Exchanges the delta's set with the table's, so the same delta serves to go back and forward
// again. If row 2 had no set before a change, the first swap moves the new set into the delta and
// erases the row's entry, and the next swap puts it back.
void Table::Swap(AttrDelta& d)
{
    std::optional<AttributeSet> now;
    // Moving out leaves the table's set in an unspecified state, which is fine because one of the
    // two switches then overwrites, clears or erases it.
    if (AttributeSet* cur = AttributesAt(d.level, d.at)) now = std::move(*cur);
    if (d.attrs) {
        switch (d.level) {
        case TableLevel::kTable: mTableAttrs = std::move(*d.attrs); break;
        case TableLevel::kRow: mRowAttrs[d.at.row] = std::move(*d.attrs); break;
        case TableLevel::kColumn: mColAttrs[d.at.col] = std::move(*d.attrs); break;
        case TableLevel::kCell: mCellAttrs[d.at] = std::move(*d.attrs); break;
        }
    } else {
        switch (d.level) {
        case TableLevel::kTable: mTableAttrs.clear(); break;
        case TableLevel::kRow: mRowAttrs.erase(d.at.row); break;
        case TableLevel::kColumn: mColAttrs.erase(d.at.col); break;
        case TableLevel::kCell: mCellAttrs.erase(d.at); break;
        }
    }
    d.attrs = std::move(now);
}

// Goes through the anchor, so each address under a merged cell answers with the same set.
const AttributeSet* Table::CellAttributes(GridAddress a) const
{
    auto it = mCellAttrs.find(AnchorOf(a));
    return it == mCellAttrs.end() ? nullptr : &it->second;
}

// A covered address gives the area of the whole merged cell, which may start above or to the left
// of `a`. Outside the grid there is no area, and TextCmds::SetCellGraphic uses that as its bounds
// check.
std::optional<GridArea> Table::CellArea(GridAddress a) const
{
    if (a.row < 0 || a.col < 0 || a.row >= mRows || a.col >= mCols) return std::nullopt;
    const GridAddress anchor = AnchorOf(a);
    return GridArea{anchor, SpanOf(anchor)};
}

UID Table::GetTableStyle() const
{
    auto it = mTableAttrs.find(kTableStyleRefBoss);
    // A value of another type under this class counts as no style, as get_if then returns null.
    const UIDValue* v = it == mTableAttrs.end() ? nullptr : std::get_if<UIDValue>(&it->second);
    return v ? v->uid : kInvalidUID;
}

void Table::RemoveDefault(TableLevel level, ClassID cls)
{
    mRemovedDefaults.insert({level, cls});
}

bool Table::IsDefaultRemoved(TableLevel level, ClassID cls) const
{
    return mRemovedDefaults.count({level, cls}) != 0;
}

void Table::Init(UID story, int32_t rows, int32_t cols, int32_t header, int32_t footer)
{
    PreDirty();
    mStory = story;
    mRows = rows;
    mCols = cols;
    mHeader = header;
    mFooter = footer;
}

void Table::SetStory(UID story)
{
    PreDirty();
    mStory = story;
}

// `anchor` is used as given and not resolved. The default span removes the entry, so mSpans holds
// merged cells alone and AnchorOf has less to scan.
void Table::SetSpan(GridAddress anchor, GridSpan span)
{
    PreDirty();
    if (span == GridSpan{}) mSpans.erase(anchor);
    else mSpans[anchor] = span;
}

void Table::SetTableAttributes(const AttributeSet& a)
{
    ChangeAttributes(TableLevel::kTable, {}, a);
}

void Table::SetCellAttributes(GridAddress a, const AttributeSet& attrs)
{
    ChangeAttributes(TableLevel::kCell, a, attrs);
}

UID Table::CellGraphic(GridAddress a) const
{
    auto it = mGraphics.find(AnchorOf(a));
    return it == mGraphics.end() ? kInvalidUID : it->second;
}

// Unlike CellGraphic, this does not resolve the address: a graphic stored under a covered address
// would not be found again. Both callers in TextCmds pass an anchor. kInvalidUID takes the entry
// away and does not touch the item itself.
void Table::SetCellGraphic(GridAddress anchor, UID item)
{
    PreDirty();
    if (item == kInvalidUID) mGraphics.erase(anchor);
    else mGraphics[anchor] = item;
}

// One routine both reads and writes, so the order of the calls is the stored layout. Each map is a
// count followed by its entries, and a new field has to go at the end, behind a check of what
// remains, or tables already stored would be misread.
void Table::XferOwn(HostStream& s)
{
    s.XferInt(mStory);
    s.XferInt(mRows);
    s.XferInt(mCols);
    s.XferInt(mHeader);
    s.XferInt(mFooter);
    uint32_t n = static_cast<uint32_t>(mSpans.size());
    // When reading, this replaces the size of the old map with the stored count, which the loop
    // then follows.
    s.XferInt(n);
    if (s.IsReading()) {
        mSpans.clear();
        for (uint32_t i = 0; i < n; ++i) {
            GridAddress a;
            GridSpan sp;
            s.XferInt(a.row);
            s.XferInt(a.col);
            s.XferInt(sp.rows);
            s.XferInt(sp.cols);
            mSpans[a] = sp;
        }
    } else {
        for (auto& [a, sp] : mSpans) {
            // Map keys are const while XferInt works on a variable it can also read into, so the
            // key is copied first.
            GridAddress aa = a;
            GridSpan ss = sp;
            s.XferInt(aa.row);
            s.XferInt(aa.col);
            s.XferInt(ss.rows);
            s.XferInt(ss.cols);
        }
    }
    XferAttributeSet(s, mTableAttrs);
    n = static_cast<uint32_t>(mCellAttrs.size());
    s.XferInt(n);
    if (s.IsReading()) {
        mCellAttrs.clear();
        for (uint32_t i = 0; i < n; ++i) {
            GridAddress a;
            s.XferInt(a.row);
            s.XferInt(a.col);
            XferAttributeSet(s, mCellAttrs[a]);
        }
    } else {
        for (auto& [a, attrs] : mCellAttrs) {
            GridAddress aa = a;
            s.XferInt(aa.row);
            s.XferInt(aa.col);
            XferAttributeSet(s, attrs);
        }
    }
    // Rows first, then columns, in the same layout. Swapping the two would load row sets as column
    // sets without an error.
    for (auto* level : {&mRowAttrs, &mColAttrs}) {
        n = static_cast<uint32_t>(level->size());
        s.XferInt(n);
        if (s.IsReading()) {
            level->clear();
            for (uint32_t i = 0; i < n; ++i) {
                int32_t k = 0;
                s.XferInt(k);
                XferAttributeSet(s, (*level)[k]);
            }
        } else {
            for (auto& [k, attrs] : *level) {
                int32_t kk = k;
                s.XferInt(kk);
                XferAttributeSet(s, attrs);
            }
        }
    }
    // Graphic cells came later: a table stored before has none.
    if (s.IsReading()) {
        mGraphics.clear();
        // The map is cleared before this return, so reading old data over a table that has
        // graphics does not leave them behind.
        if (s.Remaining() == 0) return;
    }
    n = static_cast<uint32_t>(mGraphics.size());
    s.XferInt(n);
    if (s.IsReading()) {
        for (uint32_t i = 0; i < n; ++i) {
            GridAddress a;
            UID item = kInvalidUID;
            s.XferInt(a.row);
            s.XferInt(a.col);
            s.XferInt(item);
            mGraphics[a] = item;
        }
    } else {
        for (auto& [a, item] : mGraphics) {
            GridAddress aa = a;
            UID ii = item;
            s.XferInt(aa.row);
            s.XferInt(aa.col);
            s.XferInt(ii);
        }
    }
}

namespace {
// Shared by inline and anchored items, which differ in the `kind` stored with the owned item and
// in the command class. `pos` may equal the text length, which appends; a class that is not a page
// item is refused.
ErrorCode InsertOwnedItem(const UIDRef& story, int32_t pos, ClassID cls, const PMRect& bounds, ClassID kind,
                          ClassID command, UID* out)
{
    auto* s = story.db ? story.db->Get<Story>(story.uid) : nullptr;
    if (!s || pos < 0 || pos > s->TextLength() || !GetObjectModel().IsDerivedFrom(cls, kPageItemBoss))
        return kInvalidItemError;
    Database* db = story.db;
    UID made = kInvalidUID;
    ErrorCode err = Run(command, db, UIDList(story), [&](OwnedCommand& cmd) {
        Story* st = db->Get<Story>(story.uid);
        // The placeholder goes in first, so that the owned item set at `pos` below belongs to this
        // character and not to the one that stood there before.
        st->InsertUnits(pos, std::u16string(1, kTextChar_ObjectReplacement));
        made = db->NewUID(cls);
        db->Get<PageItem>(made)->Init(kInvalidUID, bounds, ItemShape::kRectangle, {});
        st->SetOwnedItem(pos, {made, kind});
        // The command started with the story as its item; from here it names the new item.
        cmd.SetItemList(UIDList(UIDRef(db, made)));
    });
    if (!err && out) *out = made;
    return err;
}
} // namespace

ErrorCode TextCmds::InsertInline(const UIDRef& story, int32_t pos, ClassID cls, const PMRect& bounds, UID* out)
{
    return InsertOwnedItem(story, pos, cls, bounds, kInlineBoss, kInsertInlineCmdBoss, out);
}

ErrorCode TextCmds::InsertAnchored(const UIDRef& story, int32_t pos, ClassID cls, const PMRect& bounds, UID* out)
{
    return InsertOwnedItem(story, pos, cls, bounds, kAnchoredBoss, kInsertAnchoredCmdBoss, out);
}

// Ties an existing item to a placeholder already in the text, so no text changes. The placeholder
// must be free, and the item must have no parent and no anchor in this story. The range is tested
// ahead of the indexing of Units.
ErrorCode TextCmds::AnchorItem(const UIDRef& story, int32_t pos, UID item, ClassID kind)
{
    if (kind != kInlineBoss && kind != kAnchoredBoss) return kInvalidItemError;
    auto* s = story.db ? story.db->Get<Story>(story.uid) : nullptr;
    auto* pi = story.db ? story.db->Get<PageItem>(item) : nullptr;
    if (!s || !pi || pi->Parent() || !s->IsEditableRange(pos, 1) ||
        s->Units()[static_cast<size_t>(pos)] != kTextChar_ObjectReplacement || s->OwnedItems().count(pos) ||
        s->AnchorOf(item) >= 0)
        return kInvalidItemError;
    return Run(kAnchorItemCmdBoss, story.db, UIDList(story), [=](OwnedCommand&) {
        story.db->Get<Story>(story.uid)->SetOwnedItem(pos, {item, kind});
    });
}

ErrorCode TextCmds::MoveOwnedItem(const UIDRef& story, UID item, int32_t pos)
{
    auto* s = story.db ? story.db->Get<Story>(story.uid) : nullptr;
    const int32_t from = s && item != kInvalidUID ? s->AnchorOf(item) : -1;
    if (from < 0) return kInvalidItemError;
    // Copied, because the move removes the story's entry before it sets the new one.
    const OwnedItem owned = s->OwnedItems().at(from);
    // The range covers the item's character and the text it crosses. From 5 to position 9 it is 5
    // up to 9, four units; from 5 to position 2 it is 2 up to 6, also four.
    const int32_t low = std::min(from, pos), high = std::max(from + 1, pos);
    if ((owned.cls != kInlineBoss && owned.cls != kAnchoredBoss) || pos < 0 || !s->IsEditableRange(low, high - low))
        return kInvalidItemError;
    if (ItemLocks::IsLocked(story)) return FailWith(kItemLockedError, L"The story is locked.");
    // The places just before and just after the item's own character both leave it where it is, so
    // no command is made.
    if (pos == from || pos == from + 1) return kSuccess;
    return Run(kMoveOwnedItemCmdBoss, story.db, UIDList(story), [=](OwnedCommand& cmd) {
        Story* st = story.db->Get<Story>(story.uid);
        st->RemoveOwnedItem(from);
        st->EraseUnits(from, 1);
        TextSelection::Get().TextChanged(story, from, -1);
        // Taking the character out shifts later text down by one. An item at 5 moved to 9 goes in
        // at 8, while one moved to 2 goes in at 2. The selection is told of the removal and the
        // insertion separately, each with the position valid at that moment.
        const int32_t at = pos > from ? pos - 1 : pos;
        st->InsertUnits(at, std::u16string(1, kTextChar_ObjectReplacement));
        st->SetOwnedItem(at, owned);
        TextSelection::Get().TextChanged(story, at, 1);
        cmd.SetItemList(UIDList(UIDRef(story.db, item)));
    });
}

namespace {
// A table anchored at `pos`; rows and columns get the given height and width when not 0.
ErrorCode MakeTable(const UIDRef& story, int32_t pos, int32_t rows, int32_t cols, int32_t header, int32_t footer,
                    double rowHeight, double colWidth, UID* out)
{
    auto* s = story.db ? story.db->Get<Story>(story.uid) : nullptr;
    // The product is taken in 64 bits: 70000 rows by 70000 columns make 4,900,000,000 and are
    // refused instead of wrapping round. Past this test the int product used for the text fits.
    if (!s || pos < 0 || pos > s->TextLength() || rows <= 0 || cols <= 0 || header < 0 || footer < 0 ||
        header + footer > rows || int64_t{rows} * cols > INT32_MAX - s->Length())
        return kInvalidItemError;
    Database* db = story.db;
    UID made = kInvalidUID;
    ErrorCode err = Run(kNewTableCmdBoss, db, UIDList(story), [&](OwnedCommand& cmd) {
        Story* st = db->Get<Story>(story.uid);
        std::u16string text(1, kTextChar_Table);
        // One cell end for each cell, as a new table has no merged cells: 3 rows by 4 columns
        // insert 13 characters with the anchor.
        text.append(static_cast<size_t>(rows * cols), kTextChar_CellEnd);
        st->InsertUnits(pos, text);
        made = db->NewUID(kTableModelBoss);
        Table* tb = db->Get<Table>(made);
        tb->Init(story.uid, rows, cols, header, footer);
        // Every table has a style: the document's "[Basic Table]", made on first use.
        UID style = TableStyles::FindByName(db, kBasicTableStyleName);
        if (style == kInvalidUID) {
            // Made inside the table's own command, so the style and the table belong to the same
            // undoable step.
            style = db->NewUID(kTableStyleBoss);
            db->Get<TableStyle>(style)->SetName(kBasicTableStyleName);
        }
        tb->SetTableAttributes({{kTableStyleRefBoss, UIDValue{style}}});
        if (rowHeight > 0)
            for (int32_t r = 0; r < rows; ++r) tb->SetRowAttributes(r, {{kRowHeightAttr, rowHeight}});
        if (colWidth > 0)
            for (int32_t c = 0; c < cols; ++c) tb->SetColumnAttributes(c, {{kColumnWidthAttr, colWidth}});
        // Until this call the story does not know the table's anchor, and CellRange and TextSpan
        // would report nothing.
        st->SetOwnedItem(pos, {made, kTableModelBoss});
        cmd.SetItemList(UIDList(UIDRef(db, made)));
    });
    if (!err && out) *out = made;
    return err;
}
} // namespace

ErrorCode TextCmds::NewTable(const UIDRef& story, int32_t pos, int32_t rows, int32_t cols, int32_t header,
                             int32_t footer, UID* out)
{
    // Zero height and width mean that rows and columns get no attribute sets at all.
    return MakeTable(story, pos, rows, cols, header, footer, 0, 0, out);
}

ErrorCode TextCmds::InsertTable(const UIDRef& story, int32_t pos, const TableShape& shape, UID* out)
{
    // Header and footer are known to be non-negative when the subtraction runs, so it cannot
    // overflow. Three body rows with one header and one footer row make a table of 5. Here height
    // and width must be above 0.
    if (shape.bodyRows < 1 || shape.cols < 1 || shape.header < 0 || shape.footer < 0 || shape.rowHeight <= 0 ||
        shape.colWidth <= 0 || shape.bodyRows > INT32_MAX - shape.header - shape.footer)
        return kInvalidItemError;
    return MakeTable(story, pos, shape.bodyRows + shape.header + shape.footer, shape.cols, shape.header, shape.footer,
                     shape.rowHeight, shape.colWidth, out);
}

// Takes the anchor address alone, not a covered one, and refuses a cell that already holds a
// graphic, so no item is replaced here.
ErrorCode TextCmds::MakeGraphicCell(const UIDRef& table, GridAddress cell, UID* frame)
{
    auto* t = table.db ? table.db->Get<Table>(table.uid) : nullptr;
    if (!t || cell.row < 0 || cell.col < 0 || cell.row >= t->Rows() || cell.col >= t->Cols() ||
        !(t->AnchorOf(cell) == cell) || t->CellGraphic(cell) != kInvalidUID)
        return kInvalidItemError;
    Database* db = table.db;
    UID made = kInvalidUID;
    ErrorCode err = Run(kMakeGraphicCellCmdBoss, db, UIDList(table), [&](OwnedCommand& cmd) {
        made = db->NewUID(kSplineItemBoss);
        // Used when no composed block contains the cell. Otherwise the frame takes the width and
        // height of the composed cell, with its origin moved to 0,0; if several blocks show the
        // cell, the last one counts.
        PMRect box{0, 0, 72, 36};
        for (const ComposedTable* block : Composer::TableBlocks(db, table.uid))
            for (const ComposedCell& c : block->cells)
                if (c.row == cell.row && c.col == cell.col) box = {0, 0, c.box.Width(), c.box.Height()};
        db->Get<PageItem>(made)->Init(kInvalidUID, box, ItemShape::kGraphicFrame, {});
        db->Get<Table>(table.uid)->SetCellGraphic(cell, made);
        cmd.SetItemList(UIDList(UIDRef(db, made)));
    });
    if (!err && frame) *frame = made;
    return err;
}

// Works in two passes: the first collects the covered cells and refuses a bad rectangle, the
// second moves their text. With "ab", "c" and "d" in one row anchored at 10, merging all three
// cuts out 16 to 17, then 14 to 15, and inserts "cd" at 13, so the row reads "abcd" with one cell
// end.
ErrorCode TextCmds::MergeCells(const UIDRef& table, GridAddress from, GridSpan span)
{
    auto* t = table.db ? table.db->Get<Table>(table.uid) : nullptr;
    if (!t || span.rows < 1 || span.cols < 1 || from.row < 0 || from.col < 0 || from.row + span.rows > t->Rows() ||
        from.col + span.cols > t->Cols())
        return kInvalidItemError;
    Database* db = table.db;
    return Run(kMergeCellsCmdBoss, db, UIDList(table), [=](OwnedCommand&) {
        Table* tb = db->Get<Table>(table.uid);
        Story* st = db->Get<Story>(tb->GetStory());
        // Only whole cells: a merged cell may not stick out of the rectangle.
        std::vector<GridAddress> covered;
        for (GridAddress c : tb->Cells()) {
            GridSpan cs = tb->SpanOf(c);
            // A cell with its anchor inside can still stick out: one at (0,1) spanning 2 columns
            // ends at column 3, beyond a rectangle of 2 columns at (0,0). It overlaps without
            // being inside, and the merge stops before any text has changed.
            bool inside = c.row >= from.row && c.col >= from.col && c.row + cs.rows <= from.row + span.rows &&
                          c.col + cs.cols <= from.col + span.cols;
            bool overlaps = c.row < from.row + span.rows && c.row + cs.rows > from.row &&
                            c.col < from.col + span.cols && c.col + cs.cols > from.col;
            if (overlaps && !inside) return Fail(kFailure, L"The cells to merge cut a merged cell.");
            if (inside && !(c == from)) covered.push_back(c);
        }
        // The covered cells' texts join the first cell's, in order, with their formats and
        // the items they own (inline frames, nested tables), which stay anchored in them.
        std::u16string joined;
        std::vector<TextRun> chars, paras;
        std::vector<std::pair<int32_t, OwnedItem>> owned; // at offsets into `joined`
        std::vector<std::pair<int32_t, int32_t>> ranges;
        for (GridAddress c : covered) {
            int32_t s = 0, n = 0;
            if (!tb->CellRange(c, &s, &n)) return Fail(kFailure);
            for (const auto& [at, item] : st->OwnedItemsIn(s, n))
                owned.emplace_back(static_cast<int32_t>(joined.size()) + at - s, item);
            joined += st->Text(s, n);
            for (const TextRun& r : st->CharStrand().Slice(s, n)) chars.push_back(r);
            for (const TextRun& r : st->ParaStrand().Slice(s, n)) paras.push_back(r);
            // The extra unit is the cell end, which must go too, since the merged area keeps a
            // single one.
            ranges.emplace_back(s, n + 1);
        }
        // From the back, so that each erasure leaves the ranges still to come at their positions.
        for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) st->EraseUnits(it->first, it->second);
        int32_t s = 0, n = 0;
        // The spans are still the old ones here, yet the answer holds: `from` comes before the
        // covered cells in row order, so its position depends on nothing that was erased.
        if (!tb->CellRange(from, &s, &n)) return Fail(kFailure);
        st->InsertFormatted(s + n, joined, chars, paras);
        for (const auto& [offset, item] : owned) st->SetOwnedItem(s + n + offset, item);
        // A covered cell may have been a merged cell itself; its span has to go, or it would
        // overlap the new one and confuse AnchorOf.
        for (GridAddress c : covered) tb->SetSpan(c, {});
        tb->SetSpan(from, span);
    });
}

// Adds to the set of one place: values in `attrs` win, and other values already there stay. The
// table level ignores `at`, a row looks at its row alone and a column at its column alone.
ErrorCode TextCmds::ApplyTableAttributes(const UIDRef& table, TableLevel level, GridAddress at, const AttributeSet& attrs)
{
    auto* t = table.db ? table.db->Get<Table>(table.uid) : nullptr;
    if (!t) return kInvalidItemError;
    bool ok = level == TableLevel::kTable || (level == TableLevel::kRow && at.row >= 0 && at.row < t->Rows()) ||
              (level == TableLevel::kColumn && at.col >= 0 && at.col < t->Cols()) ||
              (level == TableLevel::kCell && at.row >= 0 && at.row < t->Rows() && at.col >= 0 && at.col < t->Cols());
    if (!ok) return kInvalidItemError;
    Database* db = table.db;
    return Run(kApplyTableAttrCmdBoss, db, UIDList(table), [=](OwnedCommand&) {
        Table* tb = db->Get<Table>(table.uid);
        auto merge = [&](const AttributeSet* before) {
            AttributeSet out = before ? *before : AttributeSet();
            for (const auto& [k, v] : attrs) out[k] = v;
            return out;
        };
        switch (level) {
        case TableLevel::kTable: tb->SetTableAttributes(merge(&tb->TableAttributes())); break;
        case TableLevel::kRow: tb->SetRowAttributes(at.row, merge(tb->RowAttributes(at.row))); break;
        case TableLevel::kColumn: tb->SetColumnAttributes(at.col, merge(tb->ColumnAttributes(at.col))); break;
        // Both the read and the write resolve `at` to the anchor, so a covered address changes the
        // merged cell.
        case TableLevel::kCell: tb->SetCellAttributes(at, merge(tb->CellAttributes(at))); break;
        }
    });
}

namespace {
AttributeSet Merged(const AttributeSet* before, const AttributeSet& attrs)
{
    AttributeSet out = before ? *before : AttributeSet();
    for (const auto& [k, v] : attrs) out[k] = v;
    return out;
}
} // namespace

// Sets a run of rows or columns in one command; the table and cell levels are refused. With 10
// rows and a count of 2, first 8 is accepted and 9 is not.
ErrorCode TextCmds::ApplyTableAttributesTo(const UIDRef& table, TableLevel level, int32_t first, int32_t count,
                                           const AttributeSet& attrs)
{
    auto* t = table.db ? table.db->Get<Table>(table.uid) : nullptr;
    if (!t || (level != TableLevel::kRow && level != TableLevel::kColumn)) return kInvalidItemError;
    const int32_t size = level == TableLevel::kRow ? t->Rows() : t->Cols();
    if (count < 1 || first < 0 || first > size - count) return kInvalidItemError;
    Database* db = table.db;
    return Run(kApplyTableAttrCmdBoss, db, UIDList(table), [=](OwnedCommand&) {
        Table* tb = db->Get<Table>(table.uid);
        for (int32_t i = first; i < first + count; ++i) {
            // Each row is merged with its own earlier set, so rows that differed before still
            // differ in the values not given.
            if (level == TableLevel::kRow) tb->SetRowAttributes(i, Merged(tb->RowAttributes(i), attrs));
            else tb->SetColumnAttributes(i, Merged(tb->ColumnAttributes(i), attrs));
        }
    });
}

ErrorCode TextCmds::ApplyCellAttributes(const UIDRef& table, const GridArea& area, const AttributeSet& attrs)
{
    auto* t = table.db ? table.db->Get<Table>(table.uid) : nullptr;
    if (!t || area.span.rows < 1 || area.span.cols < 1 || area.topLeft.row < 0 || area.topLeft.col < 0 ||
        area.topLeft.row > t->Rows() - area.span.rows || area.topLeft.col > t->Cols() - area.span.cols)
        return kInvalidItemError;
    Database* db = table.db;
    return Run(kApplyTableAttrCmdBoss, db, UIDList(table), [=](OwnedCommand&) {
        Table* tb = db->Get<Table>(table.uid);
        // A set of anchors, so that a merged cell is written once however many of its addresses
        // lie in the area. Its anchor may itself lie outside the area, and the whole cell still
        // changes.
        std::set<GridAddress> anchors;
        for (int32_t r = area.topLeft.row; r < area.topLeft.row + area.span.rows; ++r)
            for (int32_t c = area.topLeft.col; c < area.topLeft.col + area.span.cols; ++c)
                anchors.insert(tb->AnchorOf({r, c}));
        for (GridAddress a : anchors) tb->SetCellAttributes(a, Merged(tb->CellAttributes(a), attrs));
    });
}

ErrorCode TextCmds::SetCellGraphic(const UIDRef& table, GridAddress at, UID item)
{
    auto* t = table.db ? table.db->Get<Table>(table.uid) : nullptr;
    auto* pi = table.db ? table.db->Get<PageItem>(item) : nullptr;
    if (!t || !pi || pi->Parent() || !t->CellArea(at)) return kInvalidItemError;
    Story* story = table.db->Get<Story>(t->GetStory());
    if (story && story->AnchorOf(item) >= 0) return kInvalidItemError;
    // This also refuses an item that the target cell itself already holds. Without it the command
    // would delete that item as the old graphic and then store its UID.
    for (const auto& [cell, held] : t->CellGraphics())
        if (held == item) return kInvalidItemError;
    Database* db = table.db;
    return Run(kSetCellGraphicCmdBoss, db, UIDList(table), [=](OwnedCommand& cmd) {
        Table* tb = db->Get<Table>(table.uid);
        const GridAddress anchor = tb->AnchorOf(at);
        // The cell's former item is deleted with its tree, as replacing the entry alone would
        // leave it in the database with no cell holding it.
        if (UID old = tb->CellGraphic(anchor); old != kInvalidUID && db->Get<PageItem>(old))
            LayoutOps::DeleteItemTree(db, old);
        tb->SetCellGraphic(anchor, item);
        cmd.SetItemList(UIDList(UIDRef(db, item)));
    });
}

// Tells whether a text range cuts no table, by comparing the cell ends found with those its own
// tables account for. A lone 2 by 2 table without nested tables, its anchor in the range, accounts
// for 4 and has 4, so the answer is true. A range inside a cell that runs over the cell's end
// finds one that no table in it accounts for, and the answer is false.
bool TableSafeRange(Database* db, const Story* story, int32_t pos, int32_t len, int32_t* end)
{
    *end = pos + len;
    // Cell ends covered by the tables whose anchors lie in the range.
    int32_t owned = 0;
    for (const auto& [at, item] : story->OwnedItemsIn(pos, len)) {
        auto* t = db->Get<Table>(item.uid);
        if (!t) continue;
        int32_t span = t->TextSpan();
        // A table that cannot be measured gives no end to extend to, so the range is refused.
        if (span <= 0) return false;
        *end = std::max(*end, at + span);
        owned += static_cast<int32_t>(t->Cells().size());
    }
    const std::u16string& text = story->Units();
    // Counted up to the extended end, not pos + len, since the tables' cell ends may lie beyond
    // the range asked for.
    int32_t ends = static_cast<int32_t>(std::count(text.begin() + pos, text.begin() + *end, kTextChar_CellEnd));
    return ends == owned;
}

// Lists each inline item ahead of those found in its own text. Anchored items and tables are
// passed over, and the text inside an anchored frame is not searched.
std::vector<UID> TextModel::CollectInlineItems(Database* db, UID story, int32_t pos, int32_t len, bool nested)
{
    std::vector<UID> out;
    Story* s = GetStory(db, story);
    if (!s) return out;
    for (const auto& [at, item] : s->OwnedItemsIn(pos, len)) {
        if (item.cls != kInlineBoss) continue;
        out.push_back(item.uid);
        if (!nested) continue;
        if (UID inner = StoryOfFrame(db, item.uid))
            if (Story* is = GetStory(db, inner)) {
                // The inner story is searched over its full length, whatever part of the outer one
                // was asked for.
                auto more = CollectInlineItems(db, inner, 0, is->TextLength(), true);
                out.insert(out.end(), more.begin(), more.end());
            }
    }
    return out;
}

void RegisterTableClasses(ObjectModel& om)
{
    om.RegisterBuiltinClass(kTableModelBoss, ClassID(), &Make<Table>);
    om.RegisterImplementation({kOwnedCommandImpl, &OwnedCommand::Create, &OwnedCommand::Destroy, nullptr, nullptr, {}});
    // Each class that Run is called with has to be in this list, because Run casts the created
    // command to OwnedCommand.
    for (ClassID cls : {kInsertInlineCmdBoss, kInsertAnchoredCmdBoss, kAnchorItemCmdBoss, kNewTableCmdBoss, kMergeCellsCmdBoss, kApplyTableAttrCmdBoss, kMakeGraphicCellCmdBoss, kSetCellGraphicCmdBoss, kMoveOwnedItemCmdBoss})
        om.RegisterBuiltinClass(cls, ClassID(), nullptr, {{IID_ICOMMAND, kOwnedCommandImpl}});
}

} // namespace host
