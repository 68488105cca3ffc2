// The command that makes an open document the front one.
#include "app/DocumentCmds.h"
#include "app/Session.h"
#include "model/Layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace documentcmdstest {

using namespace host;

// Opens two documents, brings the older one to the front by command and checks that it stays
// unmodified. The observer hangs on that document's subject and notes a command only once its
// state is done, so notices sent in other states aren't counted.
struct CommandsSeen : CObserver {
    CommandsSeen() : CObserver(nullptr) {}
    void Update(ClassID change, Subject*, InterfaceID protocol, void* by) override
    {
        if (protocol == IID_IDOCUMENT_COMMANDS && by &&
            static_cast<ICommand*>(by)->GetCommandState() == ICommand::kDone)
            done.push_back(change);
    }
    std::vector<ClassID> done;
};

TEST(DocumentCmdsTest, MakeFrontBringsAnOpenDocumentToTheFrontAndChangesNothingInIt)
{
    Session session;
    Database* first = session.NewDocument().db;
    Database* second = session.NewDocument().db;
    ASSERT_EQ(session.GetFrontDocument().db, second);
    // Cleared first, so that a set flag afterwards could only come from the command.
    first->SetModified(false);
    CommandsSeen seen;
    Subject* subject = GetDocument(first)->GetSubject();
    subject->AttachObserver(&seen, IID_IDOCUMENT_COMMANDS, IID_IOBSERVER);

    ASSERT_EQ(DocumentCmds::MakeFront(first), kSuccess);
    EXPECT_EQ(session.GetFrontDocument().db, first);
    EXPECT_EQ(seen.done, std::vector<ClassID>{kMakeFrontDocumentCmdBoss});
    EXPECT_FALSE(first->IsModified());
    // `seen` is destroyed before the session, so it is detached while the subject still exists.
    subject->DetachObserver(&seen, IID_IDOCUMENT_COMMANDS, IID_IOBSERVER);

    // A database that is no open document is refused, and the front stays.
    Database loose;
    EXPECT_EQ(DocumentCmds::MakeFront(&loose), kInvalidItemError);
    EXPECT_NE(DocumentCmds::MakeFront(nullptr), kSuccess);
    EXPECT_EQ(session.GetFrontDocument().db, first);
}

} // namespace documentcmdstest
