// The tool strip's model: one button per tool of the tool box, the active one pressed; it
// follows the box, and a press makes its tool active.
#include "app/PlugIn.h"
#include "ui/ToolBox.h"
#include "ui/ToolStrip.h"
#include "ui/UIRegistrations.h"

#include <gtest/gtest.h>

#include <vector>

using namespace host;

// A named namespace: the test files share unity batches.
namespace toolstriptest {

constexpr PluginID kPlug{0xE800};
constexpr ClassID kPlugTool{0xE810}, kPlugSlot{0xE8F0};
constexpr ImplementationID kPlugToolImpl{0xE831};

class PlugTool : public CTool {
public:
    explicit PlugTool(HostObject* boss) : CTool(boss, kToolCreationTool) {}
    // Whether the last tool went while its implementation was still registered: the
    // object is destroyed through that entry.
    static inline int destroyedWithEntry = -1;
    ~PlugTool() override { destroyedWithEntry = GetObjectModel().FindImplementation(kPlugToolImpl) != nullptr; }
    void Init(ClassID slot, int32_t index) override
    {
        SetName(PMString(L"Frame"));
        InitWidget(WidgetID(0xE820), slot, index, {0, 0, 30, 24});
    }
};

class ToolStripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ObjectModel& om = GetObjectModel();
        ASSERT_EQ(om.RegisterImplementation({kPlugToolImpl,
                                             [](HostObject* b) -> IPMUnknown* { return static_cast<ITool*>(new PlugTool(b)); },
                                             [](IPMUnknown* p) { delete static_cast<PlugTool*>(static_cast<ITool*>(p)); },
                                             []() -> int32_t { return sizeof(PlugTool); }, nullptr, kPlug}),
                  "");
        ASSERT_EQ(om.RegisterClass({kPlugTool, ClassID(), {{IID_ITOOL, kPlugToolImpl}}}, kPlug), "");
        ASSERT_EQ(RegisterTool(kPlug, {kPlugTool, kPlugSlot, PMString(L"Frame")}), "");
        GetToolBox().Load();
    }
    void TearDown() override
    {
        GetToolBox().Clear();
        UnregisterPlugInEverywhere(kPlug);
    }
    static std::vector<std::pair<ClassID, bool>> Shown(const ToolStrip& strip)
    {
        std::vector<std::pair<ClassID, bool>> out;
        for (const ToolStrip::Button& b : strip.Buttons()) out.emplace_back(b.toolClass, b.pressed);
        return out;
    }
};

TEST_F(ToolStripTest, ButtonsFollowTheToolBox)
{
    ToolBox& box = GetToolBox();
    ToolStrip strip;
    EXPECT_TRUE(strip.Refresh());
    // The host's selection and text tools first, the text tool active at the start; the
    // plug-in's tool after them. Each button shows a letter of its own: the host tools'
    // keys, and the plug-in tool's initial.
    using Shown_t = std::vector<std::pair<ClassID, bool>>;
    EXPECT_EQ(Shown(strip), (Shown_t{{kSelectionToolBoss, false}, {kTextToolBoss, true}, {kPlugTool, false}}));
    EXPECT_EQ(strip.Buttons()[2].name, L"Frame");
    std::wstring letters;
    for (const ToolStrip::Button& b : strip.Buttons()) letters += b.letter;
    EXPECT_EQ(letters, L"VTF");
    EXPECT_FALSE(strip.Refresh()); // nothing changed

    // A tool made active by code shows pressed at the next refresh.
    ASSERT_TRUE(box.SetActiveTool(box.QueryTool(kPlugTool), kPlugSlot));
    EXPECT_TRUE(strip.Refresh());
    EXPECT_EQ(Shown(strip), (Shown_t{{kSelectionToolBoss, false}, {kTextToolBoss, false}, {kPlugTool, true}}));

    // A press makes its tool active in its own slot, through the tool box.
    ASSERT_TRUE(strip.Press(1));
    EXPECT_EQ(box.GetActiveTool(), box.QueryTool(kTextToolBoss));
    EXPECT_EQ(box.GetActiveSlot(), kTextSelectionSlot);
    EXPECT_EQ(Shown(strip), (Shown_t{{kSelectionToolBoss, false}, {kTextToolBoss, true}, {kPlugTool, false}}));
    ASSERT_TRUE(strip.Press(0));
    EXPECT_EQ(box.GetActiveTool(), box.QueryTool(kSelectionToolBoss));
    EXPECT_EQ(box.GetActiveSlot(), kLayoutSelectionSlot);
    ASSERT_TRUE(strip.Press(2));
    EXPECT_EQ(box.GetActiveTool(), box.QueryTool(kPlugTool));
    EXPECT_EQ(box.GetActiveSlot(), kPlugSlot);
    EXPECT_FALSE(strip.Press(3)); // no such button
    EXPECT_EQ(box.GetActiveTool(), box.QueryTool(kPlugTool));

    // The plug-in goes with its active tool: its button goes, the text tool's is pressed
    // again, and pressing where it was fails. The tool is destroyed before the plug-in's
    // implementations go.
    PlugTool::destroyedWithEntry = -1;
    UnregisterPlugInEverywhere(kPlug);
    EXPECT_EQ(PlugTool::destroyedWithEntry, 1);
    EXPECT_TRUE(strip.Refresh());
    EXPECT_EQ(Shown(strip), (Shown_t{{kSelectionToolBoss, false}, {kTextToolBoss, true}}));
    EXPECT_FALSE(strip.Press(2));
}

} // namespace toolstriptest
