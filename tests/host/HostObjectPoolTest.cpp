#include "core/HostObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <thread>
#include <vector>

using namespace host;

namespace {

// Two sizes of object, for two size classes of the pool.
class BigObject : public HostObject {
public:
    using HostObject::HostObject;
    char payload[200] = {};
};

uintptr_t Address(const HostObject* obj) { return reinterpret_cast<uintptr_t>(obj); }

} // namespace

// Live objects of two sizes never overlap and keep what was written into them; a released
// object's block serves the next object of its size.
TEST(HostObjectPoolTest, LiveObjectsAreDisjointAndBlocksAreReused)
{
    std::vector<HostObject*> small;
    std::vector<BigObject*> big;
    for (int i = 0; i < 300; ++i) {
        small.push_back(new HostObject(ClassID()));
        big.push_back(new BigObject(ClassID()));
        std::fill(std::begin(big.back()->payload), std::end(big.back()->payload), static_cast<char>(i));
    }
    std::map<uintptr_t, uintptr_t> ranges; // start -> end
    for (HostObject* obj : small) ranges.emplace(Address(obj), Address(obj) + sizeof(HostObject));
    for (BigObject* obj : big) ranges.emplace(Address(obj), Address(obj) + sizeof(BigObject));
    ASSERT_EQ(ranges.size(), small.size() + big.size());
    for (auto it = ranges.begin(); std::next(it) != ranges.end(); ++it) EXPECT_LE(it->second, std::next(it)->first);
    for (size_t i = 0; i < big.size(); ++i)
        EXPECT_EQ(std::count(std::begin(big[i]->payload), std::end(big[i]->payload), static_cast<char>(i)), 200);

#if !defined(__SANITIZE_ADDRESS__) // the global allocator serves objects under AddressSanitizer
    const uintptr_t freed = Address(big[10]);
    big[10]->Release();
    big[10] = new BigObject(ClassID());
    EXPECT_EQ(Address(big[10]), freed);
#endif
    for (HostObject* obj : small) obj->Release();
    for (HostObject* obj : big) obj->Release();
}

// Threads making and releasing objects at once: the objects alive together in a round,
// over all threads, never share a block.
TEST(HostObjectPoolTest, ThreadsNeverShareABlock)
{
    constexpr int kThreads = 4, kRounds = 20, kLive = 200;
    std::vector<std::vector<std::vector<uintptr_t>>> seen(kRounds, std::vector<std::vector<uintptr_t>>(kThreads));
    std::barrier sync(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &seen, &sync] {
            for (int round = 0; round < kRounds; ++round) {
                std::vector<HostObject*> live;
                for (int i = 0; i < kLive; ++i)
                    live.push_back(i % 2 ? new HostObject(ClassID()) : new BigObject(ClassID()));
                for (HostObject* obj : live) seen[round][t].push_back(Address(obj));
                sync.arrive_and_wait(); // every thread's objects are alive here
                for (HostObject* obj : live) obj->Release();
            }
        });
    for (std::thread& thread : threads) thread.join();
    for (const auto& round : seen) {
        std::set<uintptr_t> distinct;
        for (const auto& addresses : round) distinct.insert(addresses.begin(), addresses.end());
        EXPECT_EQ(distinct.size(), size_t{kThreads} * kLive);
    }
}
