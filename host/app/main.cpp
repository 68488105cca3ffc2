// ternhost: the host. Loads the plug-ins of a folder, runs their start-up services, loops
// (JUCE's message loop) until SIGINT/SIGTERM or the given duration, then shuts down:
// shut-down services, the plug-ins' Unload, JUCE's shut-down, then the plug-in libraries
// close. SIGINT/SIGTERM while the plug-ins load or start (a start-up service may wait
// long, e.g. for a server) ends the process at once with status 0. After start-up the
// shut-down a signal asks for is bounded (ShutdownWatchdog): modal loops are ended as
// cancelled, and a shut-down still running after the grace period (--shutdown-grace, 5 s
// by default) ends the process with status 3. Headless unless
// started with --ui. With --dump FILE it only lists the document (DocumentDump), loading
// no plug-in.
#include "app/DocumentDump.h"
#include "app/Session.h"
#include "app/ShutdownWatchdog.h"
#include "core/Utf8.h"
#include "model/DocumentFile.h"
#include "ui/Alerts.h"
#include "ui/Automation.h"
#include "ui/Display.h"
#include "ui/DragDropController.h"
#include "ui/EventHandlerStack.h"
#include "ui/JuceLoop.h"
#include "ui/HostEditActions.h"
#include "ui/LayoutView.h"
#include "ui/MainWindow.h"
#include "ui/SelectionManager.h"
#include "ui/PaletteDragMouse.h"
#include "ui/PaletteDragRouter.h"
#include "ui/PaletteManager.h"
#include "ui/ToolBox.h"
#include "ui/TrackerFactory.h"
#include "ui/UIRuntime.h"
#include "ui/UiMode.h"
#include "ui/X11WindowService.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>

namespace {
volatile std::sig_atomic_t gStop = 0;
volatile std::sig_atomic_t gStarting = 0; // plug-ins loading or starting
host::ShutdownWatchdog* gWatchdog = nullptr; // set before the handler is installed
extern "C" void OnSignal(int)
{
    if (gStarting) {
        // A start-up service cannot be interrupted and nothing of the session needs saving
        // yet: leave without running destructors while plug-in threads are busy.
        static const char kLine[] = "ternhost: stopped during start-up\n";
        [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
        ::_exit(0);
    }
    gStop = 1;
    if (gWatchdog) gWatchdog->Request();
}

std::filesystem::path ProgramFolder(const char* argv0)
{
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = std::filesystem::absolute(argv0, ec);
    return self.parent_path();
}

void Usage()
{
    std::cerr << "usage: ternhost [--plugins DIR] [--for SECONDS] [--language en|es] [--answer yes|no] [--ui]\n"
                 "                [--open FILE] [--automate FILE] [--max-document-size BYTES]\n"
                 "                [--shutdown-grace SECONDS]\n"
                 "       ternhost --dump FILE\n";
}
} // namespace

int main(int argc, char** argv)
{
    std::filesystem::path plugins = ProgramFolder(argv[0]) / ".." / "plugins";
    double seconds = -1;
    double graceSeconds = 5;
    host::UILanguage language = host::UILanguage::kEnglish;
    host::DisplayMode display = host::DisplayMode::kHeadless;
    std::vector<std::filesystem::path> open;
    std::optional<std::filesystem::path> automate;
    // Lists a document and exits, before anything else starts: 0 when listed, 2 when the
    // file cannot be opened.
    if (argc >= 2 && std::strcmp(argv[1], "--dump") == 0) {
        if (argc != 3) {
            Usage();
            return 2;
        }
        host::Session session;
        std::string error;
        if (!host::DocumentDump::Write(session, argv[2], std::cout, error)) {
            std::cerr << "ternhost: cannot open " << argv[2] << ": " << error << std::endl;
            return 2;
        }
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--plugins" && i + 1 < argc) {
            plugins = argv[++i];
        } else if (a == "--for" && i + 1 < argc) {
            char* end = nullptr;
            seconds = std::strtod(argv[++i], &end);
            if (!end || *end || seconds < 0) {
                Usage();
                return 2;
            }
        } else if (a == "--language" && i + 1 < argc) {
            std::string l = argv[++i];
            language = l == "es" ? host::UILanguage::kSpanish : host::UILanguage::kEnglish;
        } else if (a == "--answer" && i + 1 < argc) {
            // The answer to questions headless alerts ask.
            std::string answer = argv[++i];
            if (answer != "yes" && answer != "no") {
                Usage();
                return 2;
            }
            host::SetHeadlessAnswer(answer == "yes" ? host::HeadlessAnswer::kYes : host::HeadlessAnswer::kNo);
        } else if (a == "--max-document-size" && i + 1 < argc) {
            // The largest document file opened, in bytes.
            const char* text = argv[++i];
            char* end = nullptr;
            errno = 0;
            const unsigned long long bytes = std::strtoull(text, &end, 10);
            if (*text < '0' || *text > '9' || !end || *end || errno == ERANGE) {
                Usage();
                return 2;
            }
            host::DocumentFile::SetMaxFileSize(bytes);
        } else if (a == "--shutdown-grace" && i + 1 < argc) {
            // How long the shut-down after SIGINT/SIGTERM may take.
            char* end = nullptr;
            graceSeconds = std::strtod(argv[++i], &end);
            if (!end || *end || !(graceSeconds >= 0 && graceSeconds <= 3600)) {
                Usage();
                return 2;
            }
        } else if (a == "--ui") {
            display = host::DisplayMode::kWindows;
        } else if (a == "--open" && i + 1 < argc) {
            open.emplace_back(argv[++i]);
        } else if (a == "--automate" && i + 1 < argc) {
            automate = argv[++i]; // runs the script, then shuts down
        } else {
            Usage();
            return 2;
        }
    }

