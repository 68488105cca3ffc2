// HYPERLINK and ANCHOR instructions of the text-range writer.
#include "content/COvLxXMLGenerator.h"
#include "content/LinkedObjectRef.h"
#include "document/LxDocument.h"
#include "content/TernHyperlinkInfo.h"

#include "model/Layout.h"

#include <algorithm>

namespace hyperlinkwriter {

// Colons of URLs and names travel as "%3A": the data's fields are colon-separated.
std::wstring EscapeColons(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    // Each colon is replaced on its own, so "a:b:c" becomes "a%3Ab%3Ac".
    for (wchar_t c : text) {
        if (c == L':')
            out += L"%3A";
        else
            out.push_back(c);
    }
    return out;
}

// Without a database or a document the id is 0.
int32_t OwnDocumentId(host::Database* db)
{
    host::Document* d = db ? host::GetDocument(db) : nullptr;
    return d ? LxDocument(host::UIDRef(db, d->GetUID())).GetDocumentId() : 0;
}

} // namespace hyperlinkwriter

using namespace hyperlinkwriter;

// A link starting at 5 with length 3 matches index 5 with edge 0 and index 8 with edge 1. The
// start is tested first, so an empty link is reported as a start. Where one link ends and another
// begins, the earlier one in the list wins. On an empty result edge is left unchanged.
std::shared_ptr<LinkedObjectRef> COvLxXMLGenerator::FindHyperlinkAt(const KdDocument::StoryHyperlinks& list,
                                                                    int32_t story, int32_t index, int32_t& edge)
{
    if (!list)
        return {};
    for (const std::shared_ptr<LinkedObjectRef>& link : *list) {
        const auto& source = link->GetSource();
        if (static_cast<int32_t>(source->GetStory()) != story)
            continue;
        if (index == source->GetStart()) {
            edge = 0;
            return link;
        }
        if (index == source->GetStart() + source->GetLength()) {
            edge = 1;
            return link;
        }
    }
    return {};
}

// For a text anchor the id is compared with the story, so both story and index have to match.
std::shared_ptr<TernHyperlinkInfo> COvLxXMLGenerator::FindAnchorAt(const KdDocument::StoryAnchors& list, int32_t story,
                                                                   int32_t index)
{
    if (!list)
        return {};
    for (const std::shared_ptr<TernHyperlinkInfo>& anchor : *list)
        if (anchor->GetType() == TernHyperlinkInfo::kTextAnchor && anchor->GetId() == story &&
            anchor->GetAnchorIndex() == index)
            return anchor;
    return {};
}

void COvLxXMLGenerator::WriteHyperlink(xercesc::DOMElement* parent, const std::shared_ptr<LinkedObjectRef>& link,
                                       int32_t edge)
{
    if (!link || (edge != 0 && edge != 1))
        return;
    // The same document id and link UID are used for both edges, which lets a reader pair an "off"
    // with its "on".
    const int32_t d = link->GetDestinationDocumentId(OwnDocumentId(link->GetDatabase()));
    const std::wstring dh = std::to_wstring(d) + L"_" + std::to_wstring(link->GetUID());
    if (edge == 1) {
        AppendPI(parent, L"HYPERLINK", L"off:" + dh);
        return;
    }
    const std::shared_ptr<TernHyperlinkInfo>& dest = link->GetDestination();
    std::wstring data = L"on:" + dh + L":";
    if (dest->GetType() == TernHyperlinkInfo::kURL) {
        data += L"1:" + EscapeColons(dest->GetURL());
    } else {
        // A target inside a document gives, for example, "on:7_12:2:7_30:Name:7" for link 12 and
        // destination 30 in document 7. A URL target has the marker 1 and just the escaped address
        // after it.
        data += L"2:" + std::to_wstring(d) + L"_" + std::to_wstring(link->GetDestinationUID()) + L":" +
                EscapeColons(dest->GetOwnName()) + L":" + std::to_wstring(d);
    }
    AppendPI(parent, L"HYPERLINK", data);
}

// Document 7 with an anchor 12 named "Top" that a hyperlink targets gives "7_12:Top:true".
void COvLxXMLGenerator::WriteAnchor(int32_t documentId, xercesc::DOMElement* parent,
                                    const std::shared_ptr<TernHyperlinkInfo>& anchor)
{
    if (!anchor)
        return;
    AppendPI(parent, L"ANCHOR",
             std::to_wstring(documentId) + L"_" + std::to_wstring(anchor->GetUID()) + L":" +
                 EscapeColons(anchor->GetName()) + L":" + (anchor->GetTargetingHyperlink() ? L"true" : L"false"));
}
