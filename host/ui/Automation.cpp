/*
 * Runs a line-based script against the running host and prints what happened as plain text lines
 * to mOut. RunScript reads lines, RunLine splits each into words and calls the method for its
 * command, and a false result, made by Fail, ends the script. The methods act on the session's
 * front document, the palettes, the selection, the tracker or the view that mFrontView supplies.
 * RunLoop gives the host time between commands, and brings the view, the selection and the watched
 * values up to date after each slice. The anonymous helpers parse words and format output, and
 * PrintComponentTree serves both palettes and modal dialogs.
 */
#include "ui/Automation.h"

#include "app/DocumentDump.h"
#include "app/Session.h"
#include "core/Utf8.h"
#include "model/Layout.h"
#include "model/Story.h"
#include "ui/ActionManager.h"
#include "ui/DialogController.h"
#include "ui/DragDropController.h"
#include "ui/EventBusPanel.h"
#include "ui/HostEditActions.h"
#include "ui/JuceLoop.h"
#include "ui/LayoutView.h"
#include "ui/LayoutViewNavigation.h"
#include "ui/PaletteManager.h"
#include "ui/SelectionManager.h"
#include "ui/ToolBox.h"
#include "ui/TrackerSession.h"
#include "ui/WindowService.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace host {

namespace {

// Formats an ID without leading zeros: 255 gives 0xFF. The longest result, 0xFFFFFFFF, is 10
// characters and a terminator, so 16 bytes are enough.
std::string AutomationHex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", v);
    return text;
}

// A non-negative ID, 0x... or decimal.
std::optional<uint32_t> ParseId(const std::string& s)
{
    // stoul accepts a minus sign and wraps the value round, so "-1" would come out as a huge ID.
    // The sign is refused here before parsing.
    if (s.empty() || s[0] == '-') return std::nullopt;
    try {
        size_t used = 0;
        // Base 0 lets the prefix choose the base: 0x10 is 16, 10 is 10, and a leading zero reads
        // as octal, so 010 is 8.
        const unsigned long v = std::stoul(s, &used, 0);
        // `used` falls short of the length when text follows the number, so "12x" is refused. The
        // range test matters where unsigned long has 64 bits: 0x100000000 parses there but does
        // not fit an ID.
        if (used != s.size() || v > 0xFFFFFFFFul) return std::nullopt;
        return static_cast<uint32_t>(v);
    } catch (const std::exception&) {
        // stoul throws when there are no digits at all or the value does not fit unsigned long.
        // Both become "no ID", so a bad word in a script ends as a failed line and not as an
        // exception.
        return std::nullopt;
    }
}

// Reads the whole string as one number, or gives nothing. Exponents are accepted too: "1e3" is
// 1000.
std::optional<double> ParseNumber(const std::string& s)
{
    // Locale-independent: digits, one optional sign and point.
    std::istringstream in(s);
    // A new stream takes the global locale, which may use a decimal comma. The classic locale
    // keeps "1.5" readable everywhere and leaves the comma free to separate the coordinates in
    // ParsePoint.
    in.imbue(std::locale::classic());
    double v = 0;
    // Reading a number that ends the string runs into its end and sets eof. With "1.5x" the read
    // stops at the x, eof stays unset, and the word is refused.
    if (!(in >> v) || !in.eof()) return std::nullopt;
    return v;
}

// Splits at the first comma and parses both halves: "10,-2.5" gives x 10 and y -2.5. A missing
// half is an empty string, and a second comma stays in the y half; ParseNumber refuses both.
std::optional<PMPoint> ParsePoint(const std::string& s)
{
    const size_t comma = s.find(',');
    if (comma == std::string::npos) return std::nullopt;
    auto x = ParseNumber(s.substr(0, comma)), y = ParseNumber(s.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return PMPoint{*x, *y};
}

// Modifier names joined by +: shift, option, command; "none" for no modifier.
std::optional<uint32_t> ParseModifiers(const std::string& s)
{
    if (s == "none") return 0u;
    uint32_t bits = 0;
    size_t at = 0;
    // `<=` lets the loop run once more after a trailing +, or for an empty string, where the name
    // is empty and the word is refused. Without a trailing +, `at` ends one past the size: for
    // "shift+option" it goes 0, 6, 13 and the loop stops. A repeated name sets the same bit again.
    while (at <= s.size()) {
        size_t end = s.find('+', at);
        if (end == std::string::npos) end = s.size();
        const std::string name = s.substr(at, end - at);
        if (name == "shift") bits |= kShiftModifier;
        else if (name == "option") bits |= kOptionModifier;
        else if (name == "command") bits |= kCommandModifier;
        else return std::nullopt;
        at = end + 1;
    }
    return bits;
}

// A key as a script names it, with what a key-down event for it carries. RunLine passes `key` and
// `character` on to Key.
struct NamedKey {
    // Null when ParseKey built the entry from a single character; entries of kNamedKeys have a
    // name.
    const char* name;
    VirtualKey key;
    // The character the key types, or 0 for keys that type none, such as the arrows and escape.
    wchar_t character;
};
constexpr NamedKey kNamedKeys[] = {
    {"space", kVirtualSpaceKey, L' '},         {"escape", kVirtualEscapeKey, 0},  {"enter", kVirtualEnterKey, L'\r'},
    {"tab", kVirtualTabKey, L'\t'},            {"backspace", kVirtualBackspaceKey, 0},
    {"delete", kVirtualDeleteKey, 0},          {"left", kVirtualLeftArrowKey, 0}, {"right", kVirtualRightArrowKey, 0},
    {"up", kVirtualUpArrowKey, 0},             {"down", kVirtualDownArrowKey, 0}, {"home", kVirtualHomeKey, 0},
    {"end", kVirtualEndKey, 0},
};

// A named key or one printing ASCII character (letters give their upper-case key, as
// JUCE's keys do, and type themselves).
std::optional<NamedKey> ParseKey(const std::string& s)
{
    for (const NamedKey& k : kNamedKeys)
        if (s == k.name) return k;
    // The space itself is left out, as RunLine splits at white space and it could not arrive as a
    // word; scripts write "space". Control characters, DEL and non-ASCII bytes are refused.
    if (s.size() == 1 && s[0] > ' ' && s[0] < 0x7F) {
        const char c = s[0];
        // For "a" the key becomes 'A' while the character stays 'a'; "A" gives the same key with
        // character 'A'. Neither adds the shift modifier: a script that needs it must name it.
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        return NamedKey{nullptr, VirtualKey(static_cast<uint32_t>(upper)), static_cast<wchar_t>(c)};
    }
    return std::nullopt;
}

// The reverse of ParseModifiers, in a fixed order: "command+shift" comes back as "shift+command".
// Each name is added with a + in front and the first + is cut off at the end. Other bits are not
// shown.
std::string ModifierNames(uint32_t bits)
{
    std::string s;
    if (bits & kShiftModifier) s += "+shift";
    if (bits & kOptionModifier) s += "+option";
    if (bits & kCommandModifier) s += "+command";
    return s.empty() ? "none" : s.substr(1);
}

// UTF-8 as wide text (JUCE's reading: a bad sequence does not stop it).
std::wstring WideOf(const std::string& utf8)
{
    const juce::String text = juce::String::fromUTF8(utf8.data(), static_cast<int>(utf8.size()));
    // The pointer refers to storage owned by `text`, so the characters are copied into the result
    // while `text` is still alive.
    return std::wstring(text.toWideCharPointer());
}

// Formats for output with the stream's default six significant digits: 100.0 prints as 100 and
// 1234567 as 1.23457e+06. The classic locale keeps the point and adds no digit grouping, so the
// output is the same under every locale.
std::string Number(double v)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << v;
    return out.str();
}

