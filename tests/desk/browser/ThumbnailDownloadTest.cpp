// The thumbnail download after a query, against the demo store: binaries 900-902 (83
// answers two thumbnails for 900 and 901, none for 902), one download in the process, an
// item held by another thread, a list destroyed mid-download, a list without binaries.
#include "BrowserTestSupport.h"
#include "LxRepositorioLocal.h"
#include "OvItemsList.h"
#include "TernUserRepositoryPath.h"
#include "ThumbnailDownloader.h"
#include "WaitUntil.h"
#include "queries/QueryTestSupport.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace thumbnaildownloadtest {

namespace fs = boost::filesystem;
using Downloader = OvItemsList::ThumbnailDownloader;
using namespace std::chrono_literals;

constexpr int kBinaries = 16, kAllBinaries = 50, kAllEis = 65, kDownload = 83;

// What the stand-in received, kept over several reads: each 83's binary id, and the
// other command ids.
struct Received {
    void Take()
    {
        for (const auto& r : terntest::DeskServer().Requests()) {
            if (!r.request)
                continue;
            if (r.request->mCommandType != kDownload) {
                others.push_back(r.request->mCommandType);
                continue;
            }
            const ovs__array* params = r.request->mParams;
            const ovs__array* list = params ? params->GetArrayAt(0) : nullptr;
            const ovs__array* record = list ? list->GetArrayAt(0) : nullptr;
            downloads.push_back(record ? record->GetIntAt(0) : -1);
        }
    }
    // Waits until `count` 83s have arrived (false when they do not come).
    bool WaitForDownloads(size_t count)
    {
        return terntest::WaitUntil(
            [&] {
                Take();
                return downloads.size() >= count;
            },
            20s);
    }
    std::vector<int> downloads;
    std::vector<int> others;
};

bool WaitForDownloadEnd()
{
    return terntest::WaitUntil([] { return !Downloader::IsRunning(); }, 20s);
}

// The demo store's binaries: 900 to 902, and the asset palette's photos 903 to 911.
constexpr int kBinaryCount = 12;
std::vector<int> AllBinaryIds(std::vector<int> before = {})
{
    for (int id = 900; id < 900 + kBinaryCount; ++id) before.push_back(id);
    return before;
}

struct DownloadDesk {
    DownloadDesk() { static_cast<void>(terntest::DeskCommandsReceived()); }
    ~DownloadDesk() { Downloader::StopCurrent(); }
    static fs::path Thumbnails() { return fs::path(LxRepositorioLocal(TernUserRepositoryPath()).GetBinariesPath(true)); }
    querytest::QueryDesk env;
    Received received;
};

TEST(ThumbnailDownload, ListOfBinariesFetchesEachAndLeavesTheirThumbnails)
{
    DownloadDesk desk;
    ASSERT_TRUE(desk.env.demo.loggedIn);
    const fs::path folder = DownloadDesk::Thumbnails();
    for (const char* name : {"b900_small.png", "b900_medium.png", "b901_small.png", "b901_medium.png"})
        fs::remove(folder / name);
    OvItemsList list(kBinaries, 0, 0);
    EXPECT_EQ(list.RunQuery(kAllBinaries, -1, false), kBinaryCount);
    EXPECT_EQ(browsertest::Ids(list.GetItems()), AllBinaryIds());
    ASSERT_TRUE(WaitForDownloadEnd());
    desk.received.Take();
    EXPECT_EQ(desk.received.downloads, AllBinaryIds());
    for (const char* name : {"b900_small.png", "b900_medium.png", "b901_small.png", "b901_medium.png"})
        EXPECT_TRUE(fs::is_regular_file(folder / name)) << name;
    EXPECT_EQ(list.GetItems()[0]->GetRefCount(), 1); // the download let go of its items
}

