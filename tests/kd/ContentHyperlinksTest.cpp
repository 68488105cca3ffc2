// HYPERLINK and ANCHOR instructions of the text-range writer, and the story lists of
// hyperlinks and anchors they come from.
#include "content/COvLxXMLGenerator.h"
#include "FakeModelUtils.h"
#include "FakeTagUtils.h"
#include "document/KdDocument.h"
#include "content/LinkedObjectRef.h"
#include "document/OvKdDocData.h"
#include "StoryMarkupWalk.h"
#include "content/TernHyperlinkInfo.h"

#include "app/Session.h"
#include "model/Hyperlinks.h"
#include "model/LayoutCmds.h"
#include "model/TextCmds.h"

#include "TempHome.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

using namespace host;
using namespace xercesc;

namespace contenthyperlinkstest {

// Fixture with one story of 30 characters in a text frame. Url, Anchor and Link add destinations
// and hyperlinks to the document, and LinkPIs shows the instructions the generator writes for a
// range of the story.
class ContentHyperlinksTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { XMLPlatformUtils::Initialize(); }
    void SetUp() override
    {
        kdtest::RegisterFakeModelUtils();
        kdtest::RegisterFakeTagUtils();
        doc = session.NewDocument(DocumentSetup{});
        // Acquire is paired with Release, and Save comes in between so that the id is stored
        // before the record is let go. This id is the 12 in front of the UIDs in the expected
        // texts, such as "12_" followed by the hyperlink's UID.
        OvKdDocData* record = OvKdDocData::Acquire(doc);
        ASSERT_NE(record, nullptr);
        record->SetDocumentId(12);
        record->Save();
        record->Release();
        UID frame = kInvalidUID;
        ASSERT_EQ(LayoutCmds::NewPageItem(UIDRef(doc.db, GetDocument(doc.db)->Spreads()[0]), kTextFrameBoss,
                                          {10, 10, 500, 400}, ItemShape::kRectangle, &frame),
                  kSuccess);
        UID uid = kInvalidUID;
        ASSERT_EQ(TextCmds::NewStory(doc.db, &uid, frame), kSuccess);
        story = UIDRef(doc.db, uid);
        // Ten digits and twenty letters, so the range 0 to 30 is the whole inserted text and index
        // 10 is the "a".
        ASSERT_EQ(TextCmds::InsertText(story, 0, L"0123456789abcdefghijklmnopqrst"), kSuccess);
    }
    UID Url(const std::wstring& url)
    {
        UID d = kInvalidUID;
        EXPECT_EQ(Hyperlinks::NewDestination(doc.db, {DestinationKind::kURL, L"u", url}, &d), kSuccess);
        return d;
    }
    // Makes a destination at a position in the story's text. It stands in the story whether or not
    // a hyperlink points to it.
    UID Anchor(const std::wstring& name, int32_t index)
    {
        HyperlinkDestinationData data;
        data.kind = DestinationKind::kTextAnchor;
        data.name = name;
        data.story = story.uid;
        data.index = index;
        UID d = kInvalidUID;
        EXPECT_EQ(Hyperlinks::NewDestination(doc.db, data, &d), kSuccess);
        return d;
    }
    // The source covers length characters from start, so its end index is start + length. A
    // non-empty other names the document that holds the destination, and the UID is then not one
    // of this document's.
    UID Link(const std::wstring& name, int32_t start, int32_t length, UID destination, const std::wstring& other = {})
    {
        HyperlinkSource source{HyperlinkSourceKind::kText, kInvalidUID, story.uid, start, length};
        UID h = kInvalidUID;
        EXPECT_EQ(Hyperlinks::NewHyperlink(doc.db, name, source, destination, other, &h), kSuccess);
        return h;
    }
    // The HYPERLINK and ANCHOR PIs of the range with the index of the text before which they
    // stand ("@10 HYPERLINK=...").
    std::vector<std::wstring> LinkPIs(int32_t start, int32_t end)
    {
        COvLxXMLGenerator generator;
        DOMElement* element = generator.GetDOMDocument()->createElement(u"R");
        generator.WriteTextRange(story, start, end, element, 0, 0);
        std::vector<std::wstring> out;
        // Only text nodes move the index on, so an instruction is reported at the range's start
        // plus the characters written before it. Several instructions in a row share one index.
        int32_t at = start;
        for (DOMNode* n = element->getFirstChild(); n; n = n->getNextSibling()) {
            if (n->getNodeType() == DOMNode::TEXT_NODE)
                at += static_cast<int32_t>(XMLString::stringLen(n->getNodeValue()));
            if (n->getNodeType() != DOMNode::PROCESSING_INSTRUCTION_NODE)
                continue;
            auto* pi = static_cast<DOMProcessingInstruction*>(n);
            const std::wstring target = kdmarkup::WideOf(pi->getTarget());
            if (target == L"HYPERLINK" || target == L"ANCHOR")
                out.push_back(L"@" + std::to_wstring(at) + L" " + target + L"=" + kdmarkup::WideOf(pi->getData()));
        }
        return out;
    }
    static std::wstring N(UID uid) { return std::to_wstring(uid); }