std::string QuoteJuce(const juce::String& text) { return DocumentDump::Quote(text.toWideCharPointer()); }

// How `palette components` shows a component: its kind, its text (quoted) and, for a combo
// box, its items (quoted, comma-separated).
struct ComponentLine {
    // Stays "Component" for a class that LineOf does not recognise. PrintComponentTree goes into
    // the children of the kinds "Component" and "Viewport", so changing these strings changes
    // which parts are listed.
    const char* kind = "Component";
    // Holds its quotes already, so a component without text prints as a pair of quotes and the
    // fields after it keep their place.
    std::string text = "\"\"";
    // Unset for anything but a combo box. A combo box without items has a set but empty string, so
    // the word "items" is still printed for it.
    std::optional<std::string> items;
};

// Tries the JUCE classes in turn and takes the first match. dynamic_cast accepts subclasses, so a
// panel's own class derived from Label is listed as a Label.
ComponentLine LineOf(juce::Component& c)
{
    if (auto* label = dynamic_cast<juce::Label*>(&c)) return {"Label", QuoteJuce(label->getText()), {}};
    if (auto* editor = dynamic_cast<juce::TextEditor*>(&c)) return {"TextEditor", QuoteJuce(editor->getText()), {}};
    if (auto* button = dynamic_cast<juce::TextButton*>(&c)) return {"TextButton", QuoteJuce(button->getButtonText()), {}};
    if (auto* toggle = dynamic_cast<juce::ToggleButton*>(&c))
        return {"ToggleButton", QuoteJuce(toggle->getButtonText()), {}};
    if (auto* combo = dynamic_cast<juce::ComboBox*>(&c)) {
        juce::String shown = combo->getText();
        // With nothing selected and no text, a combo box displays its placeholder, so that is what
        // is reported. An editable box with typed text also has selected ID 0, hence the test for
        // empty text as well.
        if (combo->getSelectedId() == 0 && shown.isEmpty()) shown = combo->getTextWhenNothingSelected();
        std::string items;
        // Puts a comma before every item but the first: two items A and B give "A","B".
        for (int i = 0; i < combo->getNumItems(); ++i) items += (i ? "," : "") + QuoteJuce(combo->getItemText(i));
        return {"ComboBox", QuoteJuce(shown), items};
    }
    if (auto* slider = dynamic_cast<juce::Slider*>(&c)) return {"Slider", "\"" + Number(slider->getValue()) + "\"", {}};
    if (dynamic_cast<juce::Viewport*>(&c)) return {"Viewport", "\"\"", {}};
    return {};
}

// Where `top`'s top-left corner is on the screen. A component in a child window (a
// palette's panel) cannot ask JUCE: JUCE keeps one parent position for all child windows,
// learnt when the pointer enters one or a button is released in one, so until then it can
// be another palette's or none. The platform knows.
juce::Point<int> ScreenOriginOf(juce::Component& top)
{
    // The platform is asked first, by the native handle of the window that holds `top`. The handle
    // is a pointer in JUCE, so it goes through uintptr_t to become a NativeWindow.
    if (auto* peer = top.getPeer())
        if (const auto origin = GetWindowService().ScreenOrigin(
                static_cast<NativeWindow>(reinterpret_cast<uintptr_t>(peer->getNativeHandle()))))
            return {static_cast<int>(origin->x), static_cast<int>(origin->y)};
    // Reached when `top` has no platform window or the window service gives no origin for it.
    return top.getScreenPosition();
}

