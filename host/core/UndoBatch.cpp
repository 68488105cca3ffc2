/*
 * Keeps one process-wide batch: a nesting depth, the class and name given by the outermost Begin,
 * and the databases changed since. OpenFor puts a database on the list when it opens its step;
 * SetName, Marks and Rollback reach the open steps through that list, and the last End closes
 * them.
 */
#include "core/UndoBatch.h"
#include "core/Database.h"

#include <algorithm>

namespace host {

namespace {
struct BatchState {
    int depth = 0;
    ClassID cls;
    std::string name;
    std::vector<Database*> touched;
};
BatchState& Batch()
{
    static BatchState state;
    return state;
}
} // namespace

void UndoBatch::Begin(ClassID cls, const std::string& name)
{
    BatchState& b = Batch();
    if (b.depth++ == 0) {
        b.cls = cls;
        b.name = name;
        b.touched.clear();
    }
}

void UndoBatch::End()
{
    BatchState& b = Batch();
    if (b.depth == 0 || --b.depth > 0) return;
    // The list is emptied before the first EndUndoStep, so nothing called from there can alter the
    // vector being walked.
    std::vector<Database*> touched = std::move(b.touched);
    b.touched.clear();
    for (Database* db : touched) db->EndUndoStep();
}

int UndoBatch::Depth() { return Batch().depth; }

void UndoBatch::SetName(const std::string& name)
{
    BatchState& b = Batch();
    if (b.depth == 0) return;
    b.name = name;
    for (Database* db : b.touched) db->RenameOpenStep(name);
}

std::vector<UndoMark> UndoBatch::Marks()
{
    std::vector<UndoMark> out;
    for (Database* db : Batch().touched) out.push_back(db->OpenStepMark());
    return out;
}

void UndoBatch::Rollback(const std::vector<UndoMark>& marks)
{
    for (Database* db : Batch().touched) {
        // A database without a mark was first touched after the marks were taken, so its step goes
        // back to zero.
        UndoMark mark{db, 0, 0};
        for (const UndoMark& m : marks)
            if (m.db == db) mark = m;
        db->RollbackOpenStep(mark);
    }
}

void UndoBatch::Forget(Database* db) { std::erase(Batch().touched, db); }

void UndoBatch::OpenFor(Database* db, std::unique_ptr<UndoStep>& open)
{
    BatchState& b = Batch();
    if (b.depth == 0 || open) return;
    open = std::make_unique<UndoStep>();
    open->cmdClass = b.cls;
    open->name = b.name;
    b.touched.push_back(db);
}

} // namespace host
