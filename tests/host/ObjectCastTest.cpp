#include "app/Session.h"
#include "model/FontFamily.h"
#include "model/Footnotes.h"
#include "model/Hyperlinks.h"
#include "model/ItemKinds.h"
#include "model/Language.h"
#include "model/Layout.h"
#include "model/Story.h"
#include "model/Style.h"
#include "model/StyleGroup.h"
#include "model/Swatch.h"
#include "model/TableStyle.h"
#include "model/Tables.h"
#include "model/TextWorkspace.h"
#include "output/Place.h"

#include <gtest/gtest.h>

using namespace host;

namespace {

// Database::Get<T> answers for T exactly what dynamic_cast answers.
template <class T>
void ExpectGetLikeDynamicCast(const Database& db, UID uid)
{
    HostObject* obj = db.Instantiate(uid);
    EXPECT_EQ(db.Get<T>(uid), dynamic_cast<T*>(obj))
        << "class 0x" << std::hex << (obj ? obj->GetClass().Get() : 0) << " as " << typeid(T).name();
}

template <class... T>
void ExpectGetLikeDynamicCastAll(const Database& db, UID uid)
{
    (ExpectGetLikeDynamicCast<T>(db, uid), ...);
}

void ExpectAll(const Database& db, UID uid)
{
    ExpectGetLikeDynamicCastAll<ModelObject, Document, Spread, DocumentLayer, SpreadLayer, Page, PageItem, CompoundPath,
                             Story, Table, TableStyle, Style, StyleGroup, Swatch, Footnote, FontFamily, Language,
                             TextWorkspace, Hyperlink, HyperlinkDestination, LinkResource>(db, uid);
}

} // namespace

// An object of every registered class, and every object of a new document and of the
// session, looked up as each of the model's classes: the kind test answers as the
// object's type does (a subclass is its base, another class or no object is null).
TEST(ObjectCastTest, GetByKindAnswersAsTheObjectsType)
{
    static_assert(HasOwnKind<PageItem> && HasOwnKind<CompoundPath> && HasOwnKind<ModelObject>);
    static_assert(!HasOwnKind<LinkResource> && !HasOwnKind<HostObject>); // by dynamic_cast
    Session session;
    const UIDRef doc = session.NewDocument(DocumentSetup{});
    ASSERT_FALSE(doc.IsNull());
    Database* db = doc.db;
    ObjectModel& om = GetObjectModel();
    size_t made = 0;
    for (uint32_t id = 1; id < 0x10000; ++id)
        if (om.IsClassRegistered(ClassID{id}) && db->NewUID(ClassID{id}) != kInvalidUID) ++made;
    EXPECT_GT(made, 50u);
    for (UID uid : db->AllUIDs()) ExpectAll(*db, uid);
    if (Database* sessionDb = session.GetSessionObject() ? session.GetSessionObject()->GetDataBase() : nullptr)
        for (UID uid : sessionDb->AllUIDs()) ExpectAll(*sessionDb, uid);
    ExpectAll(*db, kInvalidUID);
    ExpectAll(*db, db->PeekNextUID() + 100);
}