// `c` and its descendants, one line each, with their bounds on the screen: `top` (an
// ancestor of `c` or `c` itself) stands at `origin`.
void PrintComponentTree(juce::Component& c, int depth, std::ostream& out, juce::Component& top,
                        juce::Point<int> origin)
{
    const ComponentLine line = LineOf(c);
    // Converts the component's own bounds to `top`'s coordinates and then shifts them by `origin`,
    // so JUCE is not asked for a screen position here. A child at 10,20 within `top`, with
    // `origin` 300,400, prints as 310,420.
    const juce::Rectangle<int> r = top.getLocalArea(&c, c.getLocalBounds()) + origin;
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << line.kind << " " << QuoteJuce(c.getName()) << " "
        << (c.isEnabled() ? "enabled" : "disabled");
    if (auto* button = dynamic_cast<juce::ToggleButton*>(&c)) out << (button->getToggleState() ? " on" : " off");
    out << " " << line.text << " " << r.getX() << "," << r.getY() << "," << r.getWidth() << "," << r.getHeight();
    if (line.items) out << " items " << *line.items;
    // JUCE keeps a component's colours as properties "jcclr_<id in hex>".
    std::vector<std::pair<uint32_t, uint32_t>> colours;
    const juce::NamedValueSet& properties = c.getProperties();
    for (int i = 0; i < properties.size(); ++i) {
        const juce::String name = properties.getName(i).toString();
        // The prefix is six characters long, so the text from index 6 on is the colour ID in
        // hexadecimal. The property's value is the ARGB colour as a signed int, cast to unsigned
        // for printing.
        if (name.startsWith("jcclr_"))
            colours.emplace_back(static_cast<uint32_t>(name.substring(6).getHexValue32()),
                                 static_cast<uint32_t>(static_cast<int>(*properties.getVarPointerAt(i))));
    }
    // Sorted by colour ID, so the output does not depend on the order in which the colours were
    // set.
    std::sort(colours.begin(), colours.end());
    for (const auto& [id, argb] : colours) {
        // At its longest the text has 28 characters: 10 up to and including 0x, 8 digits of ID, 2
        // for =# and 8 of colour. With the terminator that fits in 40.
        char colour[40];
        std::snprintf(colour, sizeof colour, " colour 0x%x=#%08X", id, argb);
        out << colour;
    }
    // Hidden components are listed as well. isVisible is the component's own flag, so a visible
    // child of a hidden parent does not carry this word itself.
    if (!c.isVisible()) out << " hidden";
    out << std::endl;
    // A widget's own parts (a combo box's label, a slider's text box) belong to it.
    if (std::string(line.kind) == "Component" || std::string(line.kind) == "Viewport")
        for (juce::Component* child : c.getChildren()) PrintComponentTree(*child, depth + 1, out, top, origin);
}

// The desktop component whose platform window is a child of `parent`; null when none is.
juce::Component* DesktopComponentIn(NativeWindow parent)
{
    WindowService& windows = GetWindowService();
    juce::Desktop& desktop = juce::Desktop::getInstance();
    // Goes through the platform's child windows in sibling order and looks for a desktop component
    // whose native handle is the same window. Child windows that JUCE did not make match nothing
    // and are passed over; the first match wins.
    for (NativeWindow child = windows.FirstChild(parent); child; child = windows.NextSibling(child))
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (juce::Component* c = desktop.getComponent(i); c && c->getPeer() &&
                static_cast<NativeWindow>(reinterpret_cast<uintptr_t>(c->getPeer()->getNativeHandle())) == child)
                return c;
    return nullptr;
}

} // namespace

// Polls for its gate and a modal dialog from JUCE's timers, which a modal loop runs too.
class Automation::ModalLister : public juce::Timer {
public:
    // The timer starts at once and ticks every 50 ms, but only while some loop dispatches JUCE's
    // messages. `out` is kept as a reference and must outlive this object.
    ModalLister(std::filesystem::path gate, std::ostream& out) : mGate(std::move(gate)), mOut(out) { startTimer(50); }
    // Stops the timer before mGate and mOut go, so no callback can run on a half-destroyed object.
    ~ModalLister() override { stopTimer(); }
    void timerCallback() override
    {
        // The overload with an error code does not throw out of a timer callback. A path that
        // cannot be checked counts as absent and is tried again at the next tick.
        std::error_code error;
        if (!std::filesystem::exists(mGate, error)) return;
        juce::Component* modal = juce::Component::getCurrentlyModalComponent();
        // The gate may exist before the dialog is up, so the timer keeps running until a modal
        // component is really showing.
        if (!modal || !modal->isShowing()) return;
        // Stopping first makes this a single listing; otherwise the dialog would be printed again
        // every 50 ms for as long as it stays open.
        stopTimer();
        mOut << "modal components" << std::endl;
        PrintComponentTree(*modal, 0, mOut, *modal, ScreenOriginOf(*modal));
        mOut << "modal components end" << std::endl;
    }

private:
    std::filesystem::path mGate;
    std::ostream& mOut;
};

// Keeps references to the session, the palettes and the stream, which must outlive this object.
// `frontView` may be empty: commands that need a view then fail. `loop` may be null: RunLoop then
// uses the session's loop.
Automation::Automation(Session& session, PaletteManager& palettes, std::function<LayoutView*()> frontView,
                       std::ostream& out, JuceLoop* loop)
    : mSession(session), mPalettes(palettes), mFrontView(std::move(frontView)), mOut(out), mLoop(loop)
{
}

