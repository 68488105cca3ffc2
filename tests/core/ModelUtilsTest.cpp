// The model utilities on the session workspace: the document record cache over the real
// OvKdDocData, and the flags.
#include "CoreUtilityFixture.h"
#include "document/ITernModelUtils.h"
#include "document/LxDocument.h"
#include "document/OvKdDocData.h"
#include "TempHome.h"
#include "TernDPlaceProcessor.h"

#include "core/HostConstants.h"
#include "model/Layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace modelutilstest {

using namespace host;

class CoreModelUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        coreutiltest::EnsureUtilities();
        doc = session.NewDocument(DocumentSetup{});
        ASSERT_FALSE(doc.IsNull());
        utils = InterfacePtr<ITernModelUtils>(session.GetWorkspace());
        ASSERT_TRUE(utils);
    }
    bool Stored() const { return GetDocument(doc.db)->HasBlackBox(tern::kOvKdDocDataBlackBoxKey); }

    terntest::TempHome home;
    Session session;
    UIDRef doc;
    InterfacePtr<ITernModelUtils> utils;
};

using modelutilstest::CoreModelUtilsTest;

TEST_F(CoreModelUtilsTest, OneCachedRecordPerDocumentWrittenOnItsLastRelease)
{
    OvKdDocData* first = utils->GetDocData(doc);
    OvKdDocData* second = OvKdDocData::Acquire(doc);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetReferenceCount(), 2);
    EXPECT_EQ(utils->GetDocData(UIDRef()), nullptr);

    first->SetDocumentId(301);
    first->Release();
    EXPECT_FALSE(Stored()) << "a record still in use is not written";
    second->Release();
    EXPECT_TRUE(Stored());

    // The cache no longer holds it: a new record is loaded from the document.
    OvKdDocData* again = utils->GetDocData(doc);
    EXPECT_EQ(again->GetReferenceCount(), 1);
    EXPECT_EQ(again->GetDocumentId(), 301);
    again->Release();

    // Records of two documents are two records.
    UIDRef other = session.NewDocument(DocumentSetup{});
    OvKdDocData* a = utils->GetDocData(doc);
    OvKdDocData* b = utils->GetDocData(other);
    EXPECT_NE(a, b);
    a->Release();
    b->Release();
}

TEST_F(CoreModelUtilsTest, DiscardedRecordIsNeverWrittenBack)
{
    OvKdDocData* record = utils->GetDocData(doc);
    record->SetDocumentId(301);
    record->Release();
    ASSERT_TRUE(Stored());

    record = utils->GetDocData(doc);
    record->Discard();
    EXPECT_FALSE(Stored());
    record->SetDocumentId(5);
    record->Release();
    EXPECT_FALSE(Stored());
}

// The host reuses a closed document's memory for the next one: a record must not outlive
// its document in the cache, nor write into it once it is gone.
TEST_F(CoreModelUtilsTest, ClosingADocumentWritesItsRecordAndLetsGoOfIt)
{
    session.RegisterServices(PluginID(tern::kTernCorePrefix)); // TernCore's responders see the close
    OvKdDocData* held = utils->GetDocData(doc);
    ASSERT_NE(held, nullptr);
    held->SetDocumentId(301);
    session.Signal(kBeforeCloseDocSignal, doc);
    EXPECT_TRUE(Stored()) << "a changed record is written while its document is still there";
    EXPECT_TRUE(held->GetDocument().IsNull());
    EXPECT_EQ(held->GetDocumentId(), 301) << "its holders keep its values";
    OvKdDocData* fresh = utils->GetDocData(doc);
    EXPECT_NE(fresh, held);
    EXPECT_EQ(fresh->GetDocumentId(), 301);
    fresh->Release();
    held->Release();

    // Wrappers that outlive their documents, across closes and opens in one session.
    std::vector<LxDocument> outliving;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const UIDRef next = session.NewDocument(DocumentSetup{});
        ASSERT_FALSE(next.IsNull());
        LxDocument& wrapper = outliving.emplace_back(next);
        EXPECT_EQ(wrapper.GetDocumentId(), 0) << "a new document has a record of its own";
        ASSERT_TRUE(wrapper.SetDocumentId(500 + round));
        ASSERT_EQ(session.CloseDocument(next.db), kSuccess);
        wrapper.SetKind(2); // the document is gone: nothing to write to
        wrapper.SaveData();
    }
    for (size_t i = 0; i < outliving.size(); ++i)
        EXPECT_EQ(outliving[i].GetDocumentId(), 500 + static_cast<int32_t>(i));
}

TEST_F(CoreModelUtilsTest, FlagsAreIndependentAndSelectedEiLivesInThePlacementProcessor)
{
    struct Flag {
        const char* name;
        void (ITernModelUtils::*set)(bool);
        bool (ITernModelUtils::*get)() const;
    };
    const Flag flags[] = {
        {"duplicating", &ITernModelUtils::SetDuplicating, &ITernModelUtils::IsDuplicating},
        {"text processing suppressed", &ITernModelUtils::SetTextProcessingSuppressed,
         &ITernModelUtils::IsTextProcessingSuppressed},
        {"link error pending", &ITernModelUtils::SetLinkErrorPending, &ITernModelUtils::IsLinkErrorPending},
        {"observers locked", &ITernModelUtils::SetObserversLocked, &ITernModelUtils::AreObserversLocked},
        {"placing", &ITernModelUtils::SetPlacing, &ITernModelUtils::IsPlacing},
        {"math placing", &ITernModelUtils::SetMathPlacing, &ITernModelUtils::IsMathPlacing},
    };
    ITernModelUtils* u = utils.get();
    for (const Flag& f : flags)
        EXPECT_FALSE((u->*f.get)()) << f.name;
    for (const Flag& f : flags) {
        (u->*f.set)(true);
        for (const Flag& g : flags)
            EXPECT_EQ((u->*g.get)(), &f == &g) << f.name << " set, " << g.name << " read";
        (u->*f.set)(false);
    }

    for (int32_t ei : {21, 0, -1}) {
        u->SetSelectedEi(ei);
        EXPECT_EQ(u->GetSelectedEi(), ei);
        EXPECT_EQ(TernDPlaceProcessor::Instance().GetSelectedEiId(), ei);
    }
    u->CopyEi(); // no front document: does nothing
    u->PasteEi();
}

} // namespace modelutilstest
