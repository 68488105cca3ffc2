// The annotation and autotag palettes on a document with TernCore's layer holders: the
// annotation palette's modes, labels, edits and defaults; the autotag palette's item
// types, region values, defaults, offline state and minimum sizes; the calls that reach
// them from the document services, the closing signal and the layout action.
#include "DemoDeskSession.h"
#include "DeskSession.h"
#include "ITernLoginData.h"
#include "OvAnnotDefaultValues.h"
#include "OvColourSelectorDialog.h"
#include "TernAnnotPanel.h"
#include "TernAutotagDefaultValues.h"
#include "TernAutotagPalette.h"
#include "TernIDs.h"
#include "TernLoginData.h"
#include "annotations/IOvAnnotDataPersist.h"
#include "annotations/IOvAnnotDoc.h"
#include "annotations/ITernAutotagDoc.h"
#include "annotations/ITernSpreadAutotagData.h"
#include "annotations/OvAnnotBezier.h"
#include "annotations/OvAnnotLayer.h"
#include "annotations/OvAnnotTextShape.h"
#include "annotations/TernAutotagLayer.h"
#include "annotations/TernAutotagRegionShape.h"

#include "app/LayoutSelection.h"
#include "core/DatabaseTransaction.h"
#include "core/InterfacePtr.h"
#include "document/IOvLxPreferences.h"
#include "model/LayoutCmds.h"
#include "ui/LayoutAction.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <stdexcept>

namespace overlaypalettestest {

// Looks at direct children only and compares the component name, which need not be the text on the
// button. It returns a reference, so a missing button has to end in an exception.
juce::Button& ButtonNamed(juce::Component& owner, const juce::String& name)
{
    for (juce::Component* c : owner.getChildren())
        if (auto* b = dynamic_cast<juce::Button*>(c); b && c->getName() == name) return *b;
    throw std::runtime_error("no button " + name.toStdString());
}

// The colour dialog's answer: Ok with `colour` picked, or Cancel.
std::function<void(OvJuceDialogComponent&)> PickColour(bool ok, juce::Colour colour = {})
{
    // Captured by value, because the function is stored in the session and runs later, when the
    // arguments of PickColour are gone.
    return [ok, colour](OvJuceDialogComponent& content) {
        // A cast to a reference throws when some other dialog was opened, so a test cannot go on
        // with the wrong one.
        auto& dialog = dynamic_cast<OvColourSelectorDialog&>(content);
        // The colour is set even when the answer is Cancel. That lets a test show that a picked
        // colour is dropped, not merely that none was picked.
        for (juce::Component* c : dialog.getChildren())
            if (auto* selector = dynamic_cast<juce::ColourSelector*>(c)) selector->setCurrentColour(colour);
        dialog.buttonClicked(&ButtonNamed(dialog, ok ? "Ok" : "Cancel"));
    };
}

// Works on one spread of a saved document and starts online. The tests drive the palettes by
// calling their listener methods directly, so no message loop has to run, and then look at the
// shapes, the controls or the session preferences.
class OverlayPalettesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        document = desk.NewSavedDocument(desk.home.Path() / "Docs" / "Palettes.indd", 1);
        ASSERT_TRUE(document.IsValid());
        db = document.GetUIDRef().db;
        spread = host::GetDocument(db)->Spreads()[0];
        SetOffline(false);
    }
    // Changes the login data in the session's workspace and tells no palette, so a test that
    // switches with a palette open must ask it to update. A failed ASSERT here leaves this helper
    // but not the calling test.
    void SetOffline(bool offline)
    {
        host::InterfacePtr<ITernLoginData> login(desk.session.GetWorkspace());
        ASSERT_TRUE(login);
        login->SetOffline(offline);
    }
    OvAnnotLayer* AnnotLayer() const
    {
        host::InterfacePtr<IOvAnnotDataPersist> data(host::UIDRef(db, spread));
        return data ? data->GetLayer() : nullptr;
    }
    TernAutotagLayer* AutotagLayer() const
    {
        host::InterfacePtr<ITernSpreadAutotagData> data(host::UIDRef(db, spread));
        return data ? data->GetLayer() : nullptr;
    }
    // A template so that callers get back the concrete type they passed in. Owner and spread are
    // set before the shape joins the layer, all within one transaction.
    template <class Shape>
    Shape* Add(Shape* shape, uint32_t owner)
    {
        host::DatabaseTransaction txn(db);
        shape->SetOwner(owner, L"ana", L"");
        shape->SetSpreadUID(spread);
        AnnotLayer()->AddShape(shape);
        return shape;
    }
    OvAnnotTextShape* AddNote(bool own = true)
    {
        // The user's number plus one is certain to differ from the current user, which makes the
        // note someone else's and the panel read-only for it.
        auto* note = Add(new OvAnnotTextShape(10, 10, 80, 40), own ? User() : User() + 1);
        note->SetText(L"first");
        note->Touch();
        return note;
    }
    OvAnnotBezier* AddSketch() { return Add(new OvAnnotBezier(100, 100), User()); }
    // The arguments are the values in which regions can differ in the palette. Green, blue and
    // alpha are fixed, so `red` alone decides whether two colours are equal.
    TernAutotagRegionShape* AddRegion(uint32_t cells, int32_t order, double red)
    {
        auto* region = new TernAutotagRegionShape(10, 10, 50, 40);
        region->SetSpreadId(spread);
        region->SetCellCount(cells);
        region->SetOrder(order);
        region->SetColour(red, 1, 0, 0.5);
        // No save is made here; the test of cells below one reads the stored block after the
        // palette's own edit.
        AutotagLayer()->AddShape(region);
        return region;
    }
    // All boxes share one rectangle. The tests care about types and grouping, not about position.
    LxPageItem Box()
    {
        host::UID uid = host::kInvalidUID;
        EXPECT_EQ(host::LayoutCmds::NewPageItem(host::UIDRef(db, spread), host::kSplineItemBoss, {40, 40, 120, 90},
                                                host::ItemShape::kRectangle, &uid),
                  host::kSuccess);
        return LxPageItem(host::UIDRef(db, uid));
    }
    // Returns the new group as an item. The items inside keep their own UIDs, so a test can still
    // read them after grouping.
    LxPageItem Group(std::initializer_list<LxPageItem> items)
    {
        host::UIDList list(db);
        for (const LxPageItem& item : items) list.push_back(item.GetUIDRef().GetUID());
        host::UID group = host::kInvalidUID;
        EXPECT_EQ(host::LayoutCmds::GroupItems(list, &group), host::kSuccess);
        return LxPageItem(host::UIDRef(db, group));
    }
    static uint32_t User() { return static_cast<uint32_t>(TernLoginData::Instance().GetUserId()); }

    // Declared first and so destroyed last: JUCE stays initialised until the session and document
    // are gone. Panels are locals of the tests and go earlier still.
    juce::ScopedJuceInitialiser_GUI juce;
    terntest::DeskSession desk;
    LxDocument document;
    host::Database* db = nullptr;
    host::UID spread;
};

