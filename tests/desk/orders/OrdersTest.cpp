// The orders queue between requesting threads and the main thread, the orders' result
// and the semaphore they wait on.
#include "LxOrden.h"
#include "LxOrdenManager.h"
#include "SoapTestUtil.h"
#include "TempHome.h"
#include "TernSemaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

namespace {

// An order that keeps the contract: records its run, signals last when remote.
class DeskTestOrder : public LxOrden {
public:
    DeskTestOrder(std::vector<int>* runs, int tag, bool remote = true) : LxOrden(2, remote), mRuns(runs), mTag(tag) {}
    void Ejecutar() override
    {
        if (mRuns) mRuns->push_back(mTag);
        if (mTag < 0) SetResult(36, L"Internal error");
        if (IsRemote()) Signal();
    }

private:
    std::vector<int>* mRuns;
    int mTag;
};

// Waits (bounded) until `queue` holds `n` orders.
bool DeskWaitForSize(const LxOrdenManager& queue, size_t n)
{
    for (int i = 0; i < 5000; ++i) {
        if (queue.Size() == n) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace

TEST(DeskSemaphore, TimedWaitTakesAPostOrGivesUpAtTheDeadline)
{
    TernSemaphore s;
    EXPECT_FALSE(s.TimedWait(2000));
    s.Post();
    s.Post();
    EXPECT_TRUE(s.TimedWait(0));
    s.Wait();
    EXPECT_FALSE(s.TimedWait(1000)); // both units taken
    std::thread poster([&] { s.Post(); });
    EXPECT_TRUE(s.TimedWait(10'000'000));
    poster.join();
}

// Two requesters queue in arrival order; each idle cycle runs one order; the second
// requester stays blocked until its own order ran, and each deletes its order as soon
// as it is woken (the main thread's removal must not read it: ASan checks).
TEST(DeskOrders, RequestersQueueInArrivalOrderAndRunOnePerCycle)
{
    LxOrdenManager queue;
    std::vector<int> runs;
    std::atomic<int> done{0};
    std::atomic<int> codes{0};
    auto requester = [&](int tag) {
        auto* order = new DeskTestOrder(&runs, tag);
        queue.Add(order);
        order->Wait();
        codes += order->GetResultCode();
        delete order; // at once, while the main thread may still be removing it
        ++done;
    };
    std::thread first(requester, 1);
    ASSERT_TRUE(DeskWaitForSize(queue, 1));
    std::thread second(requester, -2);
    ASSERT_TRUE(DeskWaitForSize(queue, 2));

    EXPECT_TRUE(queue.RunNext());
    first.join();
    EXPECT_EQ(done.load(), 1);
    EXPECT_EQ(queue.Size(), 1u); // the second waits for the next cycle
    EXPECT_TRUE(queue.RunNext());
    second.join();
    EXPECT_FALSE(queue.RunNext());
    EXPECT_EQ(runs, (std::vector<int>{1, -2}));
    EXPECT_EQ(codes.load(), 36);
    EXPECT_EQ(queue.Front(), nullptr);
}

TEST(DeskOrders, RemoveComparesPointersOnlyAndDirectOrdersBypassTheQueue)
{
    LxOrdenManager queue;
    std::vector<int> runs;
    DeskTestOrder a(&runs, 1), b(&runs, 2), stranger(&runs, 3);
    queue.Add(&a);
    queue.Add(&b);
    queue.Remove(&stranger);
    EXPECT_EQ(queue.Size(), 2u);
    EXPECT_EQ(queue.Front(), &a);
    queue.Remove(&a);
    EXPECT_EQ(queue.Front(), &b);
    queue.Remove(&b);
    EXPECT_EQ(queue.Front(), nullptr);

    // A menu action runs the order itself and reads its result.
    DeskTestOrder direct(&runs, -1, false);
    direct.Ejecutar();
    EXPECT_TRUE(direct.HasError());
    EXPECT_EQ(direct.GetResultText(), L"Internal error");
    EXPECT_EQ(queue.Size(), 0u);
}

// FailAll answers every waiting remote order with its code; the order running at that
// moment is left to finish and removes itself.
TEST(DeskOrders, FailAllWakesEveryWaiterWithItsCode)
{
    LxOrdenManager queue;
    constexpr int kWaiters = 4;
    std::vector<std::thread> threads;
    std::atomic<int> failed{0};
    for (int i = 0; i < kWaiters; ++i)
        threads.emplace_back([&] {
            auto* order = new DeskTestOrder(nullptr, 0);
            queue.Add(order);
            order->Wait();
            if (order->GetResultCode() == 36 && order->GetResultText() == L"stopped") ++failed;
            delete order;
        });
    ASSERT_TRUE(DeskWaitForSize(queue, kWaiters));
    DeskTestOrder local(nullptr, 5, false);
    queue.Add(&local); // not remote: dropped, untouched
    queue.FailAll(36, L"stopped");
    for (auto& t : threads) t.join();
    EXPECT_EQ(failed.load(), kWaiters);
    EXPECT_FALSE(local.HasError());
    EXPECT_EQ(queue.Size(), 0u);

    // An order that calls FailAll while it runs is not failed by it.
    class Stopper : public LxOrden {
    public:
        explicit Stopper(LxOrdenManager& q) : LxOrden(30, false), mQueue(q) {}
        void Ejecutar() override { mQueue.FailAll(36, L"stopped"); }
        LxOrdenManager& mQueue;
    } stopper(queue);
    queue.Add(&stopper);
    EXPECT_TRUE(queue.RunNext());
    EXPECT_FALSE(stopper.HasError());
    EXPECT_EQ(queue.Size(), 0u);
}

// The result reaches the desktop client as m-Error only for a failure.
TEST(DeskOrders, CopyResultToWritesTheErrorPairOnlyForAFailure)
{
    terntest::TempHome home;
    struct Case {
        int code;
        const wchar_t* text;
        const char* errors; // number of m-Error elements on the wire
    };
    const Case cases[] = {{0, L"all fine", "1 0"}, {0, L"", "1 0"}, {53, L"Error importing document.", "1 1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        DeskTestOrder order(nullptr, 0, false);
        order.SetResult(c.code, c.text);
        soaptest::Ctx ctx;
        auto* response = soap_new_mlx__Command_Response(ctx.s);
        order.CopyResultTo(*response);
        ctx.BeginWrite();
        response->soap_serialize(ctx.s);
        ASSERT_EQ(response->soap_put(ctx.s, "mlx:Command_Response", nullptr), SOAP_OK);
        const std::string xml = ctx.EndWrite();
        const std::string file = (home.Path() / "response.xml").string();
        std::ofstream(file) << xml;
        int status = -1;
        const std::string count = terntest::RunCapture(
            "xmllint --xpath \"concat(count(//*[local-name()='Command_Response']), ' ', "
            "count(//*[local-name()='m-Error']))\" '" + file + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << count;
        EXPECT_EQ(count.substr(0, 3), c.errors) << xml;
        if (c.code != 0) {
            const std::string code = terntest::RunCapture(
                "xmllint --xpath \"string(//*[local-name()='m-Error']/*[local-name()='m-Codigo'])\" '" +
                file + "' 2>&1");
            EXPECT_EQ(code.substr(0, 2), "53") << xml;
        }
    }
}