    std::string displayError;
    if (!host::PrepareDisplay(display, displayError)) {
        std::cerr << "ternhost: " << displayError << std::endl;
        return 2;
    }

    // Destroyed last: it bounds everything the shut-down does.
    host::ShutdownWatchdog watchdog(std::chrono::milliseconds(static_cast<int64_t>(graceSeconds * 1000)),
                                    [] { host::JuceLoop::EndModalLoops(); });
    gWatchdog = &watchdog;
    struct ForgetWatchdog {
        ~ForgetWatchdog() { gWatchdog = nullptr; }
    } forgetWatchdog; // goes just before the watchdog
    gStarting = 1; // until the start-up services have run
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    int status = 0;
    host::UIRuntime ui; // before any plug-in loads
    host::SetUiEnabled(display == host::DisplayMode::kWindows);
    host::Session session;
    session.SetUILanguage(language);
    std::optional<host::JuceLoop> loop(std::in_place, session.Loop());
    const bool windows = display == host::DisplayMode::kWindows;
    std::optional<host::X11WindowService> windowService;
    if (windows) host::SetWindowService(&windowService.emplace());
    std::optional<host::MainWindow> mainWindow(std::in_place, windows);
    std::optional<host::PaletteManager> palettes(std::in_place, windows);
    // The main window's close box ends the host as SIGTERM does, once the responders of
    // the quit signal have had their say (a second request while they run is dropped).
    bool quitting = false;
    auto closeMainWindow = [&loop, &session, &quitting] {
        if (quitting) return;
        quitting = true;
        session.Signal(host::kBeforeQuitSignal, host::UIDRef::gNull);
        std::cout << "ternhost: main window closed" << std::endl;
        gStop = 1;
        loop->Stop();
    };
    mainWindow->SetCloseHandler(closeMainWindow);
    host::SetQuitHandler(closeMainWindow); // File > Quit
    std::cout << "ternhost: plug-ins from " << plugins.lexically_normal().string() << std::endl;
    for (const auto& err : session.LoadPlugInFolder(plugins)) std::cout << "ternhost: not loaded: " << err << std::endl;
    for (const auto& p : session.PlugIns())
        std::cout << "ternhost: loaded " << p.file.filename().string() << std::endl;
    if (session.PlugIns().empty()) std::cout << "ternhost: no plug-ins loaded" << std::endl;

