// A plug-in for the toolkit's window tests, with two palettes shown at start, whose panel
// views are the toolkit's JucePanelView and whose views derive JuceView:
// - "Toolkit Palette": its panel paints a fixed picture and allows no less than 200 x 150;
//   each panel made prints "toolkit: panel N" on standard output.
// - "Toolkit Widgets": the toolkit's widgets in DejaVu Sans, in a column from the top;
//   what the tests look for is printed on standard output (see ToolkitWidgetsPanel).
#include "JuceView.h"
#include "OvImplementationFactory.h"
#include "TernComboBox.h"
#include "TernComboWindow.h"
#include "ToolkitIDs.h"

#include "app/PlugIn.h"
#include "ui/StringTables.h"
#include "ui/UIRegistrations.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

using namespace host;

namespace {

constexpr uint32_t kPrefix = 0x186200; // the toolkit's IDs lie in TernDesk's prefix
constexpr ImplementationID kViewImpl{kPrefix + 0xF0};
constexpr ClassID kViewBoss{kPrefix + 0xF1}, kPanelBoss{kPrefix + 0xF2};
constexpr WidgetID kPalette{kPrefix + 0xF3}, kViewWidget{kPrefix + 0xF4};
constexpr ImplementationID kWidgetsViewImpl{kPrefix + 0xF5};
constexpr ClassID kWidgetsViewBoss{kPrefix + 0xF6}, kWidgetsPanelBoss{kPrefix + 0xF7};
constexpr WidgetID kWidgetsPalette{kPrefix + 0xF8}, kWidgetsViewWidget{kPrefix + 0xF9};

int gPanels = 0;

void Say(const std::string& line)
{
    std::printf("toolkit: %s\n", line.c_str());
    std::fflush(stdout);
}

class ToolkitPanel : public JuceIDPanel {
public:
    ToolkitPanel()
    {
        setOpaque(true);
        std::printf("toolkit: panel %d\n", ++gPanels);
        std::fflush(stdout);
    }
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xffe9edc9));
        g.setColour(juce::Colour(0xff283618));
        g.drawRect(getLocalBounds(), 3);
        g.setColour(juce::Colour(0xffbc6c25));
        g.fillRect(16, 16, 70, 44);
        g.setColour(juce::Colour(0xff606c38));
        g.fillEllipse(100.0f, 16.0f, 44.0f, 44.0f);
        g.setColour(juce::Colour(0xff283618));
        g.fillRect(16, 76, getWidth() - 32, 8);
        g.fillRect(16, getHeight() - 24, 40, 8);
    }
    juce::Point<int> ConstrainDimensions(juce::Point<int> size) const override
    {
        return {std::max(size.x, 200), std::max(size.y, 150)};
    }
};

// The widgets in the light colour scheme, one row each from the top, 10 px apart and from
// the edges; the combo box's place and width (the palette's 260 less the margins) are
// in the popup's picture (tests/fixtures/ui/combo-popup.png). Prints:
//   "combo at X,Y WxH"         the combo box's bounds in the panel, at each layout
//   "combo changed ID TEXT"     when the combo box tells its listeners
//   "popup 0xWINDOW X,Y WxH under|over offset N arrows up|none,down|none"
//                               a combo popup's X window, screen bounds, side, scroll
//                               offset and scroll arrows, whenever one of them changes
//   "popup closed"              when it ends
class ToolkitWidgetsPanel : public JuceIDPanel, private TernComboBox::Listener, private juce::Timer {
public:
    static constexpr int kMargin = 10, kRowHeight = 24;

    ToolkitWidgetsPanel()
    {
        mLaf.setColourScheme(juce::LookAndFeel_V4::getLightColourScheme());
        mLaf.setDefaultSansSerifTypefaceName("DejaVu Sans");
        setLookAndFeel(&mLaf);
        setOpaque(true);
        mCombo.SetSorted(true);
        for (int i = 60; i >= 1; --i) mCombo.AddItem(juce::String::formatted("Item %02d", i), i);
        mCombo.AddListener(this);
        addAndMakeVisible(mCombo);
        // The date field, the colour swatch and the paginator take the rows below.
        startTimer(20);
    }
    ~ToolkitWidgetsPanel() override { setLookAndFeel(nullptr); }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(240, 240, 240)); }
    void resized() override
    {
        juce::Rectangle<int> area = getLocalBounds().reduced(kMargin);
        mCombo.setBounds(area.removeFromTop(kRowHeight));
        area.removeFromTop(kMargin);
        // Rows below: the date field, the colour swatch, the paginator.
        Say("combo at " + Bounds(mCombo.getBounds()));
    }
    juce::Point<int> ConstrainDimensions(juce::Point<int> size) const override
    {
        return {std::max(size.x, 200), std::max(size.y, 150)};
    }

