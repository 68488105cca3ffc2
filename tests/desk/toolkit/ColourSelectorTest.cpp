// The colour selector's listeners and the colour dialog's results.
#include "OvColourSelectorDialog.h"
#include "ScriptedDialogBackend.h"
#include "TernColourSelector.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace colour_selector_test {

// Searches only the direct children of `owner`, by component name, and passes over a match that is
// not a button. A missing button throws, so the test fails there instead of going on with a null
// pointer.
juce::Button& ButtonOf(juce::Component& owner, const juce::String& name)
{
    for (juce::Component* c : owner.getChildren())
        if (c->getName() == name)
            if (auto* b = dynamic_cast<juce::Button*>(c)) return *b;
    throw std::runtime_error("no button " + name.toStdString());
}

// Both recorders append to one string held by reference, so the log shows the order in which
// listeners were told as well as what they were told. The string has to outlive them.
struct Recorder : TernColourSelector::Listener {
    Recorder(char n, std::string& l) : name(n), log(l) {}
    void ColourSelected(uint32_t argb) override
    {
        log += name + juce::String::toHexString(static_cast<juce::int64>(argb)).toStdString() + " ";
    }
    void SelectionCancelled() override { log += name + std::string("cancel "); }
    char name;
    std::string& log;
};

TEST(ToolkitColourSelector, OkTellsAnOpaqueColourCancelTellsCancel)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TernColourSelector selector;
    selector.setSize(300, 400);
    std::string log;
    Recorder a('a', log), b('b', log);
    selector.AddListener(&a);
    selector.AddListener(&b);
    // Adding the same listener again neither repeats it nor moves it, and null is ignored: the log
    // below has `a` once, after `b`.
    selector.AddListener(&a);
    selector.AddListener(nullptr);
    // Setting the colour tells nobody. The alpha 0x80 given here comes out as ff when OK reports
    // the colour: 80336699 becomes ff336699.
    selector.SetCurrentColour(juce::Colour(0x80336699));
    EXPECT_EQ(log, "");
    selector.buttonClicked(&ButtonOf(selector, "btOk"));
    EXPECT_EQ(log, "bff336699 aff336699 ");
    log.clear();
    selector.buttonClicked(&ButtonOf(selector, "btCancel"));
    EXPECT_EQ(log, "bcancel acancel ");

    // A listener that deletes the selector ends the walk, for either button.
    for (const char* button : {"btOk", "btCancel"}) {
        auto owned = std::make_unique<TernColourSelector>();
        struct Deleter : TernColourSelector::Listener {
            // Points at the test's own unique_ptr, so the reset destroys the selector while its
            // buttonClicked is still running.
            std::unique_ptr<TernColourSelector>* selector = nullptr;
            void ColourSelected(uint32_t) override { selector->reset(); }
            void SelectionCancelled() override { selector->reset(); }
        } deleter;
        deleter.selector = &owned;
        log.clear();
        owned->AddListener(&a);
        // Listeners are told newest first, so the deleter added last runs before `a`. An empty log
        // then proves that the walk stopped once the selector was gone.
        owned->AddListener(&deleter);
        owned->buttonClicked(&ButtonOf(*owned, button));
        EXPECT_EQ(owned, nullptr) << button;
        EXPECT_EQ(log, "") << button;
    }
}

TEST(ToolkitColourSelector, DialogEndsOneOnOkZeroOnCancel)
{
    juce::ScopedJuceInitialiser_GUI juce;
    terntest::ScriptedDialogBackend backend;
    const juce::Colour initial(0x80336699);
    for (const auto& [button, result] : {std::pair<const char*, int32_t>{"Ok", 1}, {"Cancel", 0}}) {
        OvColourSelectorDialog dialog(initial);
        EXPECT_EQ(dialog.getWidth(), 300);
        EXPECT_EQ(dialog.getHeight(), 400);
        EXPECT_EQ(dialog.GetColour(), initial); // the dialog keeps alpha
        backend.OnDialog = [&](OvJuceDialogComponent& content) {
            // Only colour dialogs are run with this backend, which is what makes the static_cast
            // valid.
            auto& d = static_cast<OvColourSelectorDialog&>(content);
            d.buttonClicked(&ButtonOf(d, button));
        };
        backend.answers = {7}; // what a run that the press did not end would give
        EXPECT_EQ(RunModalDialog(dialog, L"Select color", false), result) << button;
    }

    // With no dialog running a press does nothing.
    OvColourSelectorDialog dialog(initial);
    // A press ends a modal run through the dialog's manager. Here no run was started, so the
    // manager stays null and the press has to cope with that.
    dialog.buttonClicked(&ButtonOf(dialog, "Ok"));
    EXPECT_EQ(dialog.GetDialogManager(), nullptr);
}

} // namespace colour_selector_test