    // The order matters: members are destroyed in reverse, so the session closes before the
    // temporary home is removed.
    terntest::TempHome home;
    Session session;
    UIDRef doc, story;
};

TEST_F(ContentHyperlinksTest, OnAndOffAtTheSourceEdgesAdjacentAndRangeEnd)
{
    const UID url = Url(L"http://host:8080/a");
    const UID h1 = Link(L"one", 10, 5, url);
    const UID h2 = Link(L"two", 15, 5, url); // starts where the first ends
    // The 1 marks a URL destination. Colons inside the address are written as %3A because the
    // colon separates the fields, while slashes stay as they are.
    const std::wstring on = L":1:http%3A//host%3A8080/a";
    // Where the sources touch at 15, the expected list has only the first one's "off"; the second
    // one appears with its "off" at 20.
    EXPECT_EQ(LinkPIs(0, 30), (std::vector<std::wstring>{L"@10 HYPERLINK=on:12_" + N(h1) + on,
                                                         L"@15 HYPERLINK=off:12_" + N(h1),
                                                         L"@20 HYPERLINK=off:12_" + N(h2)}));
    // A source ending at the range's end gets no "off".
    EXPECT_EQ(LinkPIs(12, 15), (std::vector<std::wstring>{}));
    // The range before this began at 12, inside the source, and so had no "on" either. This one
    // begins exactly on the source's first character and gets it.
    EXPECT_EQ(LinkPIs(10, 15), (std::vector<std::wstring>{L"@10 HYPERLINK=on:12_" + N(h1) + on}));
}

TEST_F(ContentHyperlinksTest, TextAnchorsNamesAndOtherDocuments)
{
    const UID targeted = Anchor(L"A:B", 3);
    const UID lonely = Anchor(L"loose", 25);
    const UID h = Link(L"to:anchor", 10, 2, targeted);
    // An anchor that a hyperlink targets carries that hyperlink's name and "true", while one
    // without a hyperlink carries its own name and "false". For the hyperlink, 2 marks an anchor
    // destination, followed by the destination's id, its name and its document's id, with colons
    // in names escaped.
    EXPECT_EQ(LinkPIs(0, 30),
              (std::vector<std::wstring>{L"@3 ANCHOR=12_" + N(targeted) + L":to%3Aanchor:true",
                                         L"@10 HYPERLINK=on:12_" + N(h) + L":2:12_" + N(targeted) + L":A%3AB:12",
                                         L"@12 HYPERLINK=off:12_" + N(h), L"@25 ANCHOR=12_" + N(lonely) + L":loose:false"}));

    // Destinations in other documents: D from "-ID<number>-V", else 0.
    struct Case {
        std::wstring name;
        int32_t d;
    };
    // The number counts only if it is all digits, stands directly between "-ID" and "-V", and fits
    // 32 bits. So "12x", no digits at all, 99999999999 (above 2147483647) and a "-V" that comes
    // before the "-ID" all give 0.
    for (const Case& c : std::vector<Case>{{L"Page-ID1234-V3.indd", 1234},
                                           {L"Page.indd", 0},
                                           {L"Page-ID12x-V3", 0},
                                           {L"-ID-V", 0},
                                           {L"Page-ID99999999999-V1", 0},
                                           {L"-V1-ID7", 0}}) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        EXPECT_EQ(LinkedObjectRef::DocumentIdOfName(c.name), c.d);
    }
    // The 999 is written as given, without a destination behind it in this document. The id 1234
    // from the other document's name takes the place of 12 throughout, also in front of the
    // hyperlink's own UID, and the destination's name stays empty, hence the "::".
    const UID far = Link(L"far", 20, 1, 999, L"Other-ID1234-V3");
    const std::vector<std::wstring> pis = LinkPIs(20, 22);
    ASSERT_EQ(pis.size(), 2u);
    EXPECT_EQ(pis[0], L"@20 HYPERLINK=on:1234_" + N(far) + L":2:1234_999::1234");
    EXPECT_EQ(pis[1], L"@21 HYPERLINK=off:1234_" + N(far));
}