private:
    void ComboBoxChanged(TernComboBox* box) override
    {
        Say("combo changed " + std::to_string(box->GetSelectedId()) + " " + box->GetText().toStdString());
    }
    void timerCallback() override
    {
        std::string state = "popup closed";
        if (auto* popup = dynamic_cast<TernComboWindow*>(juce::Component::getCurrentlyModalComponent());
            popup != nullptr && popup->getPeer() != nullptr) {
            const TernComboGeometry& g = popup->Geometry();
            char window[32];
            std::snprintf(window, sizeof window, "0x%lx",
                          static_cast<unsigned long>(reinterpret_cast<uintptr_t>(popup->getPeer()->getNativeHandle())));
            state = "popup " + std::string(window) + " " + Bounds(popup->getScreenBounds()) +
                    (g.IsUnder() ? " under" : " over") + " offset " + std::to_string(g.Offset()) + " arrows " +
                    (g.TopZoneActive() ? "up" : "none") + "," + (g.BottomZoneActive() ? "down" : "none");
        }
        if (state == mPopupState) return;
        if (!(mPopupState.empty() && state == "popup closed")) Say(state);
        mPopupState = state;
    }
    static std::string Bounds(juce::Rectangle<int> r)
    {
        return std::to_string(r.getX()) + "," + std::to_string(r.getY()) + " " + std::to_string(r.getWidth()) + "x" +
               std::to_string(r.getHeight());
    }

    juce::LookAndFeel_V4 mLaf;
    TernComboBox mCombo{"combo"};
    std::string mPopupState;
};

class ToolkitWidgetsView : public JuceView {
public:
    using JuceView::JuceView;
    ~ToolkitWidgetsView() override = default;

protected:
    JuceIDPanel* CreateComponent() override { return new ToolkitWidgetsPanel; }
};

class ToolkitView : public JuceView {
public:
    using JuceView::JuceView;
    ~ToolkitView() override = default;

protected:
    JuceIDPanel* CreateComponent() override { return new ToolkitPanel; }
};

class ToolkitTestPlugIn : public IPlugIn {
public:
    bool Load(Session*) override
    {
        mJuce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        return true;
    }
    bool Unload() override
    {
        mJuce.reset();
        return true;
    }
    PluginID GetPluginID() const override { return mId; }
    void SetPluginID(PluginID id) override { mId = id; }
    PluginID DeclaredPluginID() const override { return PluginID(kPrefix); }
    void RegisterImplementations(PlugInRegistrar& r) override
    {
        for (TernImplementationNode* node = OvDeskImplementations::Head(); node; node = node->next)
            r.RegisterImplementation(node->entry);
        r.RegisterImplementation({kViewImpl,
                                  [](HostObject* boss) -> IPMUnknown* {
                                      return static_cast<IControlView*>(new ToolkitView(boss));
                                  },
                                  [](IPMUnknown* p) { delete static_cast<ToolkitView*>(static_cast<IControlView*>(p)); },
                                  []() -> int32_t { return sizeof(ToolkitView); }, nullptr, PluginID()});
        r.RegisterClass({kViewBoss, kControlViewBoss, {{IID_ICONTROLVIEW, kViewImpl}}});
        r.RegisterClass({kPanelBoss, kPalettePanelBoss, {{IID_ICONTROLVIEW, tern::kJucePanelViewImpl}}});
        r.RegisterImplementation(
            {kWidgetsViewImpl,
             [](HostObject* boss) -> IPMUnknown* { return static_cast<IControlView*>(new ToolkitWidgetsView(boss)); },
             [](IPMUnknown* p) { delete static_cast<ToolkitWidgetsView*>(static_cast<IControlView*>(p)); },
             []() -> int32_t { return sizeof(ToolkitWidgetsView); }, nullptr, PluginID()});
        r.RegisterClass({kWidgetsViewBoss, kControlViewBoss, {{IID_ICONTROLVIEW, kWidgetsViewImpl}}});
        r.RegisterClass({kWidgetsPanelBoss, kPalettePanelBoss, {{IID_ICONTROLVIEW, tern::kJucePanelViewImpl}}});
        RegisterStringTable(r.GetPluginID(), UILanguage::kEnglish,
                            {{L"kToolkitPaletteKey", L"Toolkit Palette"}, {L"kToolkitWidgetsKey", L"Toolkit Widgets"}});
        PaletteDefinition palette;
        palette.id = kPalette;
        palette.title = L"kToolkitPaletteKey";
        palette.panelClass = kPanelBoss;
        palette.views = {{kViewBoss, kViewWidget}};
        palette.size = {240, 180};
        palette.shownAtStart = true;
        if (auto e = RegisterPalette(r.GetPluginID(), palette); !e.empty()) std::printf("toolkit: palette %s\n", e.c_str());
        PaletteDefinition widgets;
        widgets.id = kWidgetsPalette;
        widgets.title = L"kToolkitWidgetsKey";
        widgets.panelClass = kWidgetsPanelBoss;
        widgets.views = {{kWidgetsViewBoss, kWidgetsViewWidget}};
        widgets.size = {260, 200};
        widgets.shownAtStart = true;
        if (auto e = RegisterPalette(r.GetPluginID(), widgets); !e.empty()) std::printf("toolkit: palette %s\n", e.c_str());
    }

private:
    PluginID mId;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
};

ToolkitTestPlugIn gPlugIn;

} // namespace

extern "C" __attribute__((visibility("default"))) IPlugIn* GetPlugIn() { return &gPlugIn; }
