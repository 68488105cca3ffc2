// TernCore's plug-in object: load and unload, and the registration of every
// implementation with the host.
#pragma once
#include "app/Session.h"

class OvModelPlugin : public host::IPlugIn {
public:
    bool Load(host::Session* session) override;
    bool Unload() override;
    host::PluginID GetPluginID() const override { return mId; }
    void SetPluginID(host::PluginID id) override { mId = id; }
    host::PluginID DeclaredPluginID() const override;
    const char* PlugInName() const override { return "TernCore"; }
    void RegisterImplementations(host::PlugInRegistrar& registrar) override;

private:
    host::PluginID mId;
};

// The folder of crash reports in the user's profile, made owner-only (when missing,
// or when it is a folder with other permissions).
std::filesystem::path TernCrashReportFolder();