// Which controls each mode enables, and which modes empty the editor.
TEST_F(OverlayPalettesTest, AnnotationModesEnableTheirControls)
{
    OvAnnotDefaultValues defaults(std::make_unique<OvAnnotDefaultValuesHostImpl>());
    // An unusual width that the test reads back from the slider once nothing is selected.
    defaults.SetLineWidth(3, false);
    TernAnnotPanel panel(&defaults);
    panel.setSize(390, 250);
    OvAnnotMainComp& c = panel.GetContent();
    OvAnnotTextShape* note = AddNote();
    OvAnnotTextShape* foreign = AddNote(false);
    OvAnnotBezier* sketch = AddSketch();
    // One row holds a selection, the mode it leads to and the expected state of the controls.
    // `size` is the text size, `colours` covers both background and text, and `emptied` tells
    // whether the editor ends up blank.
    struct Case {
        std::vector<OvAnnotShape*> shapes;
        int mode;
        bool editable, width, size, line, colours, defaults, emptied;
    };
    // A sketch has no text, so it loses the editor, text size and two of the colours but keeps
    // line width and line colour. A mixed selection and another user's note allow no edits through
    // these controls.
    const Case cases[] = {
        {{}, 0, false, true, true, true, true, true, true},
        {{note}, 1, true, true, true, true, true, false, false},
        {{sketch}, 2, false, true, false, true, false, false, true},
        {{note, sketch}, 3, false, false, false, false, false, false, false},
        {{foreign}, 4, false, false, false, false, false, false, false},
    };
    for (const Case& k : cases) {
        // Puts text in the editor before each selection, so an empty editor afterwards was really
        // cleared. `false` sends no change message, so the shapes selected in the previous round
        // are not edited.
        c.GetEditor().setText("typed before", false);
        panel.SetSelection(k.shapes, false);
        SCOPED_TRACE(k.mode);
        EXPECT_EQ(c.GetMode(), k.mode);
        EXPECT_EQ(!c.GetEditor().isReadOnly(), k.editable);
        EXPECT_EQ(c.GetLineWidthSlider().isEnabled(), k.width);
        EXPECT_EQ(c.GetTextSizeSlider().isEnabled(), k.size);
        EXPECT_EQ(c.GetLineColourButton().isEnabled(), k.line);
        EXPECT_EQ(c.GetBackgroundColourButton().isEnabled(), k.colours);
        EXPECT_EQ(c.GetTextColourButton().isEnabled(), k.colours);
        EXPECT_EQ(c.IsEditingDefaults(), k.defaults);
        EXPECT_EQ(c.GetEditor().getText().isEmpty(), k.emptied);
    }
    // Nothing selected shows the defaults and bare captions.
    panel.SetSelection({}, false);
    // The slider shows the 3 set in the defaults, not a value left over from the shapes selected
    // before.
    EXPECT_EQ(c.GetLineWidthSlider().getValue(), 3);
    EXPECT_EQ(c.GetCreatorLabel().getText(), "Created by:");
    EXPECT_EQ(c.GetCreatedLabel().getText(), "Creation:");
    EXPECT_EQ(c.GetModifiedLabel().getText(), "Modification:");
    // Another user's note still shows who made it and its text.
    panel.SetSelection({foreign}, false);
    EXPECT_EQ(c.GetCreatorLabel().getText(), "Created by: ana");
    EXPECT_EQ(c.GetEditor().getText(), "first");
}

