/*
 * Keeps a workstation UUID in an ini file: construction reads the file into a property tree and
 * writes it back only when a new UUID had to be made.
 */
#include "TernMachineConfig.h"

#include "OvDateUtils.h"
#include "OvIniFile.h"
#include "OvPathConv.h"

#include <boost/filesystem/operations.hpp>
#include <boost/thread/once.hpp>

#include <memory>

namespace {

const wchar_t kUidKey[] = L"MACHINE.UID";

std::unique_ptr<TernMachineConfig> gInstance;
boost::once_flag gOnce = BOOST_ONCE_INIT;

} // namespace

TernMachineConfig& TernMachineConfig::Instance()
{
    boost::call_once(gOnce, [] { gInstance = std::make_unique<TernMachineConfig>(); });
    return *gInstance;
}

TernMachineConfig::TernMachineConfig()
    : mPath(OvPathToWide(OvProfilePath(L"TernMachine.cfg")))
{
    Load();
}

TernMachineConfig::~TernMachineConfig() = default;

void TernMachineConfig::Load()
{
    const boost::filesystem::path file = OvWideToPath(mPath);
    // A dangling symbolic link counts as existing here, so it reaches the read instead of being
    // taken for a first run.
    if (boost::filesystem::exists(boost::filesystem::symlink_status(file)))
        OvReadIniFile(file, mTree);
    if (!mTree.get<std::wstring>(kUidKey, std::wstring()).empty())
        return;
    mTree.put(kUidKey, NewUuidString());
    OvWriteIniFile(file, mTree);
}

std::wstring TernMachineConfig::GetUid() const
{
    // Load leaves a value under this key or throws, so the get finds one.
    return mTree.get<std::wstring>(kUidKey);
}
