// TernDesk's plug-in object: its resources folder and language, what it registers, and
// what its load sets up (catalogues, look and feel, dialogs without a display).
#include "OvImplementationFactory.h"
#include "OvLxStringService.h"
#include "OvMessageBoxes.h"
#include "OvPlugin.h"
#include "OvTranslate.h"
#include "TempHome.h"
#include "TernErrorManager.h"
#include "TernIDs.h"
#include "TernObjectPropertyIDs.h"
#include "TernTemplateBoxView.h"
#include "TernToolInfoView.h"
#include "model/CommandInterceptor.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "ui/ScriptedAlerts.h"
#include "ui/StringTables.h"
#include "ui/UIRegistrations.h"
#include "ui/UiMode.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <set>
#include <tuple>

namespace {

// Tests that register TernDesk themselves: when another test of the process has it
// registered already, it steps aside for the test and is registered again afterwards.
struct DeskRegistrationAside {
    // Looks up one implementation, the command interceptor's, as the sign that the whole plug-in
    // is registered. The answer is taken in the initialiser, before the body unregisters anything,
    // since afterwards the same lookup could no longer tell the two cases apart.
    DeskRegistrationAside()
        : wasRegistered(host::GetObjectModel().FindImplementation(tern::kLxCommandInterceptorImpl) != nullptr)
    {
        if (wasRegistered)
            host::GetObjectModel().UnregisterPlugin(host::PluginID(tern::kTernDeskPrefix));
    }
    // Runs when the test's scope ends, also after a failed ASSERT, because that only returns from
    // the test body. When nothing was set aside there is nothing to bring back.
    ~DeskRegistrationAside()
    {
        if (!wasRegistered)
            return;
        // Clears what the test may have left: one that stopped at a failed ASSERT has not reached
        // its own UnregisterPlugin, and registering on top of its entries would not start from an
        // empty prefix.
        host::GetObjectModel().UnregisterPlugin(host::PluginID(tern::kTernDeskPrefix));
        // Only the implementations come back. LoadFrom is not called here, so catalogues, look and
        // feel and dialog backend stay as they are.
        OvPlugin plugin;
        plugin.SetPluginID(host::PluginID(tern::kTernDeskPrefix));
        host::PlugInRegistrar registrar(plugin.GetPluginID());
        plugin.RegisterImplementations(registrar);
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty error list.
        EXPECT_TRUE(registrar.Errors().empty()) << registrar.Errors().front();
    }
    const bool wasRegistered;
};

} // namespace

TEST(DeskPlugIn, ResourcesFolderAndLanguageOfTheHost)
{
    // The folder is the file's name without its last extension, in parentheses with " Resources",
    // beside the file. Only the last extension goes: "Tern.Desk.so" keeps its inner dot. A
    // relative path stays relative, and an empty path gives an empty one instead of a folder with
    // no name in it.
    const struct {
        const char* file;
        const char* folder;
    } folders[] = {
        {"/opt/F/TernDesk.so", "/opt/F/(TernDesk Resources)"},
        {"/opt/F/TernCore.so", "/opt/F/(TernCore Resources)"},
        {"plugins/Tern.Desk.so", "plugins/(Tern.Desk Resources)"},
        {"", ""},
    };
    for (const auto& c : folders) EXPECT_EQ(TernDeskResourcesFolder(c.file).string(), c.folder) << c.file;

    // Code 6 alone gives Spanish and the other codes fall back to English. 0x106 has 6 in its low
    // byte, so it would come out as "es" if the code were cut down to a byte before the
    // comparison.
    const struct {
        int32_t code;
        const char* language;
    } languages[] = {{6, "es"}, {1, "en"}, {0, "en"}, {7, "en"}, {0x106, "en"}};
    for (const auto& c : languages) EXPECT_EQ(TernDeskLanguageOf(c.code), c.language) << c.code;
    // With no session to ask, the language falls back to English as for an unknown code.
    EXPECT_EQ(GetUILanguage(nullptr), "en");
}

