// content.xml streamed piece by piece against the whole DOM serialised at once.
#include "content/ContentXmlStream.h"
#include "content/MlMemBufFormatTarget.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace contentxmlstreamtest {

using namespace xercesc;
namespace fs = std::filesystem;

struct ReleaseDoc {
    void operator()(DOMDocument* d) const { d->release(); }
};
using Doc = std::unique_ptr<DOMDocument, ReleaseDoc>;

Doc Skeleton()
{
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(u"Core");
    Doc doc(impl->createDocument(nullptr, u"MarletDoc", nullptr));
    doc->getDocumentElement()->setAttribute(u"version", u"1");
    for (const char16_t* name : {u"CONTENT", u"LAYOUT", u"INTERACTIVE", u"ENTITY"})
        doc->getDocumentElement()->appendChild(doc->createElement(name));
    return doc;
}

DOMElement* Part(DOMDocument* doc, size_t index)
{
    DOMElement* e = doc->getDocumentElement()->getFirstElementChild();
    while (index-- > 0)
        e = e->getNextElementSibling();
    return e;
}

std::string Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One piece: what a writer adds to a part of a fresh skeleton.
struct Piece {
    size_t part;
    std::function<void(DOMDocument*, DOMElement*)> fill;
};

void Story(DOMDocument* d, DOMElement* content)
{
    DOMElement* story = d->createElement(u"STORY");
    story->setAttribute(u"id", u"7");
    story->setAttribute(u"note", u"a\tb\nc\rd <&> \"q\"");
    story->appendChild(d->createProcessingInstruction(u"PSTYLENAME", u"Body"));
    story->appendChild(d->createTextNode(u"line one\nline\ttwo\r & <three> \u00e9\U0001F600"));
    content->appendChild(story);
}

void Spread(DOMDocument* d, DOMElement* layout)
{
    DOMElement* spread = d->createElement(u"SPREAD");
    spread->setAttribute(u"id", u"3");
    spread->appendChild(d->createElement(u"PAGE"));
    layout->appendChild(spread);
}

void EntityItem(DOMDocument* d, DOMElement* entity)
{
    DOMElement* e = d->createElement(u"EIITEM");
    e->setAttribute(u"ei", u"1001");
    entity->appendChild(e);
}

class ContentXmlStreamTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
};

// Each case's pieces, streamed in order (a fresh skeleton each, the current part begun
// first), make the bytes of one DOM holding all of them.
TEST_F(ContentXmlStreamTest, PiecesMakeTheWholeDocumentsBytes)
{
    const struct {
        const char* name;
        std::vector<Piece> pieces;
    } cases[] = {
        {"every part empty", {}},
        {"stories only", {{0, Story}, {0, Story}}},
        {"layout with its entities made alongside",
         {{0, Story},
          {1, Spread},
          {3, EntityItem},
          {1, Spread},
          {3, EntityItem},
          {3, EntityItem}}},
        {"layout and entities without stories", {{1, Spread}, {3, EntityItem}}},
        {"entities only", {{3, EntityItem}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Doc whole = Skeleton();
        for (const Piece& piece : c.pieces)
            piece.fill(whole.get(), Part(whole.get(), piece.part));
        std::vector<uint8_t> expected;
        ASSERT_TRUE(TernSerializeDom(whole.get(), true, expected));

        Doc empty = Skeleton();
        ContentXmlStream stream(empty.get());
        ASSERT_TRUE(stream.IsOpen());
        ASSERT_EQ(stream.PartCount(), 4u);
        size_t current = 0;
        for (const Piece& piece : c.pieces) {
            // The exporter begins CONTENT and LAYOUT; ENTITY comes along with LAYOUT.
            if (piece.part != 3 && piece.part > current) {
                ASSERT_TRUE(stream.Begin(piece.part));
                current = piece.part;
            }
            Doc part = Skeleton();
            piece.fill(part.get(), Part(part.get(), piece.part));
            ASSERT_TRUE(stream.Append(piece.part, Part(part.get(), piece.part)));
        }
        ASSERT_TRUE(stream.Finish());
        EXPECT_EQ(Bytes(stream.Path()), std::string(expected.begin(), expected.end()));
        EXPECT_TRUE(stream.Finish()); // finished once, stays finished
    }
}

TEST_F(ContentXmlStreamTest, RefusesClosedPartsAndRemovesItsFile)
{
    fs::path path;
    {
        Doc empty = Skeleton();
        ContentXmlStream stream(empty.get());
        ASSERT_TRUE(stream.IsOpen());
        path = stream.Path();
        EXPECT_TRUE(fs::exists(path));
        EXPECT_EQ(fs::status(path).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
        ASSERT_TRUE(stream.Begin(1));
        Doc piece = Skeleton();
        Story(piece.get(), Part(piece.get(), 0));
        EXPECT_FALSE(stream.Append(0, Part(piece.get(), 0))); // CONTENT is closed
        EXPECT_FALSE(stream.Begin(0));
        EXPECT_FALSE(stream.Begin(4));
        EXPECT_FALSE(stream.Append(4, Part(piece.get(), 0)));
        ASSERT_TRUE(stream.Finish());
        EXPECT_FALSE(stream.Begin(3)); // finished
        EXPECT_FALSE(stream.Append(3, Part(piece.get(), 3)));
        EXPECT_NE(Bytes(path).find("<CONTENT/><LAYOUT/>"), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(path));
}

} // namespace contentxmlstreamtest
