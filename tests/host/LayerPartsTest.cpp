/*
 * Checks that each document layer is represented on a spread by two spread layers, called parts,
 * and that items keep their part when they move. The fixture makes a document with layers A and B
 * and one item placed without choosing a layer. Tests move items with layout commands and then ask
 * for the spread layer an item sits on, which gives both its part and its document layer. The same
 * questions are asked again after undo, after refused moves, and after saving and reopening.
 */
#include "app/Session.h"
#include "model/LayoutCmds.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace layerpartstest {

using namespace host;

class LayerPartsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<terntest::TempHome>();
        session = std::make_unique<Session>();
        db = session->NewDocument().db;
        doc = GetDocument(db);
        ASSERT_EQ(LayoutCmds::NewLayer(db, L"B", &layerB), kSuccess);
        // Read after B was added, so the tests depend on a new layer not going to the front of the
        // list; otherwise both names would mean the same layer.
        layerA = doc->Layers().front();
        // `doc` and `spread` are pointers into the current database and must not be used once it
        // is closed.
        spread = db->Get<Spread>(doc->Spreads().front());
        ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(db, spread->GetUID()), kSplineItemBoss, PMRect{10, 10, 50, 50},
                                          ItemShape::kRectangle, &item),
                  kSuccess);
    }
    void TearDown() override
    {
        session.reset();
        home.reset();
    }
    // False is the first part and true the second. The item must sit on a spread layer, because
    // the lookup is used without a null check.
    bool PartOf(UID uid) const { return db->Get<SpreadLayer>(Geometry::SpreadLayerOf(db, uid))->GetPart(); }
    UID LayerOf(UID uid) const { return db->Get<SpreadLayer>(Geometry::SpreadLayerOf(db, uid))->DocumentLayerUID(); }

    std::unique_ptr<terntest::TempHome> home;
    std::unique_ptr<Session> session;
    Database* db = nullptr;
    Document* doc = nullptr;
    Spread* spread = nullptr;
    UID layerA = kInvalidUID, layerB = kInvalidUID, item = kInvalidUID;
};

TEST_F(LayerPartsTest, EveryDocumentLayerHasTwoPartsOnEverySpread)
{
    UID newSpread = kInvalidUID;
    // This spread is made after layer B, while the first one existed before it. The loops thus
    // cover layers added to existing spreads and spreads added to existing layers.
    ASSERT_EQ(LayoutCmds::NewSpread(db, -1, 1, false, &newSpread), kSuccess);
    for (UID s : {spread->GetUID(), newSpread})
        for (UID layer : {layerA, layerB}) {
            auto* sp = db->Get<Spread>(s);
            UID first = sp->LayerFor(layer, false), second = sp->LayerFor(layer, true);
            ASSERT_NE(first, kInvalidUID);
            ASSERT_NE(second, kInvalidUID);
            EXPECT_NE(first, second);
            EXPECT_FALSE(db->Get<SpreadLayer>(first)->GetPart());
            EXPECT_TRUE(db->Get<SpreadLayer>(second)->GetPart());
            EXPECT_EQ(db->Get<SpreadLayer>(second)->DocumentLayerUID(), layer);
        }
    // New items go to the first part of the first layer.
    EXPECT_EQ(Geometry::SpreadLayerOf(db, item), spread->LayerFor(layerA, false));
}

TEST_F(LayerPartsTest, MovingToALayerKeepsThePartAndMovingToASpreadLayerAppends)
{
    UID other = kInvalidUID;
    ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(db, spread->GetUID()), kSplineItemBoss, PMRect{60, 60, 80, 80},
                                      ItemShape::kRectangle, &other),
              kSuccess);
    // Into the second part of A, at the end (after `other`, which stays in the first part).
    UID secondA = spread->LayerFor(layerA, true);
    // The position -1 means the end of the target's children.
    ASSERT_EQ(LayoutCmds::MoveToSpreadLayer(UIDRef(db, item), secondA, -1), kSuccess);
    EXPECT_TRUE(PartOf(item));
    EXPECT_EQ(db->Get<SpreadLayer>(secondA)->Children(), std::vector<UID>{item});

    UIDList both(db);
    both.push_back(item);
    both.push_back(other);
    // The list mixes parts on purpose: `item` is in the second part of A and `other` in the first.
    // One command must send them to different spread layers of B.
    ASSERT_EQ(LayoutCmds::MoveToLayer(both, layerB), kSuccess);
    EXPECT_EQ(LayerOf(item), layerB);
    EXPECT_TRUE(PartOf(item));
    EXPECT_EQ(LayerOf(other), layerB);
    EXPECT_FALSE(PartOf(other));

    // One undo step each; undoing the layer move gives both their old spread layers back.
    ASSERT_EQ(db->Undo(), kSuccess);
    EXPECT_EQ(Geometry::SpreadLayerOf(db, item), secondA);
    EXPECT_EQ(Geometry::SpreadLayerOf(db, other), spread->LayerFor(layerA, false));

    // A layer of no document, or a spread layer of another spread, is refused.
    EXPECT_NE(LayoutCmds::MoveToLayer(UIDList(UIDRef(db, item)), spread->GetUID()), kSuccess);
    UID newSpread = kInvalidUID;
    ASSERT_EQ(LayoutCmds::NewSpread(db, -1, 1, false, &newSpread), kSuccess);
    EXPECT_NE(LayoutCmds::MoveToSpreadLayer(UIDRef(db, item), db->Get<Spread>(newSpread)->LayerFor(layerA), -1),
              kSuccess);
    // Still where the undo put it, so neither refused move had an effect.
    EXPECT_EQ(Geometry::SpreadLayerOf(db, item), secondA);
}

TEST_F(LayerPartsTest, PartSurvivesSaveAndReopen)
{
    // A new item starts in the first part of layer A. Choosing the second part of B makes both
    // values differ from that default, so losing either one in the file would be noticed.
    ASSERT_EQ(LayoutCmds::MoveToSpreadLayer(UIDRef(db, item), spread->LayerFor(layerB, true), -1), kSuccess);
    const auto file = std::filesystem::path(home->Path().string()) / "parts.indd";
    ASSERT_EQ(session->SaveDocumentAs(db, file), kSuccess);
    ASSERT_EQ(session->CloseDocument(db), kSuccess);
    UIDRef reopened = session->OpenDocument(file);
    ASSERT_NE(reopened.db, nullptr);
    // The helpers look everything up through `db`, so switching it is enough for the item's old
    // UID to work; `doc` and `spread` are stale from here on.
    db = reopened.db;
    EXPECT_TRUE(PartOf(item));
    EXPECT_EQ(LayerOf(item), layerB);
}

} // namespace layerpartstest