TEST_F(OverlayPalettesTest, TypingUpdatesTheNoteItsTimeAndTheLabel)
{
    TernAnnotPanel panel;
    panel.setSize(390, 250);
    OvAnnotTextShape* note = AddNote();
    panel.SetSelection({note}, true);
    const std::string created = panel.GetContent().GetCreatedLabel().getText().toStdString();
    EXPECT_EQ(created, "Creation: " + OvAnnotMainComp::FormatTime(note->GetCreated()));
    // Adding the note may already have marked the database as changed. Clearing the mark here ties
    // the last check to the typing alone.
    db->SetModified(false);
    juce::TextEditor& editor = panel.GetContent().GetEditor();
    editor.setText("new text", false);
    // The text was set without a notification, so the listener is called by hand. This keeps the
    // edit synchronous, and the note can be checked on the next line.
    panel.GetContent().textEditorTextChanged(editor);
    EXPECT_EQ(note->GetText(), L"new text");
    EXPECT_GT(note->GetModified(), 0);
    // The label must follow the note's new time at once, without the note being selected again.
    EXPECT_EQ(panel.GetContent().GetModifiedLabel().getText().toStdString(),
              "Modification: " + OvAnnotMainComp::FormatTime(note->GetModified()));
    EXPECT_TRUE(db->IsModified());
}

