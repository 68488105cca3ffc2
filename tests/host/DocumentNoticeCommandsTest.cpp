// The document command and the layout's follow-up: they change nothing and are observed.
#include "app/Session.h"
#include "model/Change.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"

#include <gtest/gtest.h>

#include <vector>

namespace docnoticetest {

using namespace host;

// Notes the change ID of each command seen in state kDone, in order of arrival.
struct NoticeObserver : CObserver {
    NoticeObserver() : CObserver(nullptr) {}
    void Update(ClassID change, Subject*, InterfaceID protocol, void* by) override
    {
        // On the command protocol `by` is the command itself, so the cast waits for that check and
        // the null check; notices in other states are passed over.
        if (protocol == IID_IDOCUMENT_COMMANDS && by &&
            static_cast<ICommand*>(by)->GetCommandState() == ICommand::kDone)
            done.push_back(change);
    }
    std::vector<ClassID> done;
};

TEST(DocumentNoticeCommandsTest, BothAreSeenByTheDocumentsCommandObservers)
{
    // Declared before the session and so destroyed after it, even when a failed ASSERT leaves the
    // test ahead of DetachObserver.
    NoticeObserver observer;
    Session session;
    Database* db = session.NewDocument().db;
    Subject* subject = GetDocument(db)->GetSubject();
    subject->AttachObserver(&observer, IID_IDOCUMENT_COMMANDS, IID_IOBSERVER);
    ASSERT_EQ(LayoutCmds::ProcessDocument(db), kSuccess);
    ASSERT_EQ(LayoutCmds::LayoutAfterChanges(db), kSuccess);
    // One entry per command, in the order they ran; a second notice for either would fail too.
    EXPECT_EQ(observer.done,
              (std::vector<ClassID>{LayoutCmds::kProcessDocumentCmdBoss, LayoutCmds::kLayoutAfterChangesCmdBoss}));
    EXPECT_NE(LayoutCmds::ProcessDocument(nullptr), kSuccess);
    subject->DetachObserver(&observer, IID_IDOCUMENT_COMMANDS, IID_IOBSERVER);
}

} // namespace docnoticetest
