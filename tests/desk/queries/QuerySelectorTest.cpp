// The query selector strip: layout, the refresh button's pictures and who is told what.
#include "OvEmbeddedIcons.h"
#include "QuerySelectorComp.h"
#include "IconButtonTips.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace queryselectortest {

// Both recorders write into one log held by reference, so the order in which the listeners are
// told can be checked.
struct Recorder : QuerySelectorCompListener {
    Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void QuerySelected(int32_t queryId) override { log.push_back(name + " selected " + std::to_string(queryId)); }
    void RefreshClicked() override { log.push_back(name + " refresh"); }
    std::vector<std::string>& log;
    std::string name;
};

TEST(QuerySelector, LayoutPicturesAndListeners)
{
    juce::ScopedJuceInitialiser_GUI juce;
    QuerySelectorComp selector;
    selector.setSize(200, 24);
    // The button is a square as high as the strip, at its right end: 200 - 24 leaves 176 for the
    // combo.
    EXPECT_EQ(selector.GetComboBox().getBounds(), juce::Rectangle<int>(0, 0, 176, 24));
    EXPECT_EQ(selector.GetRefreshButton().getBounds(), juce::Rectangle<int>(176, 0, 24, 24));
    EXPECT_EQ(selector.GetComboBox().getName(), "Queries");
    // An empty combo says what to do; the picture button says what it does.
    EXPECT_EQ(selector.GetComboBox().getTextWhenNothingSelected(), "Choose a query");
    EXPECT_EQ(selector.GetComboBox().getTextWhenNoChoicesAvailable(), "No stored queries");
    EXPECT_EQ(terntest::UntippedIconButtons(selector), std::vector<std::string>{});
    EXPECT_EQ(selector.GetRefreshButton().getButtonText(), "Refresh");
    EXPECT_TRUE(selector.GetRefreshButton().isEnabled());
    EXPECT_TRUE(selector.GetRefreshButton().getNormalImage().isValid());
    EXPECT_EQ(selector.GetRefreshButton().getNormalImage().getWidth(), GetRefreshIcon().getWidth());

    std::vector<std::string> log;
    Recorder first(log, "first"), second(log, "second");
    selector.AddListener(&first);
    selector.AddListener(&second);
    // Adding first again neither doubles its calls nor moves it ahead of second, and the null
    // listener is ignored; the logs below hold two entries in the order second, first.
    selector.AddListener(&first);
    selector.AddListener(nullptr);

    // Refresh with no query chosen still tells everyone, last added first.
    selector.GetRefreshButton().triggerClick();
    // triggerClick posts its click, so nothing is logged until the message loop has run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(log, (std::vector<std::string>{"second refresh", "first refresh"}));
    log.clear();

    juce::ComboBox& combo = selector.GetComboBox();
    combo.addItem("Sections", 40);
    combo.addItem("Document EIs", 13);
    // Sent synchronously, so the log can be read without running the loop.
    combo.setSelectedId(13, juce::sendNotificationSync);
    EXPECT_EQ(log, (std::vector<std::string>{"second selected 13", "first selected 13"}));
    EXPECT_EQ(selector.GetSelectedQuery(), 13);
    log.clear();

    // Nothing chosen tells nobody; a selection set by the owner neither.
    combo.setSelectedId(0, juce::sendNotificationSync);
    EXPECT_EQ(selector.GetSelectedQuery(), 0);
    selector.SetSelectedQuery(40);
    // A change notification can come as a posted message; the loop runs so that one would reach
    // the log before it is checked for being empty.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(combo.getSelectedId(), 40);
    EXPECT_EQ(selector.GetSelectedQuery(), 40);
}

} // namespace queryselectortest