// Only implementations that have code are registered, each once, in TernDesk's prefix.
TEST(DeskPlugIn, RegistersItsImplementationsOnceInItsPrefix)
{
    // Declared first so that it is destroyed last, after the plug-in object and registrar below
    // are gone.
    DeskRegistrationAside aside;
    std::set<uint32_t> ids;
    // Walks the linked list that the implementations are entered in, before any registration with
    // the host. A second node with the same ID would make insert() return false in .second.
    for (TernImplementationNode* node = OvDeskImplementations::Head(); node; node = node->next) {
        const uint32_t id = node->entry.id.value;
        // Clearing the low byte must leave the prefix: 0x18624C becomes 0x186200. An
        // implementation's own number therefore has to fit in 0 to 0xFF.
        EXPECT_EQ(id & ~0xFFu, tern::kTernDeskPrefix) << std::hex << id;
        EXPECT_TRUE(ids.insert(id).second) << std::hex << id;
        EXPECT_EQ(node->entry.readWrite, nullptr) << std::hex << id;
    }
    // Equality of the sets reports a missing ID as well as an extra one, so adding or removing an
    // implementation means changing this list. The order of the groups does not matter, as the set
    // sorts them.
    EXPECT_EQ(ids, (std::set<uint32_t>{0x186200, 0x186202, 0x186203, 0x186204, 0x18620C, 0x18620D, 0x18620E, 0x18621E, 0x186220, 0x186221, 0x186236,
                                       0x186244, 0x186246, 0x186247, 0x18624C, 0x18624D, 0x186259, 0x18625C, 0x18626B, 0x18626C, 0x18626D, 0x186274, 0x18627E, 0x186280, 0x186281, 0x186282,
                                       // The overlays' screen drawing.
                                       0x186210, 0x186211, 0x186219, 0x18623D, 0x18623E, 0x186286,
                                       // the overlay tools, trackers, sprites, handlers; the JuceView's key handler
                                       0x18624F, 0x186250, 0x186251, 0x186252, 0x186254, 0x186255, 0x186256, 0x186257, 0x186258,
                                       0x18625F, 0x186275, 0x186277, 0x186278, 0x186279, 0x18627A, 0x18627B, 0x18627C, 0x18627D,
                                       // the import palette's view
                                       0x186283,
                                       0x1862FB,
                                       // the template-box and tool-info views
                                       0x186284, 0x186285}));

    // SetPluginID is not called on this object, so the two IDs checked next are ones it knows by
    // itself. The registrar gets the ID directly.
    OvPlugin plugin;
    const host::PluginID id(tern::kTernDeskPrefix);
    EXPECT_EQ(plugin.DeclaredPluginID(), id);
    EXPECT_EQ(plugin.RequiredPlugInID(), host::PluginID(tern::kTernCorePrefix));
    host::PlugInRegistrar registrar(id);
    plugin.RegisterImplementations(registrar);
    EXPECT_TRUE(registrar.Errors().empty()) << registrar.Errors().front();
    // The object-property palette: a JucePanelView panel holding its one view, not shown at start.
    const std::optional<host::PaletteDefinition> palette = host::FindPalette(tern::kObjectPropertyPalette.widget);
    // An ASSERT because the lines below dereference the optional, which must not be done when it
    // is empty.
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette->title.Text(), L"0x186200kTernObjectPropertyPaletteKey"); // "Object Properties"
    EXPECT_EQ(palette->panelClass, tern::kObjectPropertyPalette.panelClass);
    ASSERT_EQ(palette->views.size(), 1u);
    EXPECT_EQ(palette->views[0].viewClass, tern::kObjectPropertyPalette.viewClass);
    EXPECT_EQ(palette->views[0].widget, tern::kObjectPropertyPalette.viewWidget);
    EXPECT_EQ(palette->size, (host::PMPoint{420, 600}));
    EXPECT_FALSE(palette->shownAtStart);
    // The template-box and tool-info palettes, each with one view of its own, likewise.
    for (const auto& [widget, title, view, viewWidget] :
         {std::tuple{tern::kTemplateBoxPalette.widget, L"0x186200kTernTemplateBoxPaletteTitleKey",
                     tern::kTemplateBoxPalette.viewClass, tern::kTemplateBoxPalette.viewWidget},
          std::tuple{tern::kToolInfoPalette.widget, L"0x186200kTernToolInfoPaletteTitleKey",
                     tern::kToolInfoPalette.viewClass, tern::kToolInfoPalette.viewWidget}}) {
        // The titles are compared as string table keys, not as translated text, so the result does
        // not depend on the UI language.
        const std::optional<host::PaletteDefinition> inspector = host::FindPalette(widget);
        ASSERT_TRUE(inspector) << std::hex << widget.value;
        EXPECT_EQ(inspector->title.Text(), title);
        ASSERT_EQ(inspector->views.size(), 1u);
        EXPECT_EQ(inspector->views[0].viewClass, view);
        EXPECT_EQ(inspector->views[0].widget, viewWidget);
        EXPECT_FALSE(inspector->shownAtStart);
    }
    {
        // Goes through the object model instead of constructing the service directly, which shows
        // that class and implementation were registered together. The enclosing block releases
        // these references before the plug-in is unregistered.
        host::ObjRef<host::HostObject> boss = host::GetObjectModel().CreateObject(tern::kOvLxStringServiceBoss);
        ASSERT_TRUE(boss);
        host::InterfacePtr<host::IK2ServiceProvider> provider(boss.get(), host::IID_IK2SERVICEPROVIDER);
        ASSERT_TRUE(provider);
        EXPECT_EQ(provider->GetServiceIDs(), std::vector<host::ServiceID>{host::kErrorStringService});
        // The cast is unchecked and relies on this boss's provider being implemented by
        // OvLxStringService. The pointer owns nothing and is valid while provider holds the
        // object.
        auto* service = static_cast<OvLxStringService*>(provider.get());
        EXPECT_EQ(service->GetPluginID(), id);
        EXPECT_EQ(service->GetStringResourceID(), 650);
    }
    host::GetObjectModel().UnregisterPlugin(id);
}

