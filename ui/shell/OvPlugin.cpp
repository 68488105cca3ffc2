#include "OvPlugin.h"
#include "LxORetirarPagina.h"
#include "LxTagVerifier.h"
#include "OvContentView.h"
#include "ImportRegistration.h"
#include "OverlayRegistration.h"
#include "TernContentPalette.h"
#include "TernObjectPropertyPalette.h"

#include "OvHostDialogBackend.h"
#include "OvImplementationFactory.h"
#include "OvDrawRegistration.h"
#include "OvMessageBoxes.h"
#include "OvOverlayTools.h"
#include "OvProgressManager.h"
#include "OvTranslate.h"
#include "OvUTF8Conv.h"
#include "TernIDs.h"
#include "TernDeskBinaryActions.h"
#include "TernDeskShellOrders.h"
#include "TernMenuActions.h"
#include "TernPalettes.h"
#include "TernDAMRegistration.h"
#include "TernTemplateBoxView.h"
#include "TernToolInfoView.h"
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
    return file.parent_path() / ("(" + file.stem().string() + " Resources)");
}

std::string TernDeskLanguageOf(int32_t uiLanguageCode) { return uiLanguageCode == 6 ? "es" : "en"; }

std::string GetUILanguage(const host::Session* session)
{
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
        mXmlUp = true;
    } catch (const xercesc::XMLException& e) {
        const XMLCh* msg = e.getMessage();
        std::u16string text;
        for (; msg && *msg; ++msg) text.push_back(static_cast<char16_t>(*msg));
        const std::wstring message = Utf16ToWide(text);
        BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << message;
        static_cast<void>(host::StartupErrorAlert(message));
    }

    const std::string resources = TernDeskResourcesFolder(file).string();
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
    }
    // The tag verifier ends with the content palette's check of nodes without box or text.
    LxTagVerifier::SetEmptyNodesCheck([](const std::function<bool(int32_t, int32_t)>& tagged) {
        TernContentPalette* palette = TernContentPalette::GetInstance();
        return palette && palette->CheckEmptyNodes(tagged);
    });
    // A check-out refreshes the content palette's tree and the property palette's search.
    LxORetirarPagina::SetViewsRefresh([] {
        if (TernContentPalette* content = TernContentPalette::GetInstance())
            content->ReloadContent();
        if (TernObjectPropertyPalette* properties = TernObjectPropertyPalette::GetInstance())
            properties->RefreshAfterCheckOut();
    });
    mShellOrders = std::make_unique<TernDeskShellOrders>();
    mPreviousShellOrders = TernShellOrders::Install(mShellOrders.get());
    mBinaryActions = std::make_unique<TernDeskBinaryActions>();
    mPreviousBinaryActions = TernBinaryActions::Install(mBinaryActions.get());
    return true;
}

bool OvPlugin::Unload()
{
    DropAllProgress(); // no host progress bar outlives the plug-in
    LxTagVerifier::SetEmptyNodesCheck(nullptr);
    LxORetirarPagina::SetViewsRefresh(nullptr);
    if (mShellOrders) {
        // Puts back what was installed before, unless someone replaced ours meanwhile.
        TernShellOrders* current = TernShellOrders::Install(mPreviousShellOrders);
        if (current != mShellOrders.get()) static_cast<void>(TernShellOrders::Install(current));
        mShellOrders.reset();
        mPreviousShellOrders = nullptr;
    }
    if (mBinaryActions) {
        // Puts back what was installed before, unless someone replaced ours meanwhile.
        TernBinaryActions* current = TernBinaryActions::Install(mPreviousBinaryActions);
        if (current != mBinaryActions.get()) static_cast<void>(TernBinaryActions::Install(current));
        mBinaryActions.reset();
        mPreviousBinaryActions = nullptr;
    }
    if (mHeadlessDialogs) {
        // Puts back what was installed before, unless someone replaced ours meanwhile.
        OvDialogBackend* current = SetDialogBackend(mPreviousDialogs);
        if (current != mHeadlessDialogs.get()) static_cast<void>(SetDialogBackend(current));
        mHeadlessDialogs.reset();
        mPreviousDialogs = nullptr;
    }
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
    for (TernImplementationNode* node = OvDeskImplementations::Head(); node; node = node->next)
        registrar.RegisterImplementation(node->entry);
    registrar.RegisterClass({tern::kOvLxStringServiceBoss, host::ClassID(),
                             {{host::IID_IK2SERVICEPROVIDER, tern::kOvLxStringServiceImpl}}});
    registrar.RegisterAddIn({host::kSessionBoss, {{tern::IID_IOVIDLETASK, tern::kOvIdleTaskImpl}}});
    registrar.RegisterAddIn({host::kDocBoss,
                             {{tern::IID_IOVANNOTDOC, tern::kOvAnnotDocImpl}, {tern::IID_ITERNAUTOTAGDOC, tern::kTernAutotagDocImpl}}});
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
    RegisterOverlayDrawing(registrar);
    for (const std::string& refused : RegisterTernDAMPalette(registrar))
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Palette not registered: " << refused;
    if (const std::string refused = RegisterContentPalette(registrar); !refused.empty())
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Content palette not registered: " << refused;
    for (const std::string& refused : RegisterTernMenuActions(registrar.GetPluginID()))
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Menu action not registered: " << refused;
    for (const std::string& refused : RegisterOverlayTools(registrar))
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Tool not registered: " << refused;
    for (const std::string& refused : RegisterTernPalettes(registrar))
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Palette not registered: " << refused;
    for (const std::string& refused : RegisterOverlayPalettes(registrar))
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Palette not registered: " << refused;
    for (const std::string& refused :
         {RegisterTemplateBoxPalette(registrar), RegisterToolInfoPalette(registrar), RegisterImportPalette(registrar)})
        if (!refused.empty())
            BOOST_LOG_SEV(ternlog::Log(), ternlog::warning) << "Palette not registered: " << refused;
}
