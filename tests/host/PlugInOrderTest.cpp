// A plug-in that needs another one loads after it, whatever the file names say, and is
// refused, with nothing registered, when that one is not there.
#include "TempHome.h"
#include "app/Session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Holds the folders used below: "order" with two plug-ins, one of which needs the other, and
// "lonely" with one whose need is not met there.
const fs::path kOrderPlugins = TERN_TEST_PLUGINS;

std::vector<std::string> OrderLogLines(const fs::path& f)
{
    std::vector<std::string> out;
    std::ifstream in(f);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

} // namespace

TEST(PlugInOrder, NeededPlugInLoadsFirstAndAMissingOneRefuses)
{
    terntest::TempHome home;
    const fs::path log = fs::path(home.Path().string()) / "plugin.log";
    // Set before any plug-in is loaded, because the load lines are expected in this file too.
    setenv("TERN_HOST_TEST_LOG", log.c_str(), 1);
    {
        host::Session session;
        EXPECT_TRUE(session.LoadPlugInFolder(kOrderPlugins / "order").empty());
        ASSERT_EQ(session.PlugIns().size(), 2u);
        // By file name A would come before Z, so this order can only come from the need.
        EXPECT_EQ(session.PlugIns()[0].file.filename(), "HostOrderZ.so");
        EXPECT_EQ(session.PlugIns()[1].file.filename(), "HostOrderA.so");
        session.Startup();
    }
    const auto lines = OrderLogLines(log);
    // Guards the four indexed reads; lines written later, at shut-down, are left unchecked.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "HostOrderZ:load:HostOrderZ.so");
    EXPECT_EQ(lines[1], "HostOrderA:load:HostOrderA.so");
    EXPECT_EQ(lines[2], "HostOrderZ:startup");
    EXPECT_EQ(lines[3], "HostOrderA:startup");
    // The last check compares the whole file, so the second half has to start without the first
    // half's lines.
    fs::remove(log);

    const std::string refusal = "HostOrderLonely.so: needs plug-in 0xF000, which is not loaded";
    {
        host::Session session;
        EXPECT_EQ(session.LoadPlugInFolder(kOrderPlugins / "lonely"), std::vector<std::string>{refusal});
        EXPECT_TRUE(session.PlugIns().empty());
        // Class 0xE810 is what the lonely plug-in registers: absent here, present after the
        // successful load below.
        EXPECT_FALSE(host::GetObjectModel().IsClassRegistered(host::ClassID(0xE800 + 0x10)));
        std::string error;
        EXPECT_FALSE(session.LoadPlugIn(kOrderPlugins / "lonely" / "HostOrderLonely.so", error));
        EXPECT_EQ(error, refusal);
        // Once the needed one is there, it loads.
        ASSERT_TRUE(session.LoadPlugIn(kOrderPlugins / "order" / "HostOrderZ.so", error)) << error;
        EXPECT_TRUE(session.LoadPlugIn(kOrderPlugins / "lonely" / "HostOrderLonely.so", error)) << error;
        EXPECT_TRUE(host::GetObjectModel().IsClassRegistered(host::ClassID(0xE800 + 0x10)));
    }
    // Three loads of the lonely plug-in were tried but one line is there, so the two refusals ran
    // none of its logging. This session never calls Startup, hence no startup lines.
    EXPECT_EQ(OrderLogLines(log),
              (std::vector<std::string>{"HostOrderZ:load:HostOrderZ.so", "HostOrderLonely:load:HostOrderLonely.so"}));
    unsetenv("TERN_HOST_TEST_LOG");
}