// The command interceptor, installed, lets every command through.
TEST(DeskPlugIn, CommandInterceptorLetsEveryCommandThrough)
{
    DeskRegistrationAside aside;
    const host::PluginID id(tern::kTernDeskPrefix);
    OvPlugin plugin;
    host::PlugInRegistrar registrar(id);
    plugin.RegisterImplementations(registrar);
    // A class made up for this test, whose one interface is the interceptor. It can be created
    // only after the implementations are registered, and it is entered under TernDesk's ID, the
    // one unregistered at the end.
    const host::ClassID holder(0xF0D0D);
    host::GetObjectModel().RegisterClass(
        {holder, host::ClassID(), {{host::IID_ICOMMANDINTERCEPTOR, tern::kLxCommandInterceptorImpl}}}, id);
    {
        host::Session session;
        const host::UIDRef doc = session.NewDocument();
        host::ObjRef<host::HostObject> boss = host::GetObjectModel().CreateObject(holder);
        ASSERT_TRUE(boss);
        host::InterfacePtr<host::ICommandInterceptor> interceptor(boss.get(), host::IID_ICOMMANDINTERCEPTOR);
        ASSERT_TRUE(interceptor);
        host::CmdUtils::InstallInterceptor(interceptor.get());
        // Counted before the command, because a success code alone would not show that it ran: an
        // interceptor that swallowed it and reported success would leave the count unchanged.
        const size_t count = doc.db->Count();
        const host::UID spread = host::GetDocument(doc.db)->Spreads().front();
        EXPECT_EQ(host::LayoutCmds::NewPageItem(host::UIDRef(doc.db, spread), host::kSplineItemBoss, {0, 0, 5, 5}),
                  host::kSuccess);
        EXPECT_GT(doc.db->Count(), count);
        // Taken out while the InterfacePtr still holds the object and the session still exists;
        // both end with this block.
        host::CmdUtils::DeinstallInterceptor(interceptor.get());
    }
    host::GetObjectModel().UnregisterPlugin(id);
}

