#include "FakeByteBlocks.h"
#include "FakeContentManager.h"
#include "FakeModelUtils.h"
#include "FakeTagUtils.h"
#include "document/LxDocument.h"
#include "document/LxPageItem.h"
#include "content/TernContentProcess.h"

#include "app/Session.h"
#include "model/Layout.h"
#include "model/LayoutCmds.h"

#include "SessionWithDocument.h"
#include "TestOutput.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNodeList.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <memory>
#include <string>

namespace imagemaptest {

using namespace host;
using xercesc::DOMElement;

constexpr int32_t kEi = 21;

// An EI whose content has two image maps: the first with the main image (node 2), a
// rectangle (3), a circle (4) and an untagged rectangle (9); the second with a main image
// that no frame carries (7) and a rectangle (8); the third with a main image in a frame
// without width (11).
const char* const kContent = "<EI>"
                             "<MAP ovwidget=\"imagemap\" nodeid=\"1\">"
                             "<IMG ovwidget=\"imagemap-mainimage\" nodeid=\"2\"/>"
                             "<AREA ovwidget=\"imagemap-rect\" nodeid=\"3\"/>"
                             "<AREA ovwidget=\"imagemap-circle\" nodeid=\"4\"/>"
                             "<AREA ovwidget=\"imagemap-rect\" nodeid=\"x9\"/>"
                             "</MAP>"
                             "<MAP ovwidget=\"imagemap\" nodeid=\"6\">"
                             "<IMG ovwidget=\"imagemap-mainimage\" nodeid=\"7\"/>"
                             "<AREA ovwidget=\"imagemap-rect\" nodeid=\"8\"/>"
                             "</MAP>"
                             "<MAP ovwidget=\"imagemap\" nodeid=\"10\">"
                             "<IMG ovwidget=\"imagemap-mainimage\" nodeid=\"11\"/>"
                             "</MAP>"
                             "</EI>";

class ImageMapTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { xercesc::XMLPlatformUtils::Initialize(); }
    void SetUp() override
    {
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeByteBlocks();
        kdtest::RegisterFakeContentManager();
        kdtest::RegisterFakeTagUtils();
        env = std::make_unique<terntest::SessionWithDocument>();
        doc = env->doc;
        db = env->db;
        // Main image 200 x 100; a rectangle 10 right of and 20 below it; a circle box 30 x 40;
        // a frame tagged to node 8 of the second map.
        Tagged({100, 100, 300, 200}, 2);
        Tagged({110, 120, 150, 150}, 3);
        Tagged({400, 400, 430, 440}, 4);
        Tagged({50, 50, 60, 60}, 8);
        Tagged({500, 500, 500, 560}, 11);
        content = new LxXMLContent(6, kEi);
        EXPECT_TRUE(content->LoadXml(reinterpret_cast<const uint8_t*>(kContent), std::string(kContent).size()));
        kdtest::SessionContentManager(env->session)->contents[{6, kEi}] = content;
    }
    void Tagged(PMRect r, int32_t node)
    {
        UID uid = kInvalidUID;
        ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(db, GetDocument(db)->Spreads().front()), kSplineItemBoss, r,
                                          ItemShape::kRectangle, &uid),
                  kSuccess);
        LxPageItem item(UIDRef(db, uid));
        item.SetTagObjectType(6);
        item.SetTagObjectId(kEi);
        item.SetTagIndex(node);
    }
    void LockLayout(bool locked) { LxDocument(doc).SetEiLayoutFlags(kEi, false, locked); }
    DOMElement* Node(const char16_t* tag, int index)
    {
        return static_cast<DOMElement*>(content->GetDocument()->getElementsByTagName(tag)->item(index));
    }
    static std::u16string A(const DOMElement* e, const char16_t* name)
    {
        return e->hasAttribute(name) ? std::u16string(e->getAttribute(name)) : u"-";
    }

    std::unique_ptr<terntest::SessionWithDocument> env;
    UIDRef doc;
    Database* db = nullptr;
    LxXMLContent* content = nullptr; // held by the fake content manager
};

TEST_F(ImageMapTest, FramesGiveSizesOffsetsResolutionAndScale)
{
    LockLayout(true);
    TernContentProcess(doc, 1.5, 72, 0).Process();
    const DOMElement *main = Node(u"IMG", 0), *rect = Node(u"AREA", 0), *circle = Node(u"AREA", 1);
    EXPECT_EQ(A(main, u"width"), u"200.000000");
    EXPECT_EQ(A(main, u"height"), u"100.000000");
    EXPECT_EQ(A(main, u"res"), u"72.000000");
    EXPECT_EQ(A(main, u"scale"), u"1.500000");
    EXPECT_EQ(A(rect, u"x"), u"10.000000");
    EXPECT_EQ(A(rect, u"y"), u"20.000000");
    EXPECT_EQ(A(rect, u"width"), u"40.000000");
    EXPECT_EQ(A(circle, u"radius"), u"15.000000");
    EXPECT_EQ(A(circle, u"x"), u"315.000000");
    EXPECT_EQ(A(circle, u"y"), u"320.000000");
    EXPECT_EQ(A(circle, u"width"), u"-");
    // An area whose node id is not a number, and the map whose main image has no frame.
    EXPECT_EQ(A(Node(u"AREA", 2), u"x"), u"-");
    EXPECT_EQ(A(Node(u"IMG", 1), u"width"), u"-");
    EXPECT_EQ(A(Node(u"AREA", 3), u"x"), u"-");

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(content->Serialize(bytes));
    terntest::KeepOutput("kd", "imagemap-ei.xml", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

TEST_F(ImageMapTest, TargetWidthSetsResolutionPerFrame)
{
    LockLayout(true);
    TernContentProcess(doc, 1.5, 72, 400).Process();
    EXPECT_EQ(A(Node(u"IMG", 0), u"res"), u"2.000000");
    EXPECT_EQ(A(Node(u"IMG", 0), u"scale"), u"1.000000");
    EXPECT_EQ(A(Node(u"AREA", 0), u"res"), u"10.000000");
    // No division by a frame without width: the given resolution and scale.
    EXPECT_EQ(A(Node(u"IMG", 2), u"width"), u"0.000000");
    EXPECT_EQ(A(Node(u"IMG", 2), u"res"), u"72.000000");
    EXPECT_EQ(A(Node(u"IMG", 2), u"scale"), u"1.500000");
}

TEST_F(ImageMapTest, AnEiWhoseLayoutIsNotCheckedOutIsUntouched)
{
    LockLayout(false);
    TernContentProcess(doc, 1.5, 72, 0).Process();
    EXPECT_EQ(A(Node(u"IMG", 0), u"width"), u"-");
}

} // namespace imagemaptest