TEST(ThumbnailDownload, AnotherQueryStopsTheRunningDownloadAfterItsCurrentItem)
{
    DownloadDesk desk;
    ASSERT_TRUE(desk.env.demo.loggedIn);
    TernItemRef held = browsertest::MakeItem(kBinaries, 901, L"Weather map");
    ASSERT_TRUE(held->TryLock()); // as the binaries' display does while it reads a thumbnail
    OvItemsList first(kBinaries, 0, 0), second(kBinaries, 0, 0);
    EXPECT_EQ(first.RunQuery(kAllBinaries, -1, false), kBinaryCount);
    ASSERT_TRUE(desk.received.WaitForDownloads(1));
    EXPECT_EQ(Downloader::CurrentList(), &first);
    EXPECT_EQ(second.RunQuery(kAllBinaries, -1, false), kBinaryCount); // the first stops, waiting for 901
    EXPECT_EQ(Downloader::CurrentList(), &second);
    ASSERT_TRUE(desk.received.WaitForDownloads(2));
    held->Unlock();
    ASSERT_TRUE(WaitForDownloadEnd());
    desk.received.Take();
    EXPECT_EQ(desk.received.downloads, AllBinaryIds({900}));
}

TEST(ThumbnailDownload, AHeldItemWaitsUntilItIsFree)
{
    DownloadDesk desk;
    ASSERT_TRUE(desk.env.demo.loggedIn);
    TernItemRef held = browsertest::MakeItem(kBinaries, 900, L"Harbour");
    ASSERT_TRUE(held->TryLock());
    OvItemsList list(kBinaries, 0, 0);
    EXPECT_EQ(list.RunQuery(kAllBinaries, -1, false), kBinaryCount);
    EXPECT_FALSE(terntest::WaitUntil(
        [&] {
            desk.received.Take();
            return !desk.received.downloads.empty();
        },
        1500ms)); // more than one step of the wait: still nothing sent
    EXPECT_TRUE(Downloader::IsRunning());
    held->Unlock();
    ASSERT_TRUE(WaitForDownloadEnd());
    desk.received.Take();
    EXPECT_EQ(desk.received.downloads, AllBinaryIds());
    EXPECT_TRUE(held->TryLock()); // given back after the download
    held->Unlock();
}

TEST(ThumbnailDownload, DestroyingTheListMidDownloadStopsAndJoinsIt)
{
    DownloadDesk desk;
    ASSERT_TRUE(desk.env.demo.loggedIn);
    TernItemRef held = browsertest::MakeItem(kBinaries, 901, L"Weather map");
    ASSERT_TRUE(held->TryLock());
    auto list = std::make_unique<OvItemsList>(kBinaries, 0, 0);
    EXPECT_EQ(list->RunQuery(kAllBinaries, -1, false), kBinaryCount);
    ASSERT_TRUE(desk.received.WaitForDownloads(1));
    list.reset();
    EXPECT_FALSE(Downloader::IsRunning());
    EXPECT_EQ(Downloader::CurrentList(), nullptr);
    EXPECT_EQ(held->GetRefCount(), 1); // neither the list nor its download holds it
    held->Unlock();
    desk.received.Take();
    EXPECT_EQ(desk.received.downloads, std::vector<int>{900});
}

TEST(ThumbnailDownload, AListWithoutBinariesStartsNoDownload)
{
    DownloadDesk desk;
    ASSERT_TRUE(desk.env.demo.loggedIn);
    OvItemsList eis(6, 0, 0);
    EXPECT_GT(eis.RunQuery(kAllEis, -1, false), 0);
    EXPECT_FALSE(eis.GetItems().empty());
    EXPECT_FALSE(Downloader::IsRunning());
    EXPECT_EQ(Downloader::CurrentList(), nullptr);
    desk.received.Take();
    EXPECT_TRUE(desk.received.downloads.empty());
    EXPECT_FALSE(desk.received.others.empty()); // the query itself went
}

} // namespace thumbnaildownloadtest
