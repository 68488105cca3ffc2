#pragma once
// TernCore's registrations made in the test process itself through the plug-in object's
// own registration step (classes, implementations, add-ins), once per process.
#include "OvModelPlugin.h"
#include "TernIDs.h"
#include "app/PlugIn.h"

#include <gtest/gtest.h>

namespace terntest {

inline void RegisterTernCoreInProcess()
{
    static const bool done = [] {
        if (host::GetObjectModel().FindImplementation(tern::kTernLoginDataModelImpl)) return true;
        OvModelPlugin plugin;
        plugin.SetPluginID(host::PluginID(tern::kTernCorePrefix));
        host::PlugInRegistrar registrar(plugin.GetPluginID());
        plugin.RegisterImplementations(registrar);
        EXPECT_TRUE(registrar.Errors().empty()) << registrar.Errors().front();
        return true;
    }();
    (void)done;
}

} // namespace terntest
