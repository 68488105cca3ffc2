// The EI actions on the selection and the opening of exported addresses.
#include "DeskSession.h"
#include "TernUrlOpener.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <string>
#include <vector>

namespace eiactionstest {

namespace fs = boost::filesystem;

// Records the argument vectors the opener would start, for the test's lifetime.
class RecordedSpawns {
public:
    // Swaps in a recorder that keeps each argument vector and answers true, so Open sees a
    // successful start while no program runs. The lambda captures `this`, so the previous function
    // must be back in place before the object goes.
    RecordedSpawns()
    {
        previous_ = TernUrlOpener::SetSpawnFunction([this](const std::vector<std::string>& argv) {
            calls.push_back(argv);
            return true;
        });
    }
    ~RecordedSpawns() { TernUrlOpener::SetSpawnFunction(std::move(previous_)); }
    std::vector<std::vector<std::string>> calls;

private:
    TernUrlOpener::SpawnFunction previous_;
};

TEST(TernUrlOpener, OpensOnlyWebAddressesAsOneArgument)
{
    // The accepted addresses show that a scheme counts in either case, and that a space or `&` may
    // stand after the host but not inside it. A host must not be empty and a port must be a
    // number.
    const std::pair<const wchar_t*, bool> urls[] = {
        {L"https://example.invalid/a b", true},
        {L"HTTP://127.0.0.1:8080/x?y=1&z=2", true},
        {L"http://user@[::1]:80/", true},
        {L"http://x & touch pwned", false},
        {L"http://x;touch pwned", false},
        {L"file:///etc/passwd", false},
        {L"javascript:alert(1)", false},
        {L"-http://x", false},
        {L"https://", false},
        {L"https:///path", false},
        {L"http://host:8o/", false},
        {L"https://a.example/\n--help", false},
        {L"", false},
    };
    for (auto [url, ok] : urls) {
        // Made anew for each address, so `calls` holds this address's starts alone.
        RecordedSpawns spawns;
        EXPECT_EQ(TernUrlOpener::Open(url), ok) << fs::path(url).string();
        if (ok) {
            ASSERT_EQ(spawns.calls.size(), 1u);
            EXPECT_EQ(spawns.calls[0], (std::vector<std::string>{"xdg-open", fs::path(url).string()}));
        } else {
            EXPECT_TRUE(spawns.calls.empty()) << fs::path(url).string();
        }
    }
}

TEST(TernUrlOpener, DefaultSpawnReportsWhetherTheProgramStarted)
{
    EXPECT_TRUE(TernUrlOpener::SpawnDetached({"true"}));
    EXPECT_FALSE(TernUrlOpener::SpawnDetached({"/nonexistent/xdg-open"}));
    // An empty vector names no program, so the answer is false.
    EXPECT_FALSE(TernUrlOpener::SpawnDetached({}));
}

} // namespace eiactionstest