// Defaulted here, after ModalLister's definition, because deleting the lister needs the complete
// class.
Automation::~Automation() = default;

bool Automation::Fail(const std::string& reason)
{
    mOut << "automate: " << (mLine > 0 ? "line " + std::to_string(mLine) + ": " : "") << reason << std::endl;
    return false;
}

bool Automation::Open(const std::filesystem::path& file)
{
    const UIDRef doc = mSession.OpenDocument(file);
    if (doc.IsNull()) return Fail("cannot open " + file.string() + ": " + ToUtf8(ErrorUtils::PMGetGlobalErrorString()));
    // Asks for the front view now that the front document may have changed. The view itself is not
    // needed here, so the result is discarded.
    if (mFrontView) static_cast<void>(mFrontView());
    mOut << "opened " << file.filename().string() << std::endl;
    return true;
}

// An empty `file` saves the front document under its own file; any other path goes to
// SaveDocumentAs.
bool Automation::Save(const std::filesystem::path& file)
{
    const UIDRef front = mSession.GetFrontDocument();
    if (front.IsNull()) return Fail("no front document");
    const ErrorCode error = file.empty() ? mSession.SaveDocument(front.db) : mSession.SaveDocumentAs(front.db, file);
    if (error != kSuccess)
        return Fail("cannot save " + (file.empty() ? std::string("the front document") : file.string()) + ": " +
                    ToUtf8(ErrorUtils::PMGetGlobalErrorString()));
    // For a save in place the name comes from the database, as there is no path from the caller to
    // print.
    const std::filesystem::path saved = file.empty() ? front.db->GetFile() : file;
    mOut << "saved " << saved.filename().string() << std::endl;
    return true;
}

bool Automation::ShowPalette(WidgetID palette)
{
    if (!mPalettes.Show(palette)) return Fail("cannot show palette " + AutomationHex(palette.Get()));
    // Read after Show, so the line reports where the palette really stands: left,top and then
    // width x height.
    const PMRect f = mPalettes.GetFrame(palette);
    mOut << "palette " << AutomationHex(palette.Get()) << " shown " << Number(f.left) << "," << Number(f.top) << " "
         << Number(f.Width()) << "x" << Number(f.Height()) << std::endl;
    return true;
}

bool Automation::HidePalette(WidgetID palette)
{
    if (!mPalettes.IsShown(palette)) return Fail("palette " + AutomationHex(palette.Get()) + " is not shown");
    mPalettes.Hide(palette);
    mOut << "palette " << AutomationHex(palette.Get()) << " hidden" << std::endl;
    return true;
}

bool Automation::ResizePalette(WidgetID palette, PMPoint size)
{
    if (!mPalettes.IsShown(palette)) return Fail("palette " + AutomationHex(palette.Get()) + " is not shown");
    // Prints the size that Resize returns and not the size asked for, so a script can see a
    // difference between the two.
    const PMPoint took = mPalettes.Resize(palette, size);
    mOut << "palette " << AutomationHex(palette.Get()) << " size " << Number(took.x) << "x" << Number(took.y)
         << std::endl;
    return true;
}

bool Automation::PrintComponents(WidgetID palette)
{
    const std::string hex = AutomationHex(palette.Get());
    if (!mPalettes.IsShown(palette)) return Fail("palette " + hex + " is not shown");
    // Goes from the palette to its window, to the window's content parent and to the JUCE
    // component inside it. Each step may give nothing, and all of these cases end in the one
    // failure below.
    InterfacePtr<IWindow> window = QueryAs<IWindow>(mPalettes.GetWindow(palette));
    const NativeWindow parent = window ? ContentParentOf(*window.get()) : 0;
    juce::Component* panel = parent ? DesktopComponentIn(parent) : nullptr;
    if (!panel) return Fail("no JUCE panel in palette " + hex);
    mOut << "palette " << hex << " components" << std::endl;
    PrintComponentTree(*panel, 0, mOut, *panel, ScreenOriginOf(*panel));
    return true;
}

void Automation::PrintModalComponentsWhen(const std::filesystem::path& gate)
{
    // Returns at once; the listing appears later, from the timer, when the gate file exists and a
    // dialog is showing. A second call replaces the lister, so a gate still being waited for is
    // dropped.
    mModalLister = std::make_unique<ModalLister>(gate, mOut);
    mOut << "modal components when " << gate.filename().string() << std::endl;
}

bool Automation::PrintActionState(ActionID action)
{
    const ActionStatus s = ActionManager::ActionState(action);
    // An unknown action has no state to report, so it fails here instead of being printed as
    // disabled.
    if (!s.known) return Fail("no action " + AutomationHex(action.Get()));
    mOut << "action " << AutomationHex(action.Get()) << " " << (s.IsEnabled() ? "enabled" : "disabled")
         << (s.IsChecked() ? ",checked" : "") << (s.hidden ? ",hidden" : "") << " " << ToUtf8(s.text) << std::endl;
    return true;
}

bool Automation::Invoke(ActionID action)
{
    if (!ActionManager::InvokeAction(action)) return Fail("action " + AutomationHex(action.Get()) + " did not run");
    mOut << "invoked " << AutomationHex(action.Get()) << std::endl;
    return true;
}

