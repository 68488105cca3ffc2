/*
 * Starts and stops the libraries and hooks the plug-in needs and tells the host which
 * implementations and classes it offers. Load looks up the plug-in file; LoadFrom brings up
 * logging, Xerces, ImageMagick, translation and JUCE, installs either headless message boxes or
 * the error presenter, and loads the rooms last. Unload takes the rooms down first and restores
 * only hooks that are still its own. Members such as mXmlUp, mHeadlessDialogs and mPresenter
 * remember what was set up, so Unload undoes no more than that.
 */
#include "OvPlugin.h"

#include "OvHostDialogBackend.h"
#include "OvImplementationFactory.h"
#include "OvMessageBoxes.h"
#include "OvProgressManager.h"
#include "OvTranslate.h"
#include "OvUTF8Conv.h"
#include "TernErrorDialogPresenter.h"
#include "TernIDs.h"
#include "TernMenuActions.h"
#include "TernRoomRegistration.h"
#include "TernLog/TernLog.h"
#include "ui/ActionComponent.h"
#include "ui/ActionFilter.h"
#include "ui/Alerts.h"
#include "ui/SuppressedUI.h"
#include "ui/UiMode.h"

#include <Magick++.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

std::filesystem::path TernDeskResourcesFolder(const std::filesystem::path& file)
{
    if (file.empty()) return {};
    // /x/Desk.pln gives /x/(Desk Resources). stem() drops the last extension only, so a.b.pln
    // gives (a.b Resources).
    return file.parent_path() / ("(" + file.stem().string() + " Resources)");
}

std::string TernDeskLanguageOf(int32_t uiLanguageCode) { return uiLanguageCode == 6 ? "es" : "en"; }

std::string GetUILanguage(const host::Session* session)
{
    // No session counts as code 0, which gives "en".
    return TernDeskLanguageOf(session ? static_cast<int32_t>(session->GetUILanguage()) : 0);
}

OvPlugin::OvPlugin() = default;
OvPlugin::~OvPlugin() = default;

host::PluginID OvPlugin::DeclaredPluginID() const { return host::PluginID(tern::kTernDeskPrefix); }

host::PluginID OvPlugin::RequiredPlugInID() const { return host::PluginID(tern::kTernCorePrefix); }

bool OvPlugin::Load(host::Session* session)
{
    return LoadFrom(session, session ? session->GetPlugInFile(mId) : std::filesystem::path());
}

bool OvPlugin::LoadFrom(host::Session* session, const std::filesystem::path& file)
{
    ternlog::SetLogOwner(ternlog::LogOwner::Desk);
    BOOST_LOG_SEV(ternlog::Log(), ternlog::info) << L"Initializing Tern Plugin"; // flushed per record

    try {
        xercesc::XMLPlatformUtils::Initialize("en_US");
        // Set only after success, so Unload calls Terminate() just when there is an Initialize()
        // to match. A failure is logged and shown as an alert, and loading goes on.
        mXmlUp = true;
    } catch (const xercesc::XMLException& e) {
        const XMLCh* msg = e.getMessage();
        std::u16string text;
        // XMLCh holds UTF-16 units, so they are collected unchanged and converted together, which
        // keeps surrogate pairs whole; a null message gives an empty text.
        for (; msg && *msg; ++msg) text.push_back(static_cast<char16_t>(*msg));
        const std::wstring message = Utf16ToWide(text);
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << message;
        static_cast<void>(host::StartupErrorAlert(message));
    }

    const std::string resources = TernDeskResourcesFolder(file).string();
    // An unknown folder is passed on as null and not as an empty path.
    Magick::InitializeMagick(resources.empty() ? nullptr : resources.c_str());
    SetTranslationLocale(GetUILanguage(session), "TernClient", resources);
    RegisterTernStringTables(mId, resources);

    // The host owns JUCE: a counted hold only, and no process-wide look and feel.
    mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    auto lookAndFeel = std::make_unique<juce::LookAndFeel_V3>();
    lookAndFeel->setUsingNativeAlertWindows(true);
    mLookAndFeel = std::move(lookAndFeel);

    if (!host::IsUiEnabled()) {
        mHeadlessDialogs = std::make_unique<OvHostDialogBackend>();
        mPreviousDialogs = SetDialogBackend(mHeadlessDialogs.get());
    } else {
        mPreviousPresenter = TernErrorManager::GetPresenter();
        TernErrorDialogPresenter::Install();
        // Read back after Install(), so that Unload can tell by comparing pointers whether this
        // presenter is still the installed one.
        mPresenter = TernErrorManager::GetPresenter();
    }
    for (const TernRoomNode* room : TernRooms())
        if (room->load)
            room->load();
    return true;
}