// Load installs the catalogues of the session's UI language from the resources folder
// beside the plug-in, makes a look and feel for TernDesk's own components only, and,
// without a display, hands message boxes and dialogs to the host's alerts; Unload puts the dialog
// backend back.
TEST(DeskPlugIn, LoadTranslatesInTheHostLanguageAndShowsDialogsAsHostAlerts)
{
    terntest::TempHome home;
    // The path decides where the catalogues are looked for: by the rule tested above, "(TernDesk
    // Resources)" in the same plugins folder.
    const std::filesystem::path file = std::filesystem::path(TERN_BINARY_DIR) / "plugins" / "TernDesk.so";
    // Spanish comes first on purpose for the check: the English text equals its key, so the second
    // round also shows that no Spanish catalogue remains in effect.
    for (const bool spanish : {true, false}) {
        SCOPED_TRACE(spanish ? "es" : "en");
        // Declared before the plug-in, so it outlives the object that was loaded with it.
        host::Session session;
        session.SetUILanguage(spanish ? host::UILanguage::kSpanish : host::UILanguage::kEnglish);
        // Kept as an address and taken before the load, to compare identity after the load and
        // again after Unload.
        OvDialogBackend* before = &GetDialogBackend();
        OvPlugin plugin;
        plugin.SetPluginID(host::PluginID(tern::kTernDeskPrefix));
        ASSERT_TRUE(plugin.LoadFrom(&session, file));
        EXPECT_EQ(Translate(L"Internal error"), spanish ? L"Error interno" : L"Internal error");
        ASSERT_NE(plugin.GetLookAndFeel(), nullptr);
        // JUCE's default look and feel serves every component without one of its own, so the
        // plug-in's must not become the default.
        EXPECT_NE(&juce::LookAndFeel::getDefaultLookAndFeel(), plugin.GetLookAndFeel());
        EXPECT_NE(&GetDialogBackend(), before);

        host::ScriptedAlerts alerts;
        // The first answer goes to the question below, and AskYesNo hands the 2 back unchanged.
        alerts.answers = {2, 1};
        EXPECT_EQ(AskYesNo(kOvIconQuestion, "Tern", "Go on?"), 2);
        ShowMessageWithDetail(kOvIconWarning, "Tern", "Failed", "detail");
        OvJuceDialogComponent content;
        // Without a display the content is not run: the call leaves an alert carrying the title
        // and returns 0.
        EXPECT_EQ(RunModalDialog(content, L"Presets", false), 0);
        // Stops here on a wrong count, since the checks below index the alerts in the order of the
        // three calls.
        ASSERT_EQ(alerts.shown.size(), 3u);
        EXPECT_EQ(alerts.shown[0].icon, host::AlertIcon::kQuestion);
        EXPECT_EQ(alerts.shown[0].message, L"Go on?");
        EXPECT_EQ(alerts.shown[0].buttons,
                  (std::vector<std::wstring>{spanish ? L"Sí" : L"Yes", L"No"}));
        EXPECT_EQ(alerts.shown[1].icon, host::AlertIcon::kWarning);
        EXPECT_EQ(alerts.shown[1].detail, L"detail");
        EXPECT_EQ(alerts.shown[1].buttons.size(), 1u);
        EXPECT_EQ(alerts.shown[2].title, L"Presets");

        EXPECT_TRUE(plugin.Unload());
        EXPECT_EQ(plugin.GetLookAndFeel(), nullptr);
        EXPECT_EQ(&GetDialogBackend(), before);
    }
}

// On screen, the load makes the error dialog the error manager's presenter (coded errors
// reach the user, not only the log); headless it leaves the presenter alone. Unload puts
// back the one it found.
TEST(DeskPlugIn, OnScreenLoadPresentsCodedErrorsInTheErrorDialog)
{
    terntest::TempHome home;
    const std::filesystem::path file = std::filesystem::path(TERN_BINARY_DIR) / "plugins" / "TernDesk.so";
    // The flag and the presenter outlast the test, so both are noted before the loop changes them.
    const bool wasOnScreen = host::IsUiEnabled();
    TernErrorPresenter* const before = TernErrorManager::GetPresenter();
    for (const bool onScreen : {false, true}) {
        SCOPED_TRACE(onScreen ? "on screen" : "headless");
        // Has to be set before LoadFrom, which chooses by it whether to install the error dialog
        // as presenter.
        host::SetUiEnabled(onScreen);
        host::Session session;
        OvPlugin plugin;
        plugin.SetPluginID(host::PluginID(tern::kTernDeskPrefix));
        ASSERT_TRUE(plugin.LoadFrom(&session, file));
        if (onScreen)
            EXPECT_NE(TernErrorManager::GetPresenter(), before);
        else
            EXPECT_EQ(TernErrorManager::GetPresenter(), before);
        EXPECT_TRUE(plugin.Unload());
        // Holds in both rounds: headless nothing was replaced, on screen Unload restored the one
        // found. The next round can thus compare with the same pointer.
        EXPECT_EQ(TernErrorManager::GetPresenter(), before);
    }
    host::SetUiEnabled(wasOnScreen);
}
