/*
 * Finds, creates and assigns named table styles. A style is an object holding its name, and a
 * table refers to it by a UID kept among its table-wide attributes, so an assignment changes the
 * table and leaves the style alone. Both edits pass a lambda to Run, which puts it into a command
 * and processes it. RegisterTableStyleClasses ties both command classes to the implementation that
 * Run casts to.
 */
#include "model/TableStyle.h"
#include "model/private/Fail.h"
#include "model/private/Persist.h"

#include <functional>

namespace host {

namespace {
constexpr ImplementationID kTableStyleCommandImpl{0x7A4D};

struct TableStyleCommand : Command {
    using Command::Command;
    static IPMUnknown* Create(HostObject* boss) { return static_cast<ICommand*>(new TableStyleCommand(boss)); }
    static void Destroy(IPMUnknown* p) { delete static_cast<TableStyleCommand*>(static_cast<ICommand*>(p)); }
    void Do() override
    {
        if (body) body(*this);
    }
    std::function<void(TableStyleCommand&)> body;
};

// `cls` must be registered with kTableStyleCommandImpl, as the static_cast does not test the type.
ErrorCode Run(ClassID cls, Database* db, const UIDList& items, std::function<void(TableStyleCommand&)> body)
{
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(cls);
    if (!cmd) return kFailure;
    auto* c = static_cast<TableStyleCommand*>(cmd.get());
    c->SetTarget(db);
    c->SetItemList(items);
    c->body = std::move(body);
    return CmdUtils::ProcessCommand(cmd.get());
}
} // namespace

void TableStyle::SetName(const std::wstring& name)
{
    PreDirty();
    mName = name;
}

void TableStyle::XferOwn(HostStream& s)
{
    s.XferWString(mName);
}

UID TableStyles::FindByName(Database* db, const std::wstring& name)
{
    if (!db) return kInvalidUID;
    // New does not look for a namesake, so names may repeat; the order of AllUIDs then decides
    // which style is found.
    for (UID uid : db->AllUIDs())
        if (db->GetClass(uid) == kTableStyleBoss)
            if (auto* style = db->Get<TableStyle>(uid); style && style->GetName() == name) return uid;
    return kInvalidUID;
}

ErrorCode TableStyles::New(Database* db, const std::wstring& name, UID* out)
{
    if (!db) return kInvalidItemError;
    UID made = kInvalidUID;
    ErrorCode err = Run(kNewTableStyleCmdBoss, db, UIDList(db), [&](TableStyleCommand& cmd) {
        // `made` is captured by reference and read after Run returns, so the lambda must finish
        // within that call.
        made = db->NewUID(kTableStyleBoss);
        db->Get<TableStyle>(made)->SetName(name);
        cmd.SetItemList(UIDList(UIDRef(db, made)));
    });
    if (!err && out) *out = made;
    return err;
}

ErrorCode TableStyles::SetTableStyle(const UIDRef& table, UID style)
{
    Database* db = table.db;
    if (!db || !db->Get<Table>(table.uid) || !db->Get<TableStyle>(style)) return kInvalidItemError;
    return Run(kSetTableStyleCmdBoss, db, UIDList(table), [=](TableStyleCommand&) {
        Table* t = db->Get<Table>(table.uid);
        // SetTableAttributes replaces the whole set, so the reference goes into a copy and the
        // other attributes survive.
        AttributeSet attrs = t->TableAttributes();
        attrs[kTableStyleRefBoss] = UIDValue{style};
        t->SetTableAttributes(attrs);
    });
}

void RegisterTableStyleClasses(ObjectModel& om)
{
    om.RegisterBuiltinClass(kTableStyleBoss, ClassID(), &Make<TableStyle>);
    om.RegisterImplementation({kTableStyleCommandImpl, &TableStyleCommand::Create, &TableStyleCommand::Destroy, nullptr, nullptr, {}});
    for (ClassID cls : {kNewTableStyleCmdBoss, kSetTableStyleCmdBoss})
        om.RegisterBuiltinClass(cls, ClassID(), nullptr, {{IID_ICOMMAND, kTableStyleCommandImpl}});
}

} // namespace host