bool Automation::Drag(WidgetID palette, WidgetID view, PMPoint from, PMPoint to)
{
    InterfacePtr<IPanelControlData> panel = QueryAs<IPanelControlData>(mPalettes.GetPanel(palette));
    // The view is looked up only in a palette that is shown; for a hidden one `source` stays empty
    // and the drag fails below.
    ObjRef<HostObject> source = panel && mPalettes.IsShown(palette) ? panel->FindWidget(view) : ObjRef<HostObject>();
    if (!source) return Fail("no view " + AutomationHex(view.Get()) + " in a shown palette " + AutomationHex(palette.Get()));
    LayoutView* target = mFrontView ? mFrontView() : nullptr;
    if (!target) return Fail("no layout view");
    std::optional<DragDropController> own;
    DragDropController* controller = DragDropController::Get();
    // Uses the controller that is already there, or makes one in `own` that lives until this
    // method returns, after its log has been read.
    if (!controller) controller = &own.emplace();
    // The controller's log may hold steps of earlier drags. Remembering its size lets the loop
    // below print only what RunDrag adds: with 4 entries before and 7 after, entries 4 to 6.
    const size_t logged = controller->Log().size();
    const ErrorCode error = controller->RunDrag(source.get(), from, *target, to);
    std::string steps;
    for (size_t i = logged; i < controller->Log().size(); ++i) steps += (steps.empty() ? "" : "; ") + controller->Log()[i];
    mOut << "drag " << (error == kSuccess ? "dropped" : "refused") << ": " << steps << std::endl;
    return true; // a refused drop is an answer, not a failure of the script
}

bool Automation::SnapshotView(const std::filesystem::path& png)
{
    LayoutView* view = mFrontView ? mFrontView() : nullptr;
    if (!view) return Fail("no layout view");
    if (view->Snapshot(png) != kSuccess) return Fail("cannot write " + png.string());
    mOut << "snapshot " << png.filename().string() << " " << Number(view->GetBounds().Width()) << "x"
         << Number(view->GetBounds().Height()) << std::endl;
    return true;
}

bool Automation::PrintView()
{
    LayoutView* view = mFrontView ? mFrontView() : nullptr;
    if (!view) return Fail("no layout view");
    Document* doc = GetDocument(view->GetDataBase());
    // -1 stands for a view without a document. The output adds 1, so that case prints as page 0
    // and index 0 prints as page 1.
    const int32_t page = doc ? doc->PageIndex(view->GetCurrentPage()) : -1;
    mOut << "view zoom " << LayoutViewNavigation::ZoomText(view->GetZoom()) << " scroll " << Number(view->GetScroll().x)
         << "," << Number(view->GetScroll().y) << " page " << page + 1 << std::endl;
    return true;
}

bool Automation::SnapshotComponent(juce::Component& component, const std::filesystem::path& png)
{
    // A component without width or height would give an empty image, so it is refused before an
    // existing file is deleted.
    if (component.getWidth() <= 0 || component.getHeight() <= 0) return Fail("the component has no size");
    // At scale 1 the image has one pixel per unit of the component's size, which is why the size
    // printed below is that of the component.
    const juce::Image image = component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    juce::File file(juce::String(png.string()));
    // JUCE's FileOutputStream appends to an existing file. Without the delete, the new PNG would
    // land behind the old one and readers would still see the old picture.
    static_cast<void>(file.deleteFile());
    juce::FileOutputStream out(file);
    juce::PNGImageFormat format;
    if (!out.openedOk() || !format.writeImageToStream(image, out)) return Fail("cannot write " + png.string());
    mOut << "snapshot " << png.filename().string() << " " << component.getWidth() << "x" << component.getHeight()
         << std::endl;
    return true;
}

// Runs the host for the given time in slices of at most 50 ms. The time is held to 0 to 60000 ms;
// with 0 no slice runs, so nothing is refreshed or printed either.
void Automation::RunLoop(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::clamp(milliseconds, 0, 60000));
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
        // The cast cuts off fractions, so with 0.4 ms left it gives 0 and the loop would spin on
        // empty slices. The extra millisecond prevents that, at the cost of running up to about 1
        // ms over. A run of 120 ms takes slices of about 50, 50 and 20.
        const auto slice = std::min<std::chrono::milliseconds>(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - now) + std::chrono::milliseconds(1),
            std::chrono::milliseconds(50));
        if (mLoop)
            mLoop->Run(slice);
        else
            mSession.Loop().Run(slice);
        if (mFrontView) static_cast<void>(mFrontView());
        // Refreshing comes before PrintWatched, so that the selection line is built from the
        // current state and not from the one before the slice.
        SelectionManager::Get()->Refresh();
        PrintWatched();
    }
}

// Builds one line per watched value and prints those that differ from the last call. The place in
// the list identifies the value: 0 is the selection, 1 the undo and redo texts, and the stories
// follow in the order they were added. New kinds of line must keep these places stable between
// calls.
void Automation::PrintWatched()
{
    if (!mWatching) return;
    std::vector<std::string> now;
    SelectionManager* m = SelectionManager::Get();
    std::ostringstream selection;
    selection << "now selection";
    if (m->HasTextSelection()) {
        selection << " text " << m->TextStory().uid << " " << m->TextStart() << " " << m->TextEnd();
    } else if (m->SelectedItems().empty()) {
        selection << " none";
    } else {
        selection << " items";
        for (UID uid : m->SelectedItems()) selection << " " << uid;
    }
    now.push_back(selection.str());
    // Null when no document is open. The stories are looked up in whichever document is in front
    // now, so a watched UID can show another story, or "-", after the front document changes.
    Database* db = mSession.GetFrontDocument().db;
    now.push_back("now undo " + DocumentDump::Quote(HostEdit::UndoText(db)) + " " +
                  DocumentDump::Quote(HostEdit::RedoText(db)));
    for (UID uid : mWatchedStories) {
        Story* s = db ? db->Get<Story>(uid) : nullptr;
        now.push_back("now story " + std::to_string(uid) + " " + (s ? DocumentDump::Quote(s->WideText()) : "-"));
    }
    // Entries added since the last call start as empty strings. No line built above is empty, so a
    // new entry differs and is printed the first time.
    mWatchedLast.resize(now.size());
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i] != mWatchedLast[i]) mOut << now[i] << std::endl;
    mWatchedLast = std::move(now);
}

