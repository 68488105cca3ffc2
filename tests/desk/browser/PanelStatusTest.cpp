// Panel state on the server: the status key rule, the disabled switch, a panel never
// saved, and two panels of one key, against the demo store (95 and 96, type 39).
#include "BrowserTestSupport.h"
#include "DemoDeskSession.h"
#include "DeskSession.h"
#include "OvItemsList.h"
#include "TernComponentStatus.h"
#include "TernDisplayStatusManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace panelstatustest {

using browsertest::Pump;

// A panel whose layout is one text.
struct Panel : juce::Component, TernComponentStatus {
    // juce::Component is the first base and so is fully built before TernComponentStatus receives
    // the pointer. The name set here becomes the panel's own part of the status key.
    explicit Panel(const juce::String& name = {}) : TernComponentStatus(this) { setName(name); }
    std::wstring SaveStatus() override
    {
        juce::XmlElement element("PANEL");
        element.setAttribute("layout", juce::String(layout.c_str()));
        return ToStatusText(element);
    }
    // Each text is recorded before it is parsed, which lets a test tell a restore with an empty
    // text from no restore at all. A text that does not parse as PANEL leaves the layout as it
    // was.
    void RestoreStatus(const std::wstring& text) override
    {
        restored.push_back(text);
        if (auto element = ParseStatusText(text, "PANEL"))
            layout = element->getStringAttribute("layout").toWideCharPointer();
    }
    std::wstring layout = L"initial";
    std::vector<std::wstring> restored;
};

TEST(PanelStatus, KeyIsTheNamesOfTheNamedAncestors)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // In the cases below, the plain unnamed component between A and B adds nothing to the key,
    // giving "A/B" and not "A//B". The panel's own name is always added, even when empty, so the
    // unnamed panel in P gets "P/".
    Panel p("P"), a("A"), g("G"), b("B"), unnamed, inP, lone("L");
    juce::Component between;
    p.addAndMakeVisible(g);
    a.addAndMakeVisible(between);
    between.addAndMakeVisible(b);
    p.addAndMakeVisible(inP);
    const struct {
        const char* what;
        const Panel& panel;
        std::wstring key;
    } cases[] = {
        {"G in P", g, L"P/G"},
        {"B under an unnamed parent under A", b, L"A/B"},
        {"an unnamed component in P", inP, L"P/"},
        {"no parent", lone, L"L"},
        {"unnamed without parent", unnamed, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.panel.GetStatusKey(), c.key) << c.what;
    // The walk may start elsewhere: at a status parent that is not the JUCE parent.
    EXPECT_EQ(TernComponentStatus::BuildStatusKey(b, &g), L"P/G/B");
    // A null start means no ancestors, so the key is "B" although the panel does sit under A.
    EXPECT_EQ(TernComponentStatus::BuildStatusKey(b, nullptr), L"B");
}

TEST(PanelStatus, StateTextIsOneLineWithoutDeclaration)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Panel panel("P");
    // Long enough that an XML writer wrapping its lines would break it, and ending in a character
    // outside ASCII.
    panel.layout = std::wstring(200, L'x') + L" \u00e9";
    const std::wstring text = panel.SaveStatus();
    EXPECT_EQ(text.find(L'\n'), std::wstring::npos);
    EXPECT_EQ(text.find(L"<?xml"), std::wstring::npos);
    EXPECT_EQ(text.rfind(L"<PANEL ", 0), 0u);
    // A wrong root tag, a text that is not XML and an empty text all come back as null, so callers
    // need one check for the three.
    EXPECT_FALSE(TernComponentStatus::ParseStatusText(text, "OTHER"));
    EXPECT_FALSE(TernComponentStatus::ParseStatusText(L"layout=1", "PANEL"));
    EXPECT_FALSE(TernComponentStatus::ParseStatusText(L"", "PANEL"));

    // States come from the server: one nested deeper than 256 levels is refused before
    // JUCE's recursive parser sees it; 256 levels still parse.
    auto nested = [](int depth) {
        // nested(2) gives "<PANEL><PANEL></PANEL></PANEL>", so depth counts the root element too.
        std::wstring text;
        for (int i = 0; i < depth; ++i)
            text += L"<PANEL>";
        for (int i = 0; i < depth; ++i)
            text += L"</PANEL>";
        return text;
    };
    EXPECT_FALSE(TernComponentStatus::ParseStatusText(nested(30000), "PANEL"));
    EXPECT_FALSE(TernComponentStatus::ParseStatusText(nested(257), "PANEL"));
    EXPECT_TRUE(TernComponentStatus::ParseStatusText(nested(256), "PANEL"));
}

// The manager is one object for the whole process, so its disabled switch would carry over into
// the next test. It is reset on both ends, and the destructor does so even when a failed ASSERT
// leaves the test early.
struct StatusDesk {
    StatusDesk() { TernDisplayStatusManager::GetInstance().SetDisabled(false); }
    ~StatusDesk() { TernDisplayStatusManager::GetInstance().SetDisabled(false); }
    terntest::DemoDeskSession demo;
    TernDisplayStatusManager& manager = TernDisplayStatusManager::GetInstance();
};

