// The DAM tests' documents, in a session logged in to the demo store: a saved document
// in the home folder with graphic frames
// holding placed files (images and EPS made on the spot), their item records (binary id,
// EI) set as each test needs, and the scripted interchange downloads (99) of the
// process's stand-in.
#pragma once

#include "DemoDeskSession.h"
#include "DeskSession.h"
#include "TempHome.h"

#include "document/LxDocument.h"
#include "document/LxPageItem.h"

#include "model/Layout.h"
#include "model/LayoutCmds.h"
#include "output/Place.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <fstream>
#include <string>
#include <vector>

namespace damtest {

namespace fs = boost::filesystem;

inline std::filesystem::path Std(const fs::path& p) { return std::filesystem::path(p.string()); }

// A PNG of `size` ("20x10") and `colour`; an EPS when the name ends in ".eps".
inline void MakeFile(const fs::path& file, const std::string& size = "20x10", const std::string& colour = "red")
{
    fs::create_directories(file.parent_path());
    if (file.extension() == ".eps") {
        std::ofstream(file.string()) << "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 20 10\nnewpath 0 0 moveto 20 0 "
                                        "lineto 20 10 lineto closepath fill\n%%EOF\n";
        return;
    }
    int status = -1;
    terntest::RunCapture("gm convert -size " + size + " xc:" + colour + " '" + file.string() + "' 2>&1", &status);
    ASSERT_EQ(status, 0) << file;
}

class DamDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { static_cast<void>(terntest::DeskCommandsReceived()); }

    fs::path Dir() const { return fs::path(desk.home.Path().string()); }

    // A saved document Dir()/doc/doc.indd of one page.
    LxDocument& NewDocument()
    {
        doc = desk.NewSavedDocument(Dir() / "doc" / "doc.indd", 1);
        EXPECT_TRUE(doc.IsValid());
        return doc;
    }

    // A graphic frame on the first spread holding `file` placed (none when empty), with
    // `binaryId` and `eiId` in its record.
    LxPageItem AddFrame(const fs::path& file, int32_t binaryId = 0, int32_t eiId = 0)
    {
        host::Database* db = doc.GetUIDRef().db;
        host::UID frame = 0;
        const double y = 10 + 30 * mFrames++;
        EXPECT_EQ(host::LayoutCmds::NewPageItem(host::UIDRef(db, host::GetDocument(db)->Spreads()[0]),
                                               host::kSplineItemBoss, host::PMRect(10, y, 60, y + 25),
                                               host::ItemShape::kGraphicFrame, &frame),
                  host::kSuccess);
        if (!file.empty()) {
            EXPECT_EQ(host::Place::PlaceFileInFrame(db, Std(file), frame), host::kSuccess) << file;
        }
        LxPageItem item(host::UIDRef(db, frame));
        if (binaryId != 0) item.SetBinaryId(binaryId);
        if (eiId != 0) item.SetEiId(eiId);
        return item;
    }

    // The file the frame's placed content links to; empty when none.
    static fs::path LinkedFile(const LxPageItem& frame)
    {
        const host::UIDRef ref = frame.GetUIDRef();
        const auto* item = ref.db->Get<host::PageItem>(ref.uid);
        if (!item || item->ChildCount() == 0) return {};
        return fs::path(host::Links::FileOf(ref.db, item->ChildUID(0)).string());
    }

    // The next interchange download (99) answers `file` (sent as its attachment); an empty
    // path answers a name only, whose file never arrives.
    static void QueueInterchange(const fs::path& file, const std::wstring& nameOnly = L"")
    {
        ternpeers::StandinAnswer answer;
        if (!file.empty()) {
            answer.files = {file.string()};
        } else {
            answer.fill = [nameOnly](ovs__CResponseData& response) {
                if (!response.mData) response.mData = soap_new_ovs__array(response.soap, -1);
                auto* named = soap_new_ovs__attachedDataFile(response.soap, -1);
                named->mName = nameOnly;
                named->file = nullptr;
                response.mData->Append(named);
            };
        }
        terntest::DeskServer().Queue(99, answer);
    }

    // The binary ids asked with 99 since the test started, in order.
    static std::vector<int> InterchangeRequests(const std::vector<ternpeers::StandinRequest>& requests)
    {
        std::vector<int> ids;
        for (const auto& r : requests)
            if (r.request->mCommandType == 99) ids.push_back(r.request->mParams->GetIntAt(0));
        return ids;
    }

    terntest::DemoDeskSession demo;
    terntest::DeskSession& desk = demo.desk;
    LxDocument doc;
    int mFrames = 0;
};

} // namespace damtest
