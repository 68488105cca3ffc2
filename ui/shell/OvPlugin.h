// TernDesk's plug-in object: load and unload, and the registration of its
// implementations with the host.
//
// Load logs "Initializing Tern Plugin", starts the XML parser, initialises the image
// library with the plug-in's resources folder, installs the "TernClient" message
// catalogues in the UI language, registers the menu's string tables (TernMenuActions.h),
// takes a counted hold on the host's JUCE and makes the look and feel of TernDesk's own
// components. On screen, the error manager's coded reports show in the error dialog (its
// presenter, TernErrorDialogPresenter); headless, they go to the log as before, and message
// boxes and modal dialogs go to the host's alerts. Then each
// room's load step runs (TernRoomRegistration.h); unload runs them backwards first.
// Registering the implementations also registers the menu actions in the host's action
// table and runs every room's registration, by rank. Unload undoes the JUCE, dialog and XML
// steps in reverse; the image library, the catalogues and the log stay until the process
// ends.
#pragma once
#include "app/Session.h"

#include <filesystem>
#include <memory>
#include <string>

namespace juce {
class LookAndFeel;
class ScopedJuceInitialiser_GUI;
} // namespace juce
class OvDialogBackend;
class TernErrorPresenter;

class OvPlugin : public host::IPlugIn {
public:
    OvPlugin();
    ~OvPlugin() override;

    bool Load(host::Session* session) override;
    // Load with the plug-in file given, which Load asks of the host's plug-in list.
    bool LoadFrom(host::Session* session, const std::filesystem::path& pluginFile);
    bool Unload() override;
    host::PluginID GetPluginID() const override { return mId; }
    void SetPluginID(host::PluginID id) override { mId = id; }
    host::PluginID DeclaredPluginID() const override;
    host::PluginID RequiredPlugInID() const override;
    const char* PlugInName() const override { return "TernDesk"; }
    const char* RequiredPlugInName() const override { return "TernCore"; }
    void RegisterImplementations(host::PlugInRegistrar& registrar) override;

    // The look and feel of TernDesk's own components; null before Load and after Unload.
    // It is never made the process-wide default: that belongs to the host.
    juce::LookAndFeel* GetLookAndFeel() const { return mLookAndFeel.get(); }

private:
    host::PluginID mId;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
    std::unique_ptr<juce::LookAndFeel> mLookAndFeel;
    std::unique_ptr<OvDialogBackend> mHeadlessDialogs;
    OvDialogBackend* mPreviousDialogs = nullptr;
    TernErrorPresenter* mPresenter = nullptr; // ours while loaded on screen
    TernErrorPresenter* mPreviousPresenter = nullptr;
    bool mXmlUp = false;
};

// The resources folder of the plug-in file `file`: "(" + its stem + " Resources)" in
// its folder; empty for an empty path.
std::filesystem::path TernDeskResourcesFolder(const std::filesystem::path& file);

// The language of the message catalogues for a host UI language code: "es" for 6
// (Spanish), "en" for every other code.
std::string TernDeskLanguageOf(int32_t uiLanguageCode);
// The language of the running session's UI ("en" without a session).
std::string GetUILanguage(const host::Session* session);
