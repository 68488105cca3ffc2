/*
 * Checks what can be read about styles, the active context and glyph lookup. Styles are created
 * through TextCmds and read back from the database and TextModel, first in a document and then in
 * the session's own database. The context test opens, reorders and closes documents to see which
 * one is reported, and the font test maps characters to glyphs and back.
 */
#include "app/ActiveContext.h"
#include "app/Session.h"
#include "model/Compose.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"

#include <gtest/gtest.h>

using namespace host;

namespace styleinfotest {

// Style types, based-on UIDs and the order of every style of a workspace.
TEST(StyleInfo, TypesBasedOnAndHostOrder)
{
    Session session;
    UIDRef doc = session.NewDocument();
    Database* db = doc.db;
    TextWorkspace* ws = TextModel::GetWorkspace(db);
    UID body = 0, group = 0, head = 0, em = 0;
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Body", {}, 0, 0, &body), kSuccess);
    ASSERT_EQ(TextCmds::NewStyleGroup(db, true, L"Heads", 0, &group), kSuccess);
    // Based-on and group are separate arguments: Head inherits from Body but lies in the Heads
    // group, which Body does not.
    ASSERT_EQ(TextCmds::NewStyle(db, true, L"Head", {{ClassID(0x1B03), 18.0}}, body, group, &head), kSuccess);
    ASSERT_EQ(TextCmds::NewStyle(db, false, L"Em", {}, 0, 0, &em), kSuccess);

    const Style* rootPara = db->Get<Style>(ws->RootParaStyle());
    const Style* rootChar = db->Get<Style>(ws->RootCharStyle());
    EXPECT_EQ(rootPara->StyleType(), 1);
    EXPECT_EQ(rootChar->StyleType(), 2);
    EXPECT_EQ(rootPara->BasedOn(), kInvalidUID);
    EXPECT_EQ(rootChar->BasedOn(), kInvalidUID);
    // Body was created with 0 as its based-on style and ends up on the root style; only the roots
    // report none.
    EXPECT_EQ(db->Get<Style>(body)->BasedOn(), ws->RootParaStyle());
    EXPECT_EQ(db->Get<Style>(head)->BasedOn(), body);
    EXPECT_EQ(db->Get<Style>(em)->StyleType(), 2);
    // Own attributes only: Head's list holds its size, not Body's (empty) attributes.
    EXPECT_EQ(db->Get<Style>(head)->Attributes().size(), 1u);

    // The root comes first and Head is listed although it is inside a group; the group's own UID
    // does not appear.
    EXPECT_EQ(TextModel::AllStyles(db, true), (std::vector<UID>{ws->RootParaStyle(), body, head}));
    EXPECT_EQ(TextModel::AllStyles(db, false), (std::vector<UID>{ws->RootCharStyle(), em}));
    // The session workspace has its own root styles.
    Database* sdb = session.GetSessionDatabase();
    std::vector<UID> sessionStyles = TextModel::AllStyles(sdb, true);
    ASSERT_EQ(sessionStyles.size(), 1u);
    EXPECT_EQ(sdb->Get<Style>(sessionStyles[0])->GetName(), L"[No Paragraph Style]");
}

TEST(StyleInfo, ActiveContextFollowsTheFrontDocument)
{
    Session session;
    EXPECT_TRUE(ActiveContext::ContextDocument().IsNull());
    EXPECT_TRUE(ActiveContext::ContextWorkspace().IsNull());
    UIDRef first = session.NewDocument();
    UIDRef second = session.NewDocument();
    // The newest document becomes the front one without a call to SetFrontDocument.
    EXPECT_EQ(ActiveContext::ContextDocument().db, second.db);
    UIDRef ws = ActiveContext::ContextWorkspace();
    EXPECT_EQ(ws.db, second.db);
    EXPECT_EQ(ws.uid, TextModel::GetWorkspace(second.db)->GetUID());
    session.SetFrontDocument(first.db);
    EXPECT_EQ(ActiveContext::ContextWorkspace().db, first.db);
    ASSERT_EQ(session.CloseDocument(first.db), kSuccess);
    ASSERT_EQ(session.CloseDocument(second.db), kSuccess);
    // With no document open the workspace is null again; it does not fall back to the session
    // workspace.
    EXPECT_TRUE(ActiveContext::ContextWorkspace().IsNull());
}

TEST(StyleInfo, GlyphMapsBackToItsCharacter)
{
    const FontFace* face = FontManager::Get().Find(L"DejaVu Sans", L"Book");
    ASSERT_NE(face, nullptr);
    uint32_t bullet = FontManager::Get().GlyphOfChar(face, 0x2022);
    // Glyph 0 means that the font lacks the character, so the round trip below would prove nothing
    // without this check.
    ASSERT_NE(bullet, 0u);
    // 0x2022 is 8226 in decimal.
    EXPECT_EQ(static_cast<uint32_t>(FontManager::Get().CharOfGlyph(face, bullet)), 8226u);
    EXPECT_EQ(FontManager::Get().CharOfGlyph(face, FontManager::Get().GlyphOfChar(face, U'A')), U'A');
    EXPECT_EQ(FontManager::Get().CharOfGlyph(face, 0), 0u);          // the missing glyph
    EXPECT_EQ(FontManager::Get().CharOfGlyph(face, 0xFFFFFF), 0u);   // no such glyph
    EXPECT_EQ(FontManager::Get().CharOfGlyph(nullptr, bullet), 0u);
    EXPECT_EQ(FontManager::Get().GlyphOfChar(nullptr, 0x2022), 0u);
}

} // namespace styleinfotest
