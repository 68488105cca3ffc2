// The engine work set: undo of fetched documents against the editorial-server stand-in.
#include "CoreServer.h"
#include "CoreUtilityFixture.h"
#include "LxDocument.h"
#include "OvException.h"
#include "SCCoreCommands.h"
#include "SessionWithDocument.h"
#include "TernDocFromServer.h"
#include "TernLoginData.h"

#include "app/Session.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace workset {

constexpr int kUndoCommand = 253;

std::vector<const ovs__CRequest*> UndoRequests(const std::vector<ternpeers::StandinRequest>& requests)
{
    std::vector<const ovs__CRequest*> found;
    for (const auto& r : requests)
        if (r.request && r.request->mCommandType == kUndoCommand)
            found.push_back(r.request.get());
    return found;
}

class EngineWorkSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        coreutiltest::EnsureUtilities();
        env = std::make_unique<terntest::SessionWithDocument>();
        TernLoginData::Instance().Open();
        TernLoginData::Instance().SetUserName(L"ana");
    }
    void TearDown() override
    {
        env.reset();
        TernLoginData::Instance().Close();
    }
    // A server document (kind 1) of the session with `id`.
    LxDocument ServerDocument(const host::UIDRef& ref, int32_t id)
    {
        LxDocument document(ref);
        document.SetKind(1);
        EXPECT_TRUE(document.SetDocumentId(id));
        return document;
    }
    std::unique_ptr<terntest::SessionWithDocument> env;
};

} // namespace workset

using namespace workset;

TEST_F(EngineWorkSetTest, UndoSendsTheEisInUseAndClosesTheDocument)
{
    const struct {
        bool content, layout; // flags 14 and 13 of EI 5
        std::vector<int> sent;
    } cases[] = {
        {false, false, {}},
        {true, false, {5}},
        {false, true, {5}},
    };
    for (const auto& c : cases) {
        const host::UIDRef ref = env->session.NewDocument({});
        LxDocument document = ServerDocument(ref, 42);
        document.SetEiInfo(5, 5, 0, c.content, c.layout);
        document.SetEiInfo(6, 6, 0, false, false);
        TernDocFromServer set;
        set.AddEi(9);
        set.KeepDocument(42, document);
        (void)terntest::CoreServer().Requests();
        set.UndoGetDocument(document);

        const auto requests = terntest::CoreServer().Requests();
        const auto undos = UndoRequests(requests);
        ASSERT_EQ(undos.size(), 1u);
        const ovs__array* params = undos[0]->mParams;
        ASSERT_TRUE(params);
        const ovs__array* eis = params->GetArrayAt(0);
        std::vector<int> sent;
        for (int i = 0; eis && i < eis->__size; ++i)
            sent.push_back(eis->GetIntAt(i));
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(params->GetBoolAt(1), c.content);
        EXPECT_EQ(params->GetBoolAt(2), c.layout);
        const ovs__array* workSet = params->GetArrayAt(4);
        ASSERT_TRUE(workSet);
        EXPECT_EQ(workSet->__size, 1);
        EXPECT_TRUE(set.GetFetchedDocuments().empty());
        EXPECT_FALSE(LxDocument::ByDocumentId(42, 1).IsValid());
    }
}

TEST_F(EngineWorkSetTest, UndoAllGoesOnAfterARefusalAndClosesLocally)
{
    TernDocFromServer set;
    set.KeepDocument(41, ServerDocument(env->session.NewDocument({}), 41));
    set.KeepDocument(42, ServerDocument(env->session.NewDocument({}), 42));
    ternpeers::StandinAnswer refused;
    refused.errorCode = 9;
    refused.errorText = L"gone";
    terntest::CoreServer().Queue(kUndoCommand, refused); // for 41 in the walk below
    (void)terntest::CoreServer().Requests();

    // A single refused undo throws with the server's code and keeps the document.
    LxDocument first = LxDocument::ByDocumentId(41, 1);
    terntest::CoreServer().Queue(kUndoCommand, refused);
    EXPECT_THROW(set.UndoGetDocument(first), OvSoapException);
    EXPECT_TRUE(LxDocument::ByDocumentId(41, 1).IsValid());
    EXPECT_EQ(set.GetFetchedDocuments().size(), 2u);

    set.UndoGetAll();
    EXPECT_EQ(UndoRequests(terntest::CoreServer().Requests()).size(), 3u);
    EXPECT_TRUE(set.GetFetchedDocuments().empty());
    EXPECT_FALSE(LxDocument::ByDocumentId(41, 1).IsValid());
    EXPECT_FALSE(LxDocument::ByDocumentId(42, 1).IsValid());
}
