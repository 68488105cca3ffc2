// The engine idle run: flags, re-entry, the tagged-text tick and pending placements
// before the job, the post-steps after failed jobs, and the shut-down's releases.
#include "CoreServer.h"
#include "OvException.h"
#include "TaggedTextFixture.h"
#include "TernDPlaceProcessor.h"
#include "TernEngineIdleTask.h"
#include "TernEngineJobs.h"
#include "TernMStartupShutdown.h"

#include <functional>

namespace idletasktest {

// A job that runs what the test gives it and then fails.
class ScriptedJob : public SoapCommand, public SoapCommandEng {
public:
    // The base order matters: SoapCommandEng is handed a reference to the SoapCommand part of the
    // same object, so that part has to be constructed first.
    ScriptedJob(ovs__CRequest* request, std::function<void(ScriptedJob&)> body)
        : SoapCommand(request->mCommandType, request), SoapCommandEng(static_cast<SoapCommand&>(*this)),
          mBody(std::move(body))
    {
    }
    // Throws after the body returns, so a job that reaches this end always takes the failure path;
    // the tests find the text again in slot 1 of the response's mError.
    void Execute() override
    {
        mBody(*this);
        BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal, L"job failed"));
    }

private:
    std::function<void(ScriptedJob&)> mBody;
};

class EngineIdleTaskTest : public taggedtexttest::TaggedTextFixture {
protected:
    void TearDown() override
    {
        // The processor is a singleton that outlives the test, so a frame left here would still be
        // waiting when the next test starts.
        TernDPlaceProcessor::Instance().SetThreadedFrame(host::UIDRef());
        taggedtexttest::TaggedTextFixture::TearDown();
    }
    // A tag record waiting beyond the quiet period and a threaded frame waiting for the
    // placements.
    void MakeWork()
    {
        OvLxTextUpdateManager::Instance().AddPending(Record(storyRef, 3));
        // One millisecond past the quiet period makes the record due, so a run that leaves it
        // pending did so for another reason than its age.
        clock.Advance(OvLxTextUpdateManager::kQuietPeriodMs + 1);
        TernDPlaceProcessor::Instance().SetThreadedFrame(frame);
    }
    // True only while both pieces wait. False means at least one is gone, which is why the flag
    // test checks the count and the frame separately after its last run.
    bool WorkLeft() const
    {
        return OvLxTextUpdateManager::Instance().CountPending() == 1 &&
               !TernDPlaceProcessor::Instance().GetThreadedFrame().IsNull();
    }
    TernEngineIdleTask task{nullptr};
    ovs__CRequest request;
};

} // namespace idletasktest

using namespace idletasktest;

TEST_F(EngineIdleTaskTest, FlagsStopTheRunAndAnEmptyQueueStillTicks)
{
    MakeWork();
    // The work is made once, before the loop: each stopped run has to leave it untouched for the
    // next flag. The later run with 0x1 shows that a nonzero flag value alone does not stop the
    // task.
    for (uint32_t flag : {0x2u, 0x4u, 0x8u, 0x10u}) {
        EXPECT_EQ(task.RunTask(flag), host::IIdleTask::kOnFlagChange);
        EXPECT_TRUE(WorkLeft()) << flag;
    }
    ASSERT_TRUE(TernEngineCommangManager::Instance().IsEmpty());
    EXPECT_EQ(task.RunTask(0x1), host::IIdleTask::kNextEventCycle);
    EXPECT_EQ(OvLxTextUpdateManager::Instance().CountPending(), 0u);
    EXPECT_TRUE(TernDPlaceProcessor::Instance().GetThreadedFrame().IsNull());
}

TEST_F(EngineIdleTaskTest, ANestedRunDoesNothingAndTheJobFollowsTheTick)
{
    MakeWork();
    uint32_t nested = 0;
    bool workLeftInJob = true, workLeftNested = false;
    // The order inside the body matters. It first records whether the outer run had used up the
    // work, then makes new work, so that the nested call has something it could wrongly consume.
    ScriptedJob job(&request, [&](ScriptedJob&) {
        workLeftInJob = WorkLeft();
        MakeWork();
        nested = task.RunTask(0);
        workLeftNested = WorkLeft();
    });
    ASSERT_TRUE(TernEngineCommangManager::Instance().EnqueueCommand(&job));
    EXPECT_EQ(task.RunTask(0), host::IIdleTask::kNextEventCycle);
    EXPECT_TRUE(job.WasRun());
    EXPECT_FALSE(workLeftInJob) << "tick and placements run before the job";
    EXPECT_EQ(nested, host::IIdleTask::kNextEventCycle);
    EXPECT_TRUE(workLeftNested) << "the nested run did nothing";
    ASSERT_NE(job.GetResponse()->mError, nullptr);
    EXPECT_EQ(job.GetResponse()->mError->GetStringAt(1), L"job failed");
}

TEST_F(EngineIdleTaskTest, PostStepsRunAfterAFailedJob)
{
    // The job holds a taken document (41) and a source document (42), then fails.
    const host::UIDRef taken = session.NewDocument({});
    const host::UIDRef source = session.NewDocument({});
    for (auto [ref, id] : {std::pair{taken, 41}, std::pair{source, 42}}) {
        LxDocument document(ref);
        document.SetKind(1);
        ASSERT_TRUE(document.SetDocumentId(id));
    }
    // The body registers both documents on every run, so one job object can serve both passes of
    // the loop below.
    ScriptedJob job(&request, [&](ScriptedJob& self) {
        self.GetWorkSet().KeepDocument(41, LxDocument::ByDocumentId(41, 1));
        self.GetSourceSet().AddDocument(42);
    });
    // False has to come first: that pass leaves document 41 open, and the engine-mode pass needs
    // it open to release and close it.
    for (bool engineMode : {false, true}) {
        (void)terntest::CoreServer().Requests();
        TernEngineCommangManager queue;
        ASSERT_TRUE(queue.EnqueueCommand(&job));
        ASSERT_TRUE(TernRunQueuedJob(queue, engineMode));
        int undos = 0;
        // Requests were drained at the start of the pass, so the count covers this run alone.
        for (const auto& r : terntest::CoreServer().Requests())
            if (r.request && r.request->mCommandType == 253) ++undos;
        // Engine mode releases the taken document on the server and closes it.
        EXPECT_EQ(undos, engineMode ? 1 : 0);
        EXPECT_EQ(LxDocument::ByDocumentId(41, 1).IsValid(), !engineMode);
        EXPECT_FALSE(LxDocument::ByDocumentId(42, 1).IsValid()) << "the source is closed in both modes";
        EXPECT_TRUE(job.GetWorkSet().GetFetchedDocuments().empty()) << "Cleanup forgets the work set";
        ASSERT_NE(job.GetResponse()->mError, nullptr);
        EXPECT_EQ(job.GetResponse()->mError->GetStringAt(1), L"job failed") << "the job's error stays";
    }
}

TEST_F(EngineIdleTaskTest, ShutdownResetsThePendingTag)
{
    OvLxTextUpdateManager& manager = OvLxTextUpdateManager::Instance();
    manager.SetPendingTag(host::PlugInAttr{}, storyRef, 2);
    TernMStartupShutdown service(nullptr);
    service.Shutdown();
    // Both outputs start with values other than the expected ones, a real story and -1, so the
    // checks prove that GetPendingTag resets them even when it returns null.
    host::UIDRef story = storyRef;
    int32_t position = -1;
    EXPECT_EQ(manager.GetPendingTag(&story, &position), nullptr);
    EXPECT_TRUE(story.IsNull());
    EXPECT_EQ(position, 0);
}
