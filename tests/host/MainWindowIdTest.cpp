// The main window id the host reports: headless there is no window, and the id is the
// process id, never 0 (callers send it to peers as "the application is there").
#include "ui/MainWindow.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(MainWindowId, HeadlessItIsTheProcessId)
{
    EXPECT_EQ(host::GetMainWindowHandle(), static_cast<host::NativeWindow>(getpid()));
}
