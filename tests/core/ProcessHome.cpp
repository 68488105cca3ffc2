#include "TempHome.h"
#include "TernErrorManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every test of this executable runs with a temporary HOME of its own, so the
// log files and crash folder that TernCore's code creates never land in the
// real profile folder. Tests that need a fresh one make their own TempHome.
class ProcessHome : public ::testing::Environment {
public:
    void SetUp() override
    {
        mHome = std::make_unique<terntest::TempHome>();
        // As in the loaded plug-in: error reports go to the log.
        TernErrorManager::SetReportMode(TernErrorManager::ReportMode::Log);
    }
    void TearDown() override { mHome.reset(); }

private:
    std::unique_ptr<terntest::TempHome> mHome;
};

const auto* const gProcessHome = ::testing::AddGlobalTestEnvironment(new ProcessHome);

} // namespace