bool OvPlugin::Unload()
{
    DropAllProgress(); // no host progress bar outlives the plug-in
    const std::vector<const TernRoomNode*> rooms = TernRooms();
    // Rooms go in the reverse order of loading and before the hooks and libraries below, which are
    // therefore still up while a room's unload runs.
    for (auto room = rooms.rbegin(); room != rooms.rend(); ++room)
        if ((*room)->unload)
            (*room)->unload();
    if (mHeadlessDialogs) {
        // Puts back what was installed before, unless someone replaced ours meanwhile.
        OvDialogBackend* current = SetDialogBackend(mPreviousDialogs);
        // Say P was installed before ours, H. If the exchange returns H, P stays in place; if it
        // returns some later X, X is put back and P is not restored.
        if (current != mHeadlessDialogs.get()) static_cast<void>(SetDialogBackend(current));
        mHeadlessDialogs.reset();
        mPreviousDialogs = nullptr;
    }
    if (mPresenter && TernErrorManager::GetPresenter() == mPresenter) // unless replaced meanwhile
        TernErrorManager::SetPresenter(mPreviousPresenter);
    mPresenter = mPreviousPresenter = nullptr;
    // Goes before mJuce: the look and feel is a JUCE object and has to be destroyed while JUCE is
    // still held.
    mLookAndFeel.reset();
    mJuce.reset(); // JUCE itself shuts down with the host's last count
    if (mXmlUp) {
        xercesc::XMLPlatformUtils::Terminate();
        mXmlUp = false;
    }
    return true;
}

void OvPlugin::RegisterImplementations(host::PlugInRegistrar& registrar)
{
    // The classes below refer to implementations by ID and not by type, so an ID named there needs
    // an entry registered under the same ID.
    for (TernImplementationNode* node = OvDeskImplementations::Head(); node; node = node->next)
        registrar.RegisterImplementation(node->entry);
    registrar.RegisterClass({tern::kOvLxStringServiceBoss, host::ClassID(),
                             {{host::IID_IK2SERVICEPROVIDER, tern::kOvLxStringServiceImpl}}});
    // An add-in to the session's own class and not a class of its own: the idle task is reached
    // from the session by IID_IOVIDLETASK, and kOvIdleTaskImpl is the ID OvIdleTask.cpp registers.
    registrar.RegisterAddIn({host::kSessionBoss, {{tern::IID_IOVIDLETASK, tern::kOvIdleTaskImpl}}});
    // This class and the next pair a service provider with a responder, so both interfaces are
    // found on the same object.
    registrar.RegisterClass({tern::kDocWchResponderBoss, host::ClassID(),
                             {{host::IID_IK2SERVICEPROVIDER, tern::kDocWchServiceProviderImpl},
                              {host::IID_IRESPONDER, tern::kDocWchResponderImpl}}});
    registrar.RegisterClass({tern::kCusDtLnkResponderBoss, host::ClassID(),
                             {{host::IID_IK2SERVICEPROVIDER, tern::kCusDtLnkRespServiceProviderImpl},
                              {host::IID_IRESPONDER, tern::kCusDtLnkLinkResponderImpl}}});
    registrar.RegisterClass({tern::kOvStartupShutdownBoss, host::ClassID(),
                             {{host::IID_IK2SERVICEPROVIDER, host::kStartupShutdownProviderImpl},
                              {host::IID_ISTARTUPSHUTDOWN, tern::kOvStartupShutdownImpl}}});
    registrar.RegisterClass({tern::kTernActionComponentBoss, host::ClassID(),
                             {{host::IID_IACTIONCOMPONENT, tern::kLxActionComponentImpl}}});
    registrar.RegisterClass({tern::kTernActionFilterBoss, host::ClassID(),
                             {{host::IID_IACTIONFILTER, tern::kTernActionFilterImpl}}});
    registrar.RegisterClass({tern::kSuppUISuppressedUIBoss, host::ClassID(),
                             {{host::IID_ISUPPRESSEDUI, tern::kSuppUISuppressedUIImpl}}});
    // A refused menu action, like a refused room entry below, is logged by name and does not stop
    // the rest of the registration.
    for (const std::string& refused : RegisterTernMenuActions(registrar.GetPluginID()))
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Menu action not registered: " << refused;
    // Every room registers its own palettes, tools and classes.
    for (const TernRoomNode* room : TernRooms())
        for (const std::string& refused : room->registerRoom(registrar))
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Not registered (" << room->room << "): " << refused;
}
