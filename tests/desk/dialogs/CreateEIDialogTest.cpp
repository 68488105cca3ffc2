// The create-EI dialog against the demo store: EI types 101 "News" (schemas 1 "Story", the
// default, and 2) and 102 "Photo" (schema 3, the default) beside the internal types 1 and 2.
#include "DemoDeskSession.h"
#include "TernCreateEIComponent.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace createeidialogtest {

namespace fs = boost::filesystem;

struct CreateEIDesk {
    terntest::DemoDeskSession demo;
    terntest::DeskSession& desk = demo.desk;

    static TernComboBox& Combo(TernCreateEIComponent& dialog, const char* name)
    {
        return *terntest::FindChild<TernComboBox>(dialog, name);
    }
    static juce::TextEditor& Editor(TernCreateEIComponent& dialog)
    {
        return *terntest::FindChild<juce::TextEditor>(dialog, "new text editor");
    }
    // The type chosen as the user does it: the box tells the dialog.
    static void ChooseType(TernCreateEIComponent& dialog, int id)
    {
        Combo(dialog, "type combo").SetSelectedId(id, juce::sendNotificationSync);
    }
};

TEST(CreateEIDialog, OffersTypesAbove100WithTheirSchemasAndDefaults)
{
    CreateEIDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    TernCreateEIComponent dialog;
    EXPECT_EQ(dialog.getWidth(), 400);
    EXPECT_EQ(dialog.getHeight(), 200);
    EXPECT_EQ(terntest::DeskCommandsReceived(), std::vector<int>{77});
    EXPECT_EQ(dialog.GetTypeId(), 0);
    EXPECT_EQ(dialog.GetSchemaId(), 0);

    TernComboBox& types = CreateEIDesk::Combo(dialog, "type combo");
    TernComboBox& schemas = CreateEIDesk::Combo(dialog, "schema combo");
    const struct {
        int type;
        int selectedType;   // 0: not offered
        int defaultSchema;
        std::vector<int> offered, notOffered;
    } cases[] = {
        {1, 0, 0, {}, {1}},
        {2, 0, 0, {}, {1}},
        {101, 101, 1, {1, 2}, {3}},
        {102, 102, 3, {3}, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CreateEIDesk::ChooseType(dialog, c.type);
        EXPECT_EQ(dialog.GetTypeId(), c.selectedType);
        EXPECT_EQ(dialog.GetSchemaId(), c.defaultSchema);
        for (int id : c.offered) {
            schemas.SetSelectedId(id, juce::dontSendNotification);
            EXPECT_EQ(schemas.GetSelectedId(), id);
        }
        for (int id : c.notOffered) {
            schemas.SetSelectedId(id, juce::dontSendNotification);
            EXPECT_EQ(schemas.GetSelectedId(), 0) << id;
        }
        types.SetSelectedId(0, juce::sendNotificationSync);
    }
    // Each offered type asked for its schemas with the user's id.
    std::vector<int> typesAsked;
    for (const auto& r : terntest::DeskServer().Requests())
        if (r.request && r.request->mCommandType == 76) {
            typesAsked.push_back(r.request->mParams->GetIntAt(0));
            EXPECT_EQ(r.request->mParams->GetIntAt(1), 5);
        }
    EXPECT_EQ(typesAsked, (std::vector<int>{101, 102}));
}

// The name proposed after SetTarget and after each type change, until the user types one;
// a cleared name is proposed again.
TEST(CreateEIDialog, ProposesTheNameUntilTheUserTypesOne)
{
    CreateEIDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    LxDocument document = env.desk.NewSavedDocument(fs::path(env.desk.Repository().GetPagesPath(42)) / "Pages.indd");
    ASSERT_TRUE(document.IsValid());
    document.SetEiInfo(50, 50, 11, false, false); // one EI of type 101 on page 11
    document.SetEiStatus(50, 101);

    TernCreateEIComponent dialog;
    juce::TextEditor& editor = CreateEIDesk::Editor(dialog);
    EXPECT_EQ(dialog.GetName(), L"");
    CreateEIDesk::ChooseType(dialog, 101);
    EXPECT_EQ(dialog.GetName(), L""); // no target yet
    CreateEIDesk::Combo(dialog, "type combo").SetSelectedId(0, juce::sendNotificationSync);
    dialog.SetTarget(document.GetUIDRef(), 11, L"1");
    EXPECT_EQ(dialog.GetName(), L"_1_p1");

    const struct {
        const char* step;
        const wchar_t* typed; // null: the user leaves the name alone
        int type;
        const wchar_t* name;
    } steps[] = {
        {"News, one on the page", nullptr, 101, L"News_2_p1"},
        {"Photo, none on the page", nullptr, 102, L"Photo_1_p1"},
        {"typed", L"Harbour", 101, L"Harbour"},
        {"cleared", L"", 102, L"Photo_1_p1"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        if (s.typed)
            editor.setText(s.typed, true);
        CreateEIDesk::ChooseType(dialog, s.type);
        EXPECT_EQ(dialog.GetName(), s.name);
    }
}

// OK checks the name (white space alone is no name), the schema, then the type, telling
// each refusal; with all three it ends with 1 and the choices are there. Cancel ends with 0.
TEST(CreateEIDialog, OkChecksNameSchemaAndTypeInOrder)
{
    CreateEIDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    const struct {
        const char* name;
        const wchar_t* text;
        int type;           // chosen first
        bool dropType;      // then the type box emptied, the schema staying
        const char* message; // null: accepted
    } cases[] = {
        {"empty", L"", 101, false, "The name can't be empty."},
        {"spaces", L"   ", 101, false, "The name can't be empty."},
        {"no type, no schema", L"EI", 0, false, "You must select the schema."},
        {"schema, no type", L"EI", 101, true, "You must select the type."},
        {"accepted", L" EI ", 101, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.desk.dialogs.calls.clear();
        TernCreateEIComponent dialog;
        if (c.type)
            CreateEIDesk::ChooseType(dialog, c.type);
        if (c.dropType)
            CreateEIDesk::Combo(dialog, "type combo").SetSelectedId(0, juce::dontSendNotification);
        CreateEIDesk::Editor(dialog).setText(c.text, true);
        terntest::FindChild<juce::ToggleButton>(dialog, "template check")->setToggleState(true, juce::dontSendNotification);
        env.desk.dialogs.OnDialog = [](OvJuceDialogComponent& d) {
            auto* ok = terntest::FindChild<juce::TextButton>(d, "ok button");
            ASSERT_NE(ok, nullptr);
            dynamic_cast<juce::Button::Listener&>(d).buttonClicked(ok);
        };
        env.desk.dialogs.answers = {7}; // what a run the dialog does not end gives
        const int32_t result = RunModalDialog(dialog, L"Create EI", false);
        if (c.message) {
            EXPECT_EQ(result, 7);
            ASSERT_EQ(env.desk.dialogs.calls.size(), 2u);
            EXPECT_EQ(env.desk.dialogs.calls[1].function, "ShowMessage");
            EXPECT_EQ(env.desk.dialogs.calls[1].icon, 2);
            EXPECT_EQ(env.desk.dialogs.calls[1].title, juce::String("Create EI"));
            EXPECT_EQ(env.desk.dialogs.calls[1].message, juce::String(c.message));
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(env.desk.dialogs.calls.size(), 1u);
            EXPECT_EQ(dialog.GetName(), L" EI ");
            EXPECT_EQ(dialog.GetTypeId(), 101);
            EXPECT_EQ(dialog.GetSchemaId(), 1);
            EXPECT_TRUE(dialog.IsTemplate());
        }
    }

    TernCreateEIComponent dialog;
    env.desk.dialogs.OnDialog = [](OvJuceDialogComponent& d) {
        dynamic_cast<juce::Button::Listener&>(d).buttonClicked(
            terntest::FindChild<juce::TextButton>(d, "cancel button"));
    };
    env.desk.dialogs.answers = {7};
    EXPECT_EQ(RunModalDialog(dialog, L"Create EI", false), 0);
}

// The boxes leave Return to the dialog and step with the arrows as any combo box; Return
// reaching the dialog is OK (checked), Escape is Cancel.
TEST(CreateEIDialog, ReturnIsOkAndEscapeCancelThroughTheBoxes)
{
    CreateEIDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    TernCreateEIComponent dialog;
    TernComboBox& types = CreateEIDesk::Combo(dialog, "type combo");
    EXPECT_FALSE(types.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_FALSE(types.IsPopupActive());
    EXPECT_TRUE(types.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(types.GetSelectedId(), 101);

    CreateEIDesk::Editor(dialog).setText("", true);
    const struct {
        int key;
        int32_t result;
        size_t messages;
    } keys[] = {{juce::KeyPress::returnKey, 7, 1}, {juce::KeyPress::escapeKey, 0, 0}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        env.desk.dialogs.calls.clear();
        env.desk.dialogs.OnDialog = [&](OvJuceDialogComponent& d) { EXPECT_TRUE(d.keyPressed(juce::KeyPress(k.key))); };
        env.desk.dialogs.answers = {7};
        EXPECT_EQ(RunModalDialog(dialog, L"Create EI", false), k.result);
        EXPECT_EQ(env.desk.Messages().size(), k.messages);
    }
}

} // namespace createeidialogtest
