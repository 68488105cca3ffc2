// Link-error notices handed to the active context: kept per session, in order.
#include "app/ActiveContext.h"
#include "app/Session.h"

#include <gtest/gtest.h>

namespace linkerrornoticetest {

TEST(LinkErrorNoticeTest, KeptInOrderForTheSessionOnly)
{
    EXPECT_FALSE(host::ActiveContext::NotifyLinkError(1, host::UIDRef::gNull)); // no session
    EXPECT_TRUE(host::ActiveContext::LinkErrorNotices().empty());
    {
        // The first session lives in this inner scope, so it is gone before the next one is made.
        host::Session session;
        const host::UIDRef doc = session.NewDocument();
        EXPECT_TRUE(host::ActiveContext::NotifyLinkError(1, doc));
        // A null document is accepted here, so the refusal above comes from the missing session.
        EXPECT_TRUE(host::ActiveContext::NotifyLinkError(2, host::UIDRef::gNull));
        const auto notices = host::ActiveContext::LinkErrorNotices();
        ASSERT_EQ(notices.size(), 2u);
        EXPECT_EQ(notices[0].value, 1);
        EXPECT_TRUE(notices[0].document == doc);
        EXPECT_EQ(notices[1].value, 2);
    }
    // Both notices went with their session; a new one must start with an empty list.
    host::Session next;
    EXPECT_TRUE(host::ActiveContext::LinkErrorNotices().empty());
}

} // namespace linkerrornoticetest