// Colour dialogs: Cancel (as Escape or closing) changes nothing, Ok changes the swatch and
// the shapes (text colours of notes only); a width edit reaches every shape.
TEST_F(OverlayPalettesTest, AnnotationEditsReachTheShapes)
{
    TernAnnotPanel panel;
    panel.setSize(390, 250);
    OvAnnotMainComp& c = panel.GetContent();
    OvAnnotTextShape* note = AddNote();
    OvAnnotBezier* sketch = AddSketch();
    panel.SetSelection({note}, false);
    // Taken from the swatch, then compared with both the swatch and the note, so Cancel is checked
    // on the control and on the data.
    const juce::Colour before = c.GetLineColour();
    desk.dialogs.OnDialog = PickColour(false, juce::Colour(0xFF336699));
    c.buttonClicked(&c.GetLineColourButton());
    EXPECT_EQ(c.GetLineColour(), before);
    // ToWord packs the shape's four fractions into one ARGB word, the form in which JUCE gives its
    // colours.
    EXPECT_EQ(OvAnnotDefaultValues::ToWord(note->GetLineColour()), before.getARGB());
    // Proves that the dialog did open. If the button did nothing, the unchanged colours above
    // would pass as well.
    EXPECT_EQ(desk.dialogs.calls.back().dialogTitle, L"Select color");

    desk.dialogs.OnDialog = PickColour(true, juce::Colour(0xFF336699));
    c.buttonClicked(&c.GetLineColourButton());
    EXPECT_EQ(c.GetLineColour().getARGB(), 0xFF336699u);
    EXPECT_EQ(OvAnnotDefaultValues::ToWord(note->GetLineColour()), 0xFF336699u);

    panel.SetSelection({note, sketch}, false);
    // Remembered because a sketch has no text colour; the change below must skip it and not end up
    // in its line colour.
    const OvAnnotColour sketchLine = sketch->GetLineColour();
    panel.TextColourChanged(juce::Colour(0xFF00FF00));
    // The word 0xFF00FF00 is alpha, red, green, blue, while the shape holds red, green, blue,
    // alpha as fractions: full green and full alpha give {0, 1, 0, 1}.
    EXPECT_EQ(note->GetTextColour(), (OvAnnotColour{0, 1, 0, 1}));
    EXPECT_EQ(sketch->GetLineColour(), sketchLine);
    panel.LineWidthChanged(4);
    EXPECT_EQ(note->GetLineWidth(), 4);
    EXPECT_EQ(sketch->GetLineWidth(), 4);
    // Text is taken for a single note only. With two shapes selected the call must leave the
    // note's text as it was.
    panel.TextChanged(L"ignored with two shapes");
    EXPECT_EQ(note->GetText(), L"first");
}

TEST_F(OverlayPalettesTest, DefaultsEditedInModeZeroAreSaved)
{
    OvAnnotDefaultValues defaults(std::make_unique<OvAnnotDefaultValuesHostImpl>());
    TernAnnotPanel panel(&defaults);
    OvAnnotMainComp& c = panel.GetContent();
    panel.SetSelection({}, false);
    // The synchronous notification runs the listener inside this call, so the preference is
    // written before it is read below.
    c.GetLineWidthSlider().setValue(7, juce::sendNotificationSync);
    desk.dialogs.OnDialog = PickColour(true, juce::Colour(0xFF00FF00));
    c.buttonClicked(&c.GetBackgroundColourButton());
    // Reads the session preferences and not `defaults`, which shows that the edits were stored and
    // not just held by the palette.
    const auto prefs = QuerySessionPreferences();
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetAnnotLineWidth(), 7);
    // No colour part can be -1, so a value that was not filled in would show up in the comparison.
    double r = -1, g = -1, b = -1, a = -1;
    prefs->GetAnnotBackgroundColor(r, g, b, a);
    EXPECT_EQ((OvAnnotColour{r, g, b, a}), (OvAnnotColour{0, 1, 0, 1}));

    // With a note shown the same edits go to the note, not the defaults.
    OvAnnotTextShape* note = AddNote();
    panel.SetSelection({note}, false);
    c.GetLineWidthSlider().setValue(2, juce::sendNotificationSync);
    EXPECT_EQ(note->GetLineWidth(), 2);
    // The slider now stands at 2 for the note, while the stored default keeps the 7 from before.
    EXPECT_EQ(prefs->GetAnnotLineWidth(), 7);
}

// The panel is reachable while open; deleting the selection or closing the document
// empties it.
TEST_F(OverlayPalettesTest, DeletionAndClosingEmptyTheAnnotationPanel)
{
    EXPECT_EQ(TernAnnotPanel::GetInstance(), nullptr);
    // Held by pointer so that the test can destroy the panel itself and see GetInstance go back to
    // null.
    auto panel = std::make_unique<TernAnnotPanel>();
    EXPECT_EQ(TernAnnotPanel::GetInstance(), panel.get());
    OvAnnotTextShape* note = AddNote();
    // The layer and the panel keep separate selections. DeleteSelected works on the layer's, so
    // the note has to be selected in both.
    AnnotLayer()->Select(note);
    panel->SetSelection({note}, false);
    {
        host::DatabaseTransaction txn(db);
        host::InterfacePtr<IOvAnnotDoc>(document.GetUIDRef())->DeleteSelected();
    }
    // The deleted note must be gone from the panel as well, or the next edit would reach a shape
    // that no longer exists.
    EXPECT_TRUE(panel->GetSelection().empty());
    EXPECT_EQ(panel->GetContent().GetMode(), OvAnnotMainComp::kDefaults);

    OvAnnotTextShape* other = AddNote();
    panel->SetSelection({other}, false);
    // Registration comes before the signal, which would otherwise not find the responder that
    // tells the panel.
    desk.session.RegisterServices(host::PluginID(tern::kTernDeskPrefix)); // the document responder
    desk.session.Signal(host::ServiceID(3609), document.GetUIDRef());
    EXPECT_TRUE(panel->GetSelection().empty());
    panel.reset();
    EXPECT_EQ(TernAnnotPanel::GetInstance(), nullptr);
}