TEST_F(ContentHyperlinksTest, StoryListsHoldOnlyThatStorysLinksAndAnchors)
{
    const UID url = Url(L"http://x");
    const UID anchor = Anchor(L"here", 4);
    const UID h1 = Link(L"a", 1, 2, url);
    const UID h2 = Link(L"b", 5, 2, anchor);
    UID otherStory = kInvalidUID;
    ASSERT_EQ(TextCmds::NewStory(doc.db, &otherStory), kSuccess);
    ASSERT_EQ(TextCmds::InsertText(UIDRef(doc.db, otherStory), 0, L"elsewhere"), kSuccess);
    UID elsewhere = kInvalidUID;
    // Shares its URL destination with the first link, so it is the source's story, not the
    // destination, that has to keep it out of the list below.
    ASSERT_EQ(Hyperlinks::NewHyperlink(doc.db, L"c", {HyperlinkSourceKind::kText, kInvalidUID, otherStory, 0, 3}, url,
                                       {}, &elsewhere),
              kSuccess);
    KdDocument document(doc);
    const KdDocument::StoryHyperlinks links = document.GetStoryHyperlinks(static_cast<int32_t>(story.uid));
    ASSERT_EQ(links->size(), 2u);
    EXPECT_EQ((*links)[0]->GetUID(), h1);
    EXPECT_EQ((*links)[1]->GetUID(), h2);
    const KdDocument::StoryAnchors anchors = document.GetStoryAnchors(static_cast<int32_t>(story.uid));
    ASSERT_EQ(anchors->size(), 1u);
    EXPECT_EQ((*anchors)[0]->GetUID(), anchor);
    // The anchor knows the hyperlink that points at it, which is where the "true" and the name in
    // its ANCHOR instruction come from.
    EXPECT_EQ((*anchors)[0]->GetTargetingHyperlink(), static_cast<int32_t>(h2));
    EXPECT_EQ(document.GetLinkedObjectRefs(static_cast<int32_t>(otherStory)).size(), 1u);
    // A KdDocument without a document still gives a list that can be dereferenced, just an empty
    // one.
    EXPECT_TRUE(KdDocument().GetStoryHyperlinks(static_cast<int32_t>(story.uid))->empty());
    int32_t edge = -1;
    // The first link covers 1 to 3, so index 3 is its end. It is still found there, with edge set
    // to 1.
    EXPECT_EQ(COvLxXMLGenerator::FindHyperlinkAt(links, static_cast<int32_t>(story.uid), 3, edge), (*links)[0]);
    EXPECT_EQ(edge, 1);
    // Index 1 is where the first link starts in its own story, so the null comes from the story's
    // UID not matching.
    EXPECT_EQ(COvLxXMLGenerator::FindHyperlinkAt(links, static_cast<int32_t>(otherStory), 1, edge), nullptr);
}

} // namespace contenthyperlinkstest
