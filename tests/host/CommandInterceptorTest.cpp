// Command interceptors: asked newest first before each command; one that handles a
// command keeps it from running, and a refusal reaches the caller as the error code.
#include "app/Session.h"
#include "model/CommandInterceptor.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the commands it is asked about; handles them (refusing when `refuse` is set)
// while `handle` is set.
class RecordingInterceptor : public host::ICommandInterceptor {
public:
    RecordingInterceptor(std::string name, std::vector<std::string>* calls) : mName(std::move(name)), mCalls(calls) {}
    InterceptResult InterceptProcessCommand(host::ICommand* cmd) override
    {
        mCalls->push_back(mName);
        classes.push_back(cmd->GetCommandClass());
        if (!handle) return kCmdNotHandled;
        if (refuse) host::ErrorUtils::PMSetGlobalErrorCode(host::kFailure, L"refused");
        return kCmdHandled;
    }
    void InstallSelf() override { ++installs; }
    void DeinstallSelf() override { ++deinstalls; }
    void AddRef() const override {}
    void Release() const override {}
    host::IPMUnknown* QueryInterface(host::InterfaceID) const override { return nullptr; }
    host::HostObject* GetBoss() const override { return nullptr; }

    bool handle = false, refuse = false;
    int installs = 0, deinstalls = 0;
    std::vector<host::ClassID> classes;

private:
    std::string mName;
    std::vector<std::string>* mCalls;
};

host::ErrorCode InterceptorTestNewRect(const host::UIDRef& doc)
{
    host::Database* db = doc.db;
    const host::UID spread = host::GetDocument(db)->Spreads().front();
    return host::LayoutCmds::NewPageItem(host::UIDRef(db, spread), host::kSplineItemBoss, {0, 0, 10, 10});
}

} // namespace

TEST(CommandInterceptor, AskedNewestFirstAndAHandledCommandDoesNotRun)
{
    host::Session session;
    const host::UIDRef doc = session.NewDocument();
    std::vector<std::string> calls;
    RecordingInterceptor older("older", &calls), newer("newer", &calls);
    host::CmdUtils::InstallInterceptor(&older);
    host::CmdUtils::InstallInterceptor(&newer);
    host::CmdUtils::InstallInterceptor(&older); // already there: not again
    EXPECT_EQ(older.installs, 1);

    // Not handled: both asked, the command runs.
    const size_t count = doc.db->Count();
    EXPECT_EQ(InterceptorTestNewRect(doc), host::kSuccess);
    EXPECT_EQ(calls, (std::vector<std::string>{"newer", "older"}));
    ASSERT_FALSE(newer.classes.empty());
    EXPECT_GT(doc.db->Count(), count);

    const struct {
        bool refuse;
        host::ErrorCode expected;
    } cases[] = {{false, host::kSuccess}, {true, host::kFailure}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refuse);
        calls.clear();
        newer.handle = true;
        newer.refuse = c.refuse;
        const size_t before = doc.db->Count();
        const int32_t undo = doc.db->GetUndoLevel();
        EXPECT_EQ(InterceptorTestNewRect(doc), c.expected);
        EXPECT_EQ(calls, std::vector<std::string>{"newer"}); // the older one is not asked
        EXPECT_EQ(doc.db->Count(), before);
        EXPECT_EQ(doc.db->GetUndoLevel(), undo);
    }

    host::CmdUtils::DeinstallInterceptor(&newer);
    host::CmdUtils::DeinstallInterceptor(&newer);
    EXPECT_EQ(newer.deinstalls, 1);
    calls.clear();
    EXPECT_EQ(InterceptorTestNewRect(doc), host::kSuccess);
    EXPECT_EQ(calls, std::vector<std::string>{"older"});
    host::CmdUtils::DeinstallInterceptor(&older);
}
