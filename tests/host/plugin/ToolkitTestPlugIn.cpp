// A plug-in for the toolkit's window tests: the palette "Toolkit Palette", shown at start,
// whose panel view is the toolkit's JucePanelView and whose view derives JuceView. The
// view's panel paints a fixed picture and allows no less than 200 x 150; each panel made
// prints "toolkit: panel N" on standard output.
#include "JuceView.h"
#include "OvImplementationFactory.h"
#include "ToolkitIDs.h"

#include "app/PlugIn.h"
#include "ui/StringTables.h"
#include "ui/UIRegistrations.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace host;

namespace {

constexpr uint32_t kPrefix = 0x186200; // the toolkit's IDs lie in TernDesk's prefix
constexpr ImplementationID kViewImpl{kPrefix + 0xF0};
constexpr ClassID kViewBoss{kPrefix + 0xF1}, kPanelBoss{kPrefix + 0xF2};
constexpr WidgetID kPalette{kPrefix + 0xF3}, kViewWidget{kPrefix + 0xF4};

int gPanels = 0;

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
        RegisterStringTable(r.GetPluginID(), UILanguage::kEnglish, {{L"kToolkitPaletteKey", L"Toolkit Palette"}});
        PaletteDefinition palette;
        palette.id = kPalette;
        palette.title = L"kToolkitPaletteKey";
        palette.panelClass = kPanelBoss;
        palette.views = {{kViewBoss, kViewWidget}};
        palette.size = {240, 180};
        palette.shownAtStart = true;
        if (auto e = RegisterPalette(r.GetPluginID(), palette); !e.empty()) std::printf("toolkit: palette %s\n", e.c_str());
    }

private:
    PluginID mId;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> mJuce;
};

ToolkitTestPlugIn gPlugIn;

} // namespace

extern "C" __attribute__((visibility("default"))) IPlugIn* GetPlugIn() { return &gPlugIn; }