bool Automation::RunLoopUntil(const std::filesystem::path& file, int milliseconds)
{
    // Looks for the file before each run of 50 ms, so a file that is already there costs no
    // waiting, and the limit can be passed by about one such run.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::clamp(milliseconds, 0, 60000));
    std::error_code ec;
    while (!std::filesystem::exists(file, ec) && std::chrono::steady_clock::now() < end) RunLoop(50);
    // Checks once more, so a file that appeared during the last run still counts as found.
    return std::filesystem::exists(file, ec);
}

bool Automation::ActivateTool(ClassID toolClass, ClassID slot)
{
    ToolBox& box = GetToolBox();
    ITool* tool = box.QueryTool(toolClass);
    if (!tool) return Fail("no tool " + AutomationHex(toolClass.Get()));
    // Without a valid slot the tool goes to the one the tool box gives for it.
    if (!slot.IsValid()) slot = box.SlotOf(tool);
    if (!box.SetActiveTool(tool, slot)) return Fail("cannot activate tool " + AutomationHex(toolClass.Get()));
    mOut << "tool " << AutomationHex(box.ToolClassOf(tool).Get()) << " active in " << AutomationHex(slot.Get())
         << std::endl;
    return true;
}

bool Automation::Mouse(HostEvent::Type type, PMPoint at, uint32_t modifiers)
{
    // Drag and up are told apart here and in the dispatch below by the same rule: whatever is
    // neither down nor drag counts as up.
    const char* name = type == HostEvent::kLButtonDown ? "down" : type == HostEvent::kMouseDrag ? "drag" : "up";
    LayoutView* view = mFrontView ? mFrontView() : nullptr;
    if (!view) return Fail("no layout view");
    HostEvent e;
    e.type = type;
    // The space bit comes from the real state of the space key and not from the caller, so it is
    // cleared first and then set if the key is held.
    e.modifiers = (modifiers & ~kSpaceHeld) | (IsSpaceKeyPressed() ? kSpaceHeld : 0);
    // `at` is in view coordinates, while the event carries global ones, so it is converted by way
    // of the window.
    e.global = view->WindowToGlobal(view->ViewToWindow(at));
    // The start of the line is written before the tracker gets the event. Only a press reports
    // whether tracking began; drag and up print just the point.
    mOut << "mouse " << name << " " << Number(at.x) << "," << Number(at.y);
    if (type == HostEvent::kLButtonDown)
        mOut << (TrackerSession::MouseDown(view, e) ? " tracking" : " not tracked");
    else if (type == HostEvent::kMouseDrag)
        TrackerSession::MouseDrag(e);
    else
        TrackerSession::MouseUp(e);
    mOut << std::endl;
    return true;
}

void Automation::Key(HostEvent::Type type, VirtualKey key, wchar_t character, uint32_t modifiers)
{
    HostEvent e;
    e.type = type;
    e.key = key;
    // A key-up types nothing, so the character goes with the key-down alone.
    e.character = type == HostEvent::kKeyDown ? character : 0;
    e.modifiers = modifiers;
    const bool consumed = TrackerSession::Key(e);
    mOut << "key " << (type == HostEvent::kKeyDown ? "down" : "up") << " " << AutomationHex(key.Get())
         << (consumed ? " consumed" : " not consumed") << std::endl;
}

void Automation::ModifiersChanged(uint32_t modifiers)
{
    // The space bit is taken out here, as it is in Mouse; the line below prints the modifiers by
    // name, and space has no name there.
    TrackerSession::ModifiersChanged(modifiers & ~kSpaceHeld);
    mOut << "modifiers " << ModifierNames(modifiers) << std::endl;
}

bool Automation::SelectItems(const std::vector<UID>& items)
{
    const UIDRef front = mSession.GetFrontDocument();
    if (front.IsNull()) return Fail("no front document");
    // The UIDs are taken as belonging to the front document's database. SelectItems decides
    // whether they can be selected, and a refusal becomes the failure below.
    UIDList list(front.db);
    for (UID uid : items) list.push_back(uid);
    if (!SelectionManager::Get()->SelectItems(list)) return Fail("not page items of the front document");
    mOut << "selected " << items.size() << " items" << std::endl;
    return true;
}

bool Automation::SelectText(UID story, int32_t start, int32_t length)
{
    const UIDRef front = mSession.GetFrontDocument();
    if (front.IsNull()) return Fail("no front document");
    // The order of the tests matters: with `length` known not to be negative, INT32_MAX - length
    // cannot overflow, and after that neither can start + length. Start 2147483647 with length 1
    // is refused here before the sum is formed.
    if (length < 0 || start > INT32_MAX - length ||
        !SelectionManager::Get()->SelectText(UIDRef(front.db, story), start, start + length))
        return Fail("no such text in the front document");
    mOut << "selected text " << story << " " << start << " " << length << std::endl;
    return true;
}

void Automation::SelectNone()
{
    SelectionManager::Get()->DeselectAll();
    mOut << "selected nothing" << std::endl;
}

