/*
 * Switches the session's front document by way of a command. MakeFront creates the command from
 * its boss class, sets the database as target and processes it, and the command's Do checks the
 * target before switching. Creation relies on RegisterDocumentCmdClasses having bound the class to
 * its implementation.
 */
#include "app/DocumentCmds.h"

#include "app/Session.h"
#include "core/ObjectModel.h"

#include <algorithm>

namespace host {

namespace {

constexpr ImplementationID kMakeFrontDocumentCmdImpl{0x7E0A};

struct MakeFrontDocumentCmd : Command {
    using Command::Command;
    void Do() override
    {
        Session* session = Session::Get();
        Database* db = GetTarget();
        // Without a session the list is empty, so the search fails and the null session is never
        // dereferenced.
        const std::vector<Database*> open = session ? session->Documents() : std::vector<Database*>();
        if (!db || std::find(open.begin(), open.end(), db) == open.end()) {
            ErrorUtils::PMSetGlobalErrorCode(kInvalidItemError);
            return;
        }
        session->SetFrontDocument(db);
    }
};

} // namespace

ErrorCode DocumentCmds::MakeFront(Database* db)
{
    InterfacePtr<ICommand> command = CmdUtils::CreateCommand(kMakeFrontDocumentCmdBoss);
    if (!command)
        return kFailure;
    command->SetTarget(db);
    return CmdUtils::ProcessCommand(command.get());
}

void RegisterDocumentCmdClasses(ObjectModel& om)
{
    // The deleter undoes the creator's casts in reverse, so delete receives the type that new
    // made.
    om.RegisterImplementation(
        {kMakeFrontDocumentCmdImpl,
         [](HostObject* boss) -> IPMUnknown* { return static_cast<ICommand*>(new MakeFrontDocumentCmd(boss)); },
         [](IPMUnknown* p) { delete static_cast<MakeFrontDocumentCmd*>(static_cast<ICommand*>(p)); }, nullptr, nullptr,
         PluginID()});
    om.RegisterBuiltinClass(kMakeFrontDocumentCmdBoss, ClassID(), nullptr,
                            {{IID_ICOMMAND, kMakeFrontDocumentCmdImpl}});
}

} // namespace host