TEST_F(OverlayPalettesTest, PalettesRefuseSizesBelowTheirMinimum)
{
    TernAnnotPanel annot;
    TernAutotagDefaultValues defaults;
    TernAutotagPalette autotag(&defaults);
    // Holds the panel by reference to the common base class, so both kinds fit in one table and
    // none is copied.
    struct Case {
        const JuceIDPanel& panel;
        juce::Point<int> asked, took;
    };
    // Width and height are raised separately: 389 by 600 becomes 390 by 600, leaving the height
    // alone. The rows one below each minimum test the limit itself, and sizes above both minimums
    // come back as asked.
    const Case cases[] = {
        {annot, {100, 100}, {390, 250}},  {annot, {389, 600}, {390, 600}},  {annot, {500, 249}, {500, 250}},
        {annot, {400, 300}, {400, 300}},  {autotag, {100, 100}, {250, 225}}, {autotag, {249, 300}, {250, 300}},
        {autotag, {300, 224}, {300, 225}}, {autotag, {260, 226}, {260, 226}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.panel.ConstrainDimensions(k.asked), k.took) << k.asked.toString();
}

// Items typed 3 and 5 show "(multiple)"; a type chosen then reaches every item, inside
// nested groups too.
TEST_F(OverlayPalettesTest, ItemTypesShowAndReachNestedGroups)
{
    TernAutotagDefaultValues defaults;
    TernAutotagPalette palette(&defaults);
    palette.PostInit(); // enabled, as after start-up
    TernAutotagMainComp& c = palette.GetContent();
    // Item ids are the type plus one, because a JUCE combo box uses id 0 for "nothing selected".
    // Type 2 therefore has id 3. The items are added by hand as this test has no server.
    for (int id = 1; id <= 6; ++id) c.GetTypeCombo().addItem("type " + juce::String(id - 1), id);
    LxPageItem a = Box(), b = Box(), d = Box(), loose = Box();
    a.SetAutotagId(3);
    loose.SetAutotagId(5);
    // The nesting is outer (inner (a, b), d), with `loose` outside. Item `a`, two levels down,
    // holds one of the types that differ.
    const LxPageItem inner = Group({a, b});
    const LxPageItem outer = Group({inner, d});
    EXPECT_FALSE(c.GetTypeCombo().isEnabled());

    host::UIDList list(db);
    // Just the outer group and the loose item are selected; the palette has to find the items
    // inside by itself.
    for (const LxPageItem& item : {outer, loose}) list.push_back(item.GetUIDRef().GetUID());
    ASSERT_TRUE(host::LayoutSelection::Get()->Select(list));
    palette.SelectionChanged(host::LayoutSelection::Get());
    EXPECT_TRUE(c.GetTypeCombo().isEnabled());
    EXPECT_EQ(c.GetTypeCombo().getText(), "(multiple)");

    c.GetTypeCombo().setSelectedId(3, juce::dontSendNotification);
    c.comboBoxChanged(&c.GetTypeCombo());
    // Id 3 stands for type 2. The groups get the type too, not only the boxes in them.
    for (const LxPageItem& item : {a, b, d, inner, outer, loose}) EXPECT_EQ(item.GetAutotagId(), 2);

    palette.SelectionChanged(host::LayoutSelection::Get());
    // With one type everywhere the combo can show it again in place of "(multiple)".
    EXPECT_EQ(c.GetTypeCombo().getSelectedId(), 3);
    host::LayoutSelection::Get()->Deselect();
    palette.SelectionChanged(host::LayoutSelection::Get());
    EXPECT_EQ(c.GetTypeCombo().getSelectedId(), 0);
    EXPECT_FALSE(c.GetTypeCombo().isEnabled());
}

// Differing regions: no toggle, 0 cells on grey, a transparent swatch, no order; typing 0
// cells stores 1 in every region and its spread's block.
TEST_F(OverlayPalettesTest, RegionValuesThatDifferAndCellsBelowOne)
{
    TernAutotagDefaultValues defaults;
    TernAutotagPalette palette(&defaults);
    palette.PostInit();
    TernAutotagMainComp& c = palette.GetContent();
    // The two regions differ in cells, order and colour, and the second is then made vertical, so
    // every control of the palette meets unequal values.
    TernAutotagRegionShape* first = AddRegion(2, 1, 0);
    TernAutotagRegionShape* second = AddRegion(3, 2, 1);
    second->SetVertical(true);
    AutotagLayer()->Select(first);
    AutotagLayer()->Select(second);
    palette.RegionSelectionChanged(AutotagLayer());
    EXPECT_FALSE(c.IsEditingDefaults());
    EXPECT_FALSE(c.GetHorizontal().getToggleState());
    EXPECT_FALSE(c.GetVertical().getToggleState());
    // 0 stands for "the values differ". No region holds it, since a typed 0 is raised to 1 below.
    EXPECT_EQ(c.GetCells().getValue(), 0);
    EXPECT_EQ(c.GetCells().findColour(juce::Slider::textBoxBackgroundColourId).getARGB(), 0xFFD3D3D3u);
    EXPECT_EQ(c.GetCells().findColour(juce::Slider::textBoxTextColourId).getARGB(), 0xFF555555u);
    EXPECT_EQ(c.GetSwatch().findColour(juce::Label::backgroundColourId).getARGB(), 0u);
    EXPECT_FALSE(c.GetOrder().isEnabled());

    // The slider already stands at 0, and JUCE sends no notification for an unchanged value.
    // Calling the listener directly is what makes this count as typed.
    c.GetCells().setValue(0, juce::dontSendNotification); // the user types 0
    c.sliderValueChanged(&c.GetCells());
    EXPECT_EQ(c.GetCells().getValue(), 1);
    EXPECT_EQ(first->GetCellCount(), 1u);
    EXPECT_EQ(second->GetCellCount(), 1u);
    // Both regions now have 1 cell, so the values agree and the grey marking goes.
    EXPECT_EQ(c.GetCells().findColour(juce::Slider::textBoxBackgroundColourId).getARGB(), 0xFFFFFFFFu);
    // A second layer object, built from the spread, reads what was stored. The layer in use would
    // show the new counts even if nothing had been saved.
    TernAutotagLayer stored(host::UIDRef(db, spread));
    std::vector<TernAutotagShape*> regions;
    stored.GetShapes(regions);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(static_cast<TernAutotagRegionShape*>(regions[1])->GetCellCount(), 1u);

    // Equal values show; the colour dialog's Ok colours every region.
    second->SetVertical(false);
    second->SetOrder(1);
    // The regions were changed directly, behind the palette's back, so it must be told to read
    // them again.
    palette.RegionSelectionChanged(AutotagLayer());
    EXPECT_TRUE(c.GetHorizontal().getToggleState());
    EXPECT_EQ(c.GetCellsLabel().getText(), "Rows:");
    EXPECT_TRUE(c.GetOrder().isEnabled());
    EXPECT_EQ(c.GetOrder().getValue(), 1);
    desk.dialogs.OnDialog = PickColour(true, juce::Colour(0x80FF0000));
    c.buttonClicked(&c.GetColourButton());
    // The alpha byte 0x80 is 128, which becomes 128 / 255, about 0.502. Exact comparison works
    // because both sides come from the same division.
    EXPECT_EQ(first->GetColour(), (OvAnnotColour{1, 0, 0, 128 / 255.0}));
    EXPECT_EQ(second->GetColour(), first->GetColour());
    EXPECT_EQ(c.GetSwatch().findColour(juce::Label::backgroundColourId).getARGB(), 0x80FF0000u);

    // Deleting the selection, or the layout action on the spread, leaves the defaults.
    host::InterfacePtr<ITernAutotagDoc>(document.GetUIDRef())->DeleteSelected();
    EXPECT_TRUE(c.IsEditingDefaults());
    TernAutotagRegionShape* third = AddRegion(4, 1, 0);
    AutotagLayer()->Select(third);
    // Checked on the layer, not the palette: the action has to clear the selection of `third` in
    // the spread's layer.
    host::RunLayoutActions(host::UIDRef(db, spread));
    EXPECT_TRUE(AutotagLayer()->GetSelection().empty());
}

TEST_F(OverlayPalettesTest, RegionDefaultsAreShownAndSaved)
{
    const auto prefs = QuerySessionPreferences();
    ASSERT_TRUE(prefs);
    // The stored flag and the palette's toggle run in opposite senses: true is loaded as vertical,
    // and choosing Horizontal further down stores false. Keep both directions in step when
    // changing either.
    prefs->SetRegionHorizontal(true);
    prefs->SetRegionCellCount(3);
    prefs->SetRegionOrder(4);
    TernAutotagDefaultValues defaults;
    defaults.Load();
    EXPECT_TRUE(defaults.vertical);
    // The test sets no colour, so this is the preset: green at an alpha of 0.12. Packing both
    // sides with ToWord avoids a rounding difference.
    EXPECT_EQ(defaults.colour, OvAnnotDefaultValues::ToWord(OvAnnotColour{0, 1, 0, 0.12}));
    TernAutotagPalette palette(&defaults);
    TernAutotagMainComp& c = palette.GetContent();
    EXPECT_TRUE(c.IsEditingDefaults());
    EXPECT_TRUE(c.GetVertical().getToggleState());
    EXPECT_EQ(c.GetCells().getValue(), 3);
    EXPECT_EQ(c.GetOrder().getValue(), 4);
    EXPECT_EQ(c.GetCurrentColour(), defaults.colour);

    c.GetHorizontal().setToggleState(true, juce::dontSendNotification);
    // The toggle was set silently, so the click is passed on by hand. The listener reads the new
    // state from the button, hence this order.
    c.buttonClicked(&c.GetHorizontal());
    c.GetOrder().setValue(6, juce::sendNotificationSync);
    desk.dialogs.OnDialog = PickColour(false, juce::Colour(0xFF0000FF));
    c.buttonClicked(&c.GetColourButton());
    // Cancel must keep the loaded colour although blue was picked; the same blue is then accepted
    // with Ok.
    EXPECT_EQ(c.GetCurrentColour(), defaults.colour);
    desk.dialogs.OnDialog = PickColour(true, juce::Colour(0xFF0000FF));
    c.buttonClicked(&c.GetColourButton());
    EXPECT_FALSE(prefs->IsRegionHorizontal());
    EXPECT_EQ(c.GetCellsLabel().getText(), "Rows:");
    EXPECT_EQ(prefs->GetRegionOrder(), 6);
    double r = -1, g = -1, b = -1, a = -1;
    prefs->GetRegionColor(r, g, b, a);
    EXPECT_EQ((OvAnnotColour{r, g, b, a}), (OvAnnotColour{0, 0, 1, 1}));
}

TEST_F(OverlayPalettesTest, OfflineThePaletteStaysDisabledAndTheComboEmpty)
{
    // Set before the palette is built, so that construction and both PostInit calls already see
    // the offline state.
    SetOffline(true);
    TernAutotagDefaultValues defaults;
    TernAutotagPalette palette(&defaults);
    palette.PostInit();
    // The content has its own PostInit, which fills the combo from the server. Offline it must
    // leave the list empty.
    palette.GetContent().PostInit();
    EXPECT_FALSE(palette.isEnabled());
    EXPECT_EQ(palette.GetContent().GetTypeCombo().getNumItems(), 0);
    SetOffline(false);
    // Going online does not reach the palette by itself here; this call makes it look at the login
    // state again.
    palette.UpdateEnabledState();
    EXPECT_TRUE(palette.isEnabled());
}

TEST(AutotagPaletteOnline, TheComboHoldsNoneAndTheServersTypes)
{
    terntest::DemoDeskSession demo;
    // Without a login the combo would stay empty, and the checks below would fail for a reason
    // that has nothing to do with the palette.
    ASSERT_TRUE(demo.loggedIn);
    TernAutotagDefaultValues defaults;
    TernAutotagPalette palette(&defaults);
    palette.GetContent().PostInit();
    juce::ComboBox& combo = palette.GetContent().GetTypeCombo();
    // A fatal check, since the loop reads exactly four entries by index.
    ASSERT_EQ(combo.getNumItems(), 4);
    // "none" comes first with id 1, so it stands for type 0 and the server's types follow from id
    // 2, by the same plus-one rule as above.
    const std::pair<int, const char*> items[] = {{1, "none"}, {2, "Title"}, {3, "Text"}, {4, "Picture"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(combo.getItemId(i), items[i].first);
        EXPECT_EQ(combo.getItemText(i), items[i].second);
    }
}

} // namespace overlaypalettestest