bool Automation::Close()
{
    const UIDRef front = mSession.GetFrontDocument();
    if (front.IsNull()) return Fail("no front document");
    // Read before CloseDocument, while front.db still stands for an open document; both the
    // failure and the success line need the name.
    const std::string name = front.db->GetFile().filename().string();
    if (mSession.CloseDocument(front.db) != kSuccess) return Fail("cannot close " + name);
    if (mFrontView) static_cast<void>(mFrontView());
    SelectionManager::Get()->Refresh(); // observers hear the new front document
    mOut << "closed " << name << std::endl;
    return true;
}

bool Automation::BusListen(const std::vector<std::string>& types)
{
    // The old listener goes first, with any events not printed yet. If the new one cannot connect,
    // there is no listener afterwards.
    mBusListener.reset();
    auto listener = std::make_unique<EventBusPanel>("automation", types);
    if (!listener->IsConnected()) return Fail("no event bus");
    // Stored only once it is connected, so PrintBusReceived does not meet a listener without a
    // bus.
    mBusListener = std::move(listener);
    mOut << "bus listening";
    for (const std::string& type : types) mOut << " " << type;
    mOut << std::endl;
    return true;
}

bool Automation::BusSend(const std::string& extension, const std::string& type, const std::string& data)
{
    // A sender made for this one event: it listens for no types and is gone on return. The
    // listener in mBusListener is a separate object.
    EventBusPanel sender(extension, {});
    if (!sender.IsConnected() || !sender.Send(type, data)) return Fail("cannot send " + type);
    mOut << "bus sent " << type << std::endl;
    return true;
}

void Automation::PrintBusReceived()
{
    size_t count = 0;
    if (mBusListener) {
        for (const ExtensionEvent& event : mBusListener->Received())
            mOut << "bus event " << event.type << " " << event.extensionId << " "
                 << DocumentDump::Quote(WideOf(event.data)) << std::endl;
        // Counted before clearing, or the total would be 0. Clearing means that the next call
        // lists only events that came in after this one.
        count = mBusListener->Received().size();
        mBusListener->ClearReceived();
    }
    mOut << "bus received " << count << std::endl;
}

bool Automation::RunScriptFile(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in) return Fail("cannot read " + file.string());
    return RunScript(in);
}

// Runs lines until one fails or the input ends. mLine counts from 1 and includes blank and comment
// lines, so it matches what an editor shows. It goes back to 0 at the end, so that later failures
// outside a script carry no line number.
bool Automation::RunScript(std::istream& script)
{
    std::string line;
    mLine = 0;
    bool ok = true;
    while (ok && std::getline(script, line)) {
        ++mLine;
        ok = RunLine(line);
    }
    mLine = 0;
    return ok;
}

