/*
 * Holds the field lists of the fixed catalogue kinds as constant rows and builds catalogue objects
 * from them. MakeFixedObject finds the table of a kind, creates the object and has every row
 * turned into a field that the object then owns. The function-object rows stand outside that kind
 * table: they are added to an object the caller has already made. Nothing is cached, so each call
 * translates the names again and gives fresh fields.
 */
#include "TernQueryCatalogueTables.h"

#include "OvTranslate.h"

#include <iterator>

namespace querycatalogue {

namespace {

// These values do not match the type codes of TernCQueryField (Key is 0 here, while 0 there is
// String), so they must go through the switch in MakeField and never be cast. Key has no code of
// its own: its field class reports Integer.
enum class Type { Key, String, Integer, Choice, Bool, Date };

// Stored queries name a field by its id, so changing an id changes what they refer to. The
// position of a row carries no meaning and gaps are allowed: kInstPub goes from 11 straight to 23.
struct FieldRow {
    int32_t id;
    const wchar_t* name;
    Type type;
    // 0 is a real list as well as the filler for other types, so only the row's type tells whether
    // the number counts: field 6 of kInstanceGroup is a choice over list 0.
    int32_t list; // choice fields only
};

// The count travels with the pointer because a pointer to the rows no longer knows the array's
// length.
struct KindTable {
    int32_t kind;
    const wchar_t* name;
    const FieldRow* rows;
    size_t count;
};

constexpr FieldRow kPublication[] = {
    {1, L"ID", Type::Key, 0}, {2, L"Name", Type::String, 0}, {3, L"Structural configuration ID", Type::Integer, 0}};

constexpr FieldRow kInstanceGroup[] = {
    {1, L"ID", Type::Key, 0},           {2, L"Publication ID", Type::Key, 0},
    {3, L"Name", Type::String, 0},      {4, L"Date", Type::Date, 0},
    {5, L"Is a template", Type::Bool, 0}, {6, L"Stage", Type::Choice, 0},
    {7, L"Final date", Type::Date, 0},  {8, L"Indicative priority", Type::Integer, 0}};

// Fields 8 and 11 use lists 2 and 4, which offer no choices, so they are choice fields with
// nothing to pick.
constexpr FieldRow kInstPub[] = {
    {1, L"ID", Type::Key, 0},          {2, L"Name", Type::String, 0},
    {3, L"Identity code", Type::String, 0}, {4, L"Observations", Type::String, 0},
    {5, L"Stage", Type::Choice, 1},    {6, L"Instance ID", Type::Integer, 0},
    {7, L"Indicative priority", Type::Integer, 0}, {8, L"Transformation", Type::Choice, 2},
    {9, L"XML schema", Type::Choice, 3}, {10, L"Content", Type::Integer, 0},
    {11, L"Flat plan type", Type::Choice, 4}, {23, L"Create user", Type::Choice, 9}};

// Absent from kTables, so MakeFixedObject cannot return these rows; they come in through
// AddObjFuncFields. The stage field's list 6 offers no choices.
constexpr FieldRow kObjFunc[] = {
    {1, L"ID", Type::Key, 0},
    {2, L"Name", Type::String, 0},
    {3, L"Class", Type::Choice, 5},
    {4, L"Observations", Type::String, 0},
    {5, L"Object ID", Type::Integer, 0},
    {6, L"Color", Type::Integer, 0},
    {7, L"Publication instance ID", Type::Integer, 0},
    {8, L"Stage", Type::Choice, 6},
    {9, L"Indicative priority", Type::Integer, 0},
    {10, L"Parent", Type::Integer, 0},
    {11, L"Level", Type::Integer, 0},
    {12, L"Structural configuration ID", Type::Integer, 0},
    {13, L"XML schema", Type::Choice, 3},
    {14, L"Content", Type::Integer, 0},
    {15, L"Contents sequence", Type::Integer, 0}};

// Pages and forward pages share this table but for field 3, an integer on forward pages.
#define TERN_PAGE_FIELDS(InksType, InksList)                                                   \
    {1, L"ID", Type::Key, 0}, {2, L"Tern number", Type::Integer, 0},                           \
        {3, L"Number of inks", InksType, InksList}, {4, L"Name", Type::String, 0},             \
        {5, L"Observations", Type::String, 0}, {6, L"Page location", Type::String, 0},         \
        {7, L"H. modules", Type::Integer, 0}, {8, L"V. modules", Type::Integer, 0},            \
        {9, L"Template", Type::Integer, 0}, {10, L"Publication instance", Type::Integer, 0},   \
        {11, L"Order", Type::Integer, 0}, {12, L"V. gutter", Type::Integer, 0},                \
        {13, L"H. gutter", Type::Integer, 0}, {14, L"Stage", Type::Choice, 7},                 \
        {15, L"Document ID", Type::Key, 0}, {16, L"Folder ID", Type::Integer, 0},              \
        {17, L"Indicative priority", Type::Integer, 0},                                        \
        {18, L"ID of user who checked it out", Type::Integer, 0},                              \
        {19, L"Last check in date", Type::Date, 0}, {20, L"Folio data", Type::String, 0},      \
        {21, L"Modified page", Type::Bool, 0}, {24, L"PDF Valid", Type::Bool, 0}

// Here the number of inks is picked from list 18, which offers the ids 1 and 4.
constexpr FieldRow kPage[] = {TERN_PAGE_FIELDS(Type::Choice, 18)};
// Same ids and names as kPage, but the number of inks is a free integer, so the list number is
// just the filler.
constexpr FieldRow kPageADelete[] = {TERN_PAGE_FIELDS(Type::Integer, 0)};
#undef TERN_PAGE_FIELDS

// Ids 19 and 20 are unused. Fields 4, 11 and 21 are separate fields that draw on the same user
// list, 9.
constexpr FieldRow kEi[] = {
    {1, L"ID", Type::Key, 0},
    {2, L"Name", Type::String, 0},
    {3, L"Stage", Type::Choice, 8},
    {4, L"Checked out layout by", Type::Choice, 9},
    {5, L"Observations", Type::String, 0},
    {6, L"Class", Type::Choice, 10},
    {7, L"Publication instance", Type::Key, 0},
    {8, L"Flow", Type::Integer, 0},
    {9, L"Session", Type::Integer, 0},
    {10, L"Last check in date", Type::Date, 0},
    {11, L"Created by", Type::Choice, 9},
    {12, L"Creation date", Type::Date, 0},
    {13, L"Function object", Type::Integer, 0},
    {14, L"Page", Type::Integer, 0},
    {15, L"XML schema", Type::Choice, 3},
    {16, L"Content", Type::Integer, 0},
    {17, L"Contents sequence", Type::Integer, 0},
    {18, L"Document", Type::Key, 0},
    {21, L"Checked out content by", Type::Choice, 9}};

// Names repeat in this table (9 and 13, 18 and 19), so a field must be told apart by id and not by
// its display name.
constexpr FieldRow kTask[] = {
    {1, L"ID", Type::Key, 0},
    {2, L"Action", Type::Choice, 11},
    {3, L"User", Type::Choice, 9},
    {4, L"Group", Type::Choice, 12},
    {5, L"Assigner", Type::Choice, 9},
    {6, L"Name", Type::String, 0},
    {7, L"Observation", Type::String, 0},
    {8, L"Wanted initial date", Type::Date, 0},
    {9, L"Final date", Type::Date, 0},
    {10, L"Realization percent", Type::Integer, 0},
    {11, L"Real priority", Type::Integer, 0},
    {12, L"Initial date", Type::Date, 0},
    {13, L"Final date", Type::Date, 0},
    {14, L"Assignation date", Type::Date, 0},
    {15, L"Reception date", Type::Date, 0},
    {16, L"Confirmation date", Type::Date, 0},
    {17, L"Acceptation or rejection date", Type::Date, 0},
    {18, L"Name extension", Type::String, 0},
    {19, L"Name extension", Type::String, 0},
    {20, L"Is obsolete", Type::Bool, 0},
    {21, L"Accepted", Type::Choice, 16},
    {22, L"Instance publication", Type::Integer, 0},
    {23, L"User observation", Type::Bool, 0}};

// The object is made with sub id 0, for binaries of any file type, which fits list 17: it spans
// the stages of every type and puts the type in each text.
constexpr FieldRow kBinary[] = {
    {1, L"ID", Type::Key, 0},           {2, L"Name", Type::String, 0},
    {3, L"Checked out by", Type::Choice, 9}, {4, L"File type", Type::Choice, 13},
    {5, L"Current version", Type::Integer, 0}, {6, L"Stage", Type::Choice, 17}};

// The id is a choice over the user list, not a key as in most tables, so a user is picked and not
// typed as a number.
constexpr FieldRow kUser[] = {{1, L"ID", Type::Choice, 9}, {2, L"Login", Type::String, 0}, {3, L"Name", Type::String, 0}};
// Integer and Key ids both report value type 1 and so lead to the same kind of editor; only the
// field's class differs.
constexpr FieldRow kDocument[] = {{1, L"ID", Type::Integer, 0}, {2, L"Name", Type::String, 0}};
constexpr FieldRow kLibrary[] = {{1, L"ID", Type::Key, 0}, {2, L"Name", Type::String, 0}};
constexpr FieldRow kFolder[] = {{1, L"ID", Type::Integer, 0}, {2, L"Name", Type::String, 0}};
constexpr FieldRow kDepartment[] = {{1, L"ID", Type::Key, 0}, {2, L"Name", Type::String, 0}};

// std::size needs the array itself, so a row added to a table is counted without any change here.
#define TERN_TABLE(kind, name, rows) {kind, name, rows, std::size(rows)}
// Kinds are plain numbers here, while the building order in the header uses the protocol
// constants. A kind listed there needs a row here with the same value, or MakeFixedObject returns
// null for it.
constexpr KindTable kTables[] = {
    TERN_TABLE(1, L"Root publication", kPublication),
    TERN_TABLE(2, L"Instance Group", kInstanceGroup),
    TERN_TABLE(3, L"Publication instance", kInstPub),
    TERN_TABLE(5, L"Pages", kPage),
    TERN_TABLE(6, L"Information entity", kEi),
    TERN_TABLE(7, L"Documents", kDocument),
    TERN_TABLE(8, L"Library", kLibrary),
    TERN_TABLE(10, L"Folder", kFolder),
    TERN_TABLE(11, L"Forward pages", kPageADelete),
    TERN_TABLE(12, L"Task", kTask),
    TERN_TABLE(13, L"User", kUser),
    TERN_TABLE(14, L"Departments", kDepartment),
    TERN_TABLE(16, L"Binaries", kBinary),
};
#undef TERN_TABLE

// The list number reaches the field only for a choice; for other types it is dropped. Only one
// case runs, so the translated name is moved once.
std::unique_ptr<TernCQueryField> MakeField(const FieldRow& row)
{
    std::wstring name = Translate(row.name);
    switch (row.type) {
    case Type::Key: return std::make_unique<TernCQueryFieldKey>(row.id, std::move(name));
    case Type::String: return std::make_unique<TernCQueryFieldString>(row.id, std::move(name));
    case Type::Integer: return std::make_unique<TernCQueryFieldInteger>(row.id, std::move(name));
    case Type::Choice: return std::make_unique<TernCQueryFieldChoice>(row.id, std::move(name), row.list);
    case Type::Bool: return std::make_unique<TernCQueryFieldBool>(row.id, std::move(name));
    case Type::Date: return std::make_unique<TernCQueryFieldDate>(row.id, std::move(name));
    }
    // Reached only by a value outside the enumerators; AddField ignores the null, so such a row
    // would add nothing.
    return nullptr;
}

// Rows are added in order and AddField replaces on an equal id, so ids must be unique within a
// table or the later row wins.
void AddFields(TernCQueryObject& object, const FieldRow* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        object.AddField(MakeField(rows[i]));
}

} // namespace

std::unique_ptr<TernCQueryObject> MakeFixedObject(int32_t kind)
{
    for (const KindTable& table : kTables)
        if (table.kind == kind) {
            // For kind 8 this gives an object named by the translation of "Library", with sub id 0
            // and the two fields of kLibrary.
            auto object = std::make_unique<TernCQueryObject>(kind, 0, Translate(table.name));
            AddFields(*object, table.rows, table.count);
            return object;
        }
    return nullptr;
}

// Kind, sub id and name stay as the caller set them. Fields already stored under ids 1 to 15 are
// replaced.
void AddObjFuncFields(TernCQueryObject& object) { AddFields(object, kObjFunc, std::size(kObjFunc)); }

} // namespace querycatalogue