TEST(PanelStatus, DisabledManagerSendsNothingAndLeavesThePanel)
{
    StatusDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    Panel panel("DisabledPanel");
    env.manager.SetDisabled(true);
    env.manager.SaveStatus(panel);
    env.manager.LoadStatus(panel);
    EXPECT_TRUE(terntest::DeskCommandsReceived().empty());
    // A disabled manager does not call RestoreStatus at all, whereas a panel without a stored
    // state is called once with an empty text.
    EXPECT_TRUE(panel.restored.empty());
    EXPECT_EQ(panel.layout, L"initial");
}

TEST(PanelStatus, NeverSavedPanelGetsAnEmptyTextAndKeepsItsLayout)
{
    StatusDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    juce::Component parent;
    // The random parent name makes the key new to the store, so a state saved by another test or
    // an earlier run cannot be found under it.
    parent.setName("NeverSaved" + juce::String(juce::Random::getSystemRandom().nextInt64()));
    Panel panel("G");
    parent.addAndMakeVisible(panel);
    env.manager.LoadStatus(panel);
    EXPECT_EQ(terntest::DeskCommandsReceived(), std::vector<int>{95});
    EXPECT_EQ(panel.restored, std::vector<std::wstring>{L""});
    EXPECT_EQ(panel.layout, L"initial");
}

TEST(PanelStatus, TwoPanelsOfOneKeyShareTheStoredState)
{
    StatusDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    const juce::String parentName = "Shared" + juce::String(juce::Random::getSystemRandom().nextInt64());
    juce::Component firstParent, secondParent, between;
    firstParent.setName(parentName);
    secondParent.setName(parentName);
    // With N as the random number, first and second both have the key "SharedN/G", since the
    // unnamed component in between is skipped; other has "SharedN/H".
    Panel first("G"), second("G"), other("H");
    firstParent.addAndMakeVisible(first);
    secondParent.addAndMakeVisible(between);
    between.addAndMakeVisible(second);
    firstParent.addAndMakeVisible(other);
    first.layout = L"wide columns";
    env.manager.SaveStatus(first);
    env.manager.LoadStatus(second);
    env.manager.LoadStatus(other);
    // One save sends 96 and each load sends its own 95, so the second panel gets the layout from
    // the server and not from the first panel.
    EXPECT_EQ(terntest::DeskCommandsReceived(), (std::vector<int>{96, 95, 95}));
    EXPECT_EQ(second.layout, L"wide columns");
    EXPECT_EQ(other.restored, std::vector<std::wstring>{L""}); // another key
    EXPECT_EQ(other.layout, L"initial");
}

TEST(PanelStatus, ListChangingKindSavesItsStateAndLoadsTheNewKinds)
{
    StatusDesk env;
    ASSERT_TRUE(env.demo.loggedIn);
    browsertest::TestDisplay display;
    browsertest::ScopedDisplay eis(6, &display), documents(7, &display);
    juce::Component palette;
    palette.setName("Palette" + juce::String(juce::Random::getSystemRandom().nextInt64()));
    // The kind is part of the list's name and the name is part of the status key, so each kind
    // keeps a state of its own under the same palette.
    OvItemsList list(6, 0, 0);
    palette.addAndMakeVisible(list);
    list.SetStatusEnabled(true);
    TernItemRef item = browsertest::MakeItem(6, 531, L"a");
    // The item matters: a list with nothing in it does not save its state when the kind changes,
    // and the width set next would be lost.
    ASSERT_TRUE(list.AddItem(item.Get()));
    // 91 differs from the 60 the column has without a stored state, so the later checks can tell a
    // restored layout from the default.
    list.GetTable()->getHeader().setColumnWidth(2, 91);
    list.SetKind(7); // saves the EIs' layout, loads the documents' (none stored)
    EXPECT_EQ(list.getName(), "TernItemsList(7)(0)(0)");
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetTable()->getHeader().getColumnWidth(2), 60);
    list.SetKind(6); // nothing listed: nothing saved; the EIs' layout comes back
    Pump(30);
    EXPECT_EQ(list.GetTable()->getHeader().getColumnWidth(2), 91);
    // 96 and the first 95 belong to the change to kind 7, the last 95 to the change back. Enabling
    // the status sends nothing by itself.
    EXPECT_EQ(terntest::DeskCommandsReceived(), (std::vector<int>{96, 95, 95}));
}

TEST(PanelStatus, RegisteredSetIsARecordOnly)
{
    Panel panel("R");
    TernDisplayStatusManager& manager = TernDisplayStatusManager::GetInstance();
    manager.Register(&panel);
    // Registrations are not counted: after two of them a single Unregister removes the panel, and
    // a further one for an absent panel is accepted.
    manager.Register(&panel);
    EXPECT_TRUE(manager.IsRegistered(&panel));
    manager.Unregister(&panel);
    manager.Unregister(&panel);
    EXPECT_FALSE(manager.IsRegistered(&panel));
}

} // namespace panelstatustest