// Tries the commands in turn. A line with a known command but a wrong number of words or an
// unreadable value matches no branch to the end and reaches the failure at the bottom. For `open`
// and `save`, and for the data of `bus send`, the original line is used, because splitting loses
// the spacing.
bool Automation::RunLine(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    // Words read with >> hold at least one character, so w[0][0] exists once `w` is not empty.
    if (w.empty() || w[0][0] == '#') return true;
    const std::string& cmd = w[0];
    // Gives nothing both for a word that is missing and for one that is not an ID, so conditions
    // can test id(i) without checking the size first.
    auto id = [&](size_t i) { return i < w.size() ? ParseId(w[i]) : std::nullopt; };
    if (cmd == "open" && w.size() >= 2) {
        // The rest of the line is the file (names may hold spaces).
        const size_t at = line.find_first_not_of(" \t", line.find("open") + 4);
        // With at least two words there is text after the command, so `at` is a valid position.
        std::string file = line.substr(at);
        // Also removes the \r that a script with Windows line ends leaves on each line; it would
        // otherwise become part of the file name.
        file.erase(file.find_last_not_of(" \t\r") + 1);
        return Open(file);
    }
    if (cmd == "save") {
        // The rest of the line, when there is one, is the file (names may hold spaces).
        const size_t at = line.find_first_not_of(" \t", line.find("save") + 4);
        std::string file = at == std::string::npos ? std::string() : line.substr(at);
        // When the rest is just "\r", find_last_not_of gives npos, npos + 1 wraps to 0 and the
        // whole string is erased. That leaves an empty name, which means saving in place.
        file.erase(file.find_last_not_of(" \t\r") + 1);
        return Save(file);
    }
    if (cmd == "palette" && w.size() >= 3 && id(2)) {
        const WidgetID palette(*id(2));
        if (w[1] == "show" && w.size() == 3) return ShowPalette(palette);
        if (w[1] == "hide" && w.size() == 3) return HidePalette(palette);
        if (w[1] == "components" && w.size() == 3) return PrintComponents(palette);
        if (w[1] == "resize" && w.size() == 5) {
            auto width = ParseNumber(w[3]), height = ParseNumber(w[4]);
            // A size that is zero, negative or unreadable is not passed on; the line then ends as
            // one that cannot be read.
            if (width && height && *width > 0 && *height > 0) return ResizePalette(palette, {*width, *height});
        }
    }
    if (cmd == "modal" && w.size() == 3 && w[1] == "components") {
        PrintModalComponentsWhen(w[2]);
        return true;
    }
    if (cmd == "action" && w.size() == 2 && id(1)) return PrintActionState(ActionID(*id(1)));
    if (cmd == "invoke" && w.size() == 2 && id(1)) return Invoke(ActionID(*id(1)));
    if (cmd == "drag" && w.size() == 5 && id(1) && id(2)) {
        auto from = ParsePoint(w[3]), to = ParsePoint(w[4]);
        if (from && to) return Drag(WidgetID(*id(1)), WidgetID(*id(2)), *from, *to);
    }
    if (cmd == "snapshot" && w.size() == 3 && w[1] == "view") return SnapshotView(w[2]);
    if (cmd == "view" && w.size() == 1) return PrintView();
    // The slot is optional, but one that is given must be readable: a bad slot fails the line and
    // is not treated as left out.
    if (cmd == "tool" && (w.size() == 2 || w.size() == 3) && id(1) && (w.size() == 2 || id(2)))
        return ActivateTool(ClassID(*id(1)), w.size() == 3 ? ClassID(*id(2)) : ClassID());
    if (cmd == "mouse" && (w.size() == 3 || w.size() == 4)) {
        auto at = ParsePoint(w[2]);
        // Leaving the modifiers out means 0, while an unreadable word gives an empty optional.
        // That keeps "none given" apart from "wrong".
        auto mods = w.size() == 4 ? ParseModifiers(w[3]) : std::optional<uint32_t>(0u);
        std::optional<HostEvent::Type> type;
        if (w[1] == "down") type = HostEvent::kLButtonDown;
        if (w[1] == "drag") type = HostEvent::kMouseDrag;
        if (w[1] == "up") type = HostEvent::kLButtonUp;
        if (at && mods && type) return Mouse(*type, *at, *mods);
    }
    if (cmd == "key" && (w.size() == 3 || w.size() == 4)) {
        auto key = ParseKey(w[2]);
        auto mods = w.size() == 4 ? ParseModifiers(w[3]) : std::optional<uint32_t>(0u);
        if (key && mods && (w[1] == "down" || w[1] == "up" || w[1] == "press")) {
            // "press" passes both tests and so sends a key-down followed by a key-up with the same
            // modifiers.
            if (w[1] != "up") Key(HostEvent::kKeyDown, key->key, key->character, *mods);
            if (w[1] != "down") Key(HostEvent::kKeyUp, key->key, key->character, *mods);
            return true;
        }
    }
    if (cmd == "modifiers" && w.size() == 2 && ParseModifiers(w[1])) {
        ModifiersChanged(*ParseModifiers(w[1]));
        return true;
    }
    if (cmd == "select" && w.size() >= 3 && w[1] == "items") {
        std::vector<UID> items;
        // Stops at the first word that is not an ID; the size check below then notices the gap.
        // "select items 5 x 7" collects one UID where three were expected, and nothing is
        // selected.
        for (size_t i = 2; i < w.size() && id(i); ++i) items.push_back(UID(*id(i)));
        if (items.size() == w.size() - 2) return SelectItems(items);
    }
    if (cmd == "select" && w.size() == 5 && w[1] == "text" && id(2) && id(3) && id(4) && *id(3) <= INT32_MAX &&
        *id(4) <= INT32_MAX)
        return SelectText(UID(*id(2)), static_cast<int32_t>(*id(3)), static_cast<int32_t>(*id(4)));
    if (cmd == "select" && w.size() == 2 && w[1] == "none") {
        SelectNone();
        return true;
    }
    if (cmd == "close" && w.size() == 1) return Close();
    if (cmd == "bus" && w.size() >= 3 && w[1] == "listen")
        return BusListen(std::vector<std::string>(w.begin() + 2, w.end()));
    if (cmd == "bus" && w.size() >= 4 && w[1] == "send") {
        // DATA is the rest of the line after the type, as written (spaces kept).
        std::string data;
        // The first "send" in the line is the command word, as only "bus" stands before it.
        size_t at = line.find("send") + 4;
        // Each round skips blanks and then one word: first the extension, then the type. `at` ends
        // on the blank after the type, or at npos when the line stops there, which leaves the data
        // empty.
        for (int word = 0; word < 2; ++word) {
            at = line.find_first_not_of(" \t", at);
            at = line.find_first_of(" \t", at);
        }
        if (at != std::string::npos && (at = line.find_first_not_of(" \t", at)) != std::string::npos) {
            data = line.substr(at);
            // Only the \r of a Windows line end is cut; spaces at the end belong to the data.
            data.erase(data.find_last_not_of("\r") + 1);
        }
        return BusSend(w[2], w[3], data);
    }
    if (cmd == "bus" && w.size() == 2 && w[1] == "received") {
        PrintBusReceived();
        return true;
    }
    if (cmd == "watch" && w.size() == 1) {
        mWatching = true;
        // Prints the current values at once, so later lines can be read as changes from a known
        // start.
        PrintWatched();
        return true;
    }
    if (cmd == "watch" && w.size() == 3 && w[1] == "story" && id(2)) {
        mWatching = true;
        // Stories are added to the end, which keeps the places of the earlier entries that
        // PrintWatched compares by. Adding the same story twice prints its line twice.
        mWatchedStories.push_back(UID(*id(2)));
        PrintWatched();
        return true;
    }
    if (cmd == "run" && w.size() == 4 && w[1] == "until" && id(3) && *id(3) <= 60000) {
        // Running out of time does not fail the script: the output says which of the two happened
        // and the next line runs.
        const bool found = RunLoopUntil(w[2], static_cast<int>(*id(3)));
        mOut << (found ? "ran until " : "ran out of time waiting for ") << w[2] << std::endl;
        return true;
    }
    // The limit is the same as the clamp in RunLoop, so the time printed is the time asked for and
    // not one cut down silently.
    if (cmd == "run" && w.size() == 2 && id(1) && *id(1) <= 60000) {
        RunLoop(static_cast<int>(*id(1)));
        mOut << "ran " << *id(1) << " ms" << std::endl;
        return true;
    }
    return Fail("cannot read: " + line);
}

} // namespace host