    session.Startup();
    gStarting = 0;
    mainWindow->UpdateMenuBar();
    host::GetToolBox().Load();
    if (!palettes->ShowPalettesAtStart()) std::cerr << "ternhost: a palette could not be shown" << std::endl;
    std::cout << "ternhost: started" << std::endl;
    for (const auto& file : open) {
        host::UIDRef doc = session.OpenDocument(file);
        if (doc.IsNull()) {
            std::cerr << "ternhost: cannot open " << file.string() << ": "
                      << host::ToUtf8(host::ErrorUtils::PMGetGlobalErrorString()) << std::endl;
            status = 1;
            gStop = 1;
            break;
        }
        std::cout << "ternhost: opened " << file.filename().string() << std::endl;
    }
    // The layout view of the front document, in the main window; it follows the front
    // document and goes when its document closes.
    std::optional<host::LayoutView> layoutView;
    auto printLayoutView = [&] {
        if (!windows) return;
        const host::PMRect view = layoutView->GetBounds();
        const host::PMPoint at = layoutView->WindowToGlobal({view.left, view.top});
        std::cout << "ternhost: layout view " << at.x << "," << at.y << " " << view.Width() << "x" << view.Height()
                  << std::endl;
    };
    // It follows the main window's size and the palettes docked at its right edge.
    mainWindow->SetLayoutHandler([&] {
        if (!layoutView || layoutView->GetBounds() == mainWindow->LayoutViewArea()) return;
        layoutView->SetBounds(mainWindow->LayoutViewArea());
        printLayoutView();
    });
    auto showFront = [&] {
        host::Database* front = session.GetFrontDocument().db;
        if (layoutView && layoutView->GetDataBase() == front) return;
        if (layoutView && windows) mainWindow->RemoveContent(layoutView->GetComponent());
        layoutView.reset();
        if (!front) return;
        layoutView.emplace(front, mainWindow->LayoutViewArea(), mainWindow->WindowOrigin());
        if (windows) mainWindow->AddContent(layoutView->GetComponent());
        printLayoutView();
    };
    if (!gStop) showFront();
    // Mouse drags from palettes onto the layout view.
    std::optional<host::DragDropController> drags;
    std::optional<host::PaletteDragRouter> dragRouter;
    std::optional<host::PaletteDragMouse> dragMouse;
    if (windows) {
        drags.emplace();
        dragRouter.emplace(*palettes, *drags, [&]() -> host::LayoutView* { return layoutView ? &*layoutView : nullptr; });
        dragMouse.emplace(*dragRouter);
    }
    if (!gStop && automate) {
        host::Automation automation(session, *palettes, [&]() -> host::LayoutView* {
            showFront();
            return layoutView ? &*layoutView : nullptr;
        }, std::cout, &*loop);
        if (!automation.RunScriptFile(*automate)) status = 1;
        gStop = 1;
    }
    auto start = std::chrono::steady_clock::now();
    while (!gStop) {
        auto elapsed = std::chrono::steady_clock::now() - start;
        if (seconds >= 0 && elapsed >= std::chrono::duration<double>(seconds)) break;
        loop->Run(std::chrono::milliseconds(50));
        showFront();
        host::SelectionManager::Get()->Refresh(); // observers hear a change of front document
    }
    dragMouse.reset();
    dragRouter.reset();
    drags.reset(); // ends a drag still running while its source exists
    if (layoutView && windows) mainWindow->RemoveContent(layoutView->GetComponent());
    layoutView.reset(); // its draw-event handlers are plug-in objects
    // Tools and key handlers are plug-in objects too.
    host::GetEventDispatcher().Clear();
    host::GetToolBox().Clear();
    host::GetTrackerFactory().Clear();
    palettes.reset(); // the panels and views, plug-in objects, go before the plug-ins
    host::SetQuitHandler(nullptr);
    mainWindow.reset();
    session.Finish(); // shut-down services, the plug-ins' Unload
    loop.reset();
    watchdog.EndCallbacks(); // its callback posts to JUCE's queue
    ui.Release();            // JUCE shuts down
    if (windowService) host::SetWindowService(nullptr);
    session.ClosePlugInLibraries();
    std::cout << "ternhost: shut down" << std::endl;
    return status;
}
