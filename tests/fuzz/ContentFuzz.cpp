// Feeds arbitrary bytes to the readers of EI content from outside: the first byte picks
// the reader (content XML, then the walk of the content tree over it and the edits a
// content goes through; a content record; an EI schema, then its questions), the rest is
// the input.
#include "ContentManager/LxContentTreeShape.h"
#include "ContentManager/LxXMLContent.h"
#include "OvSerializer.h"
#include "content/EISchema.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using xercesc::DOMElement;

// The content tree's walk as the view builds its items: depth first over the shown child
// elements, each with its display text and node id, the first item of an id kept in the
// index. A display text is "[file name]" or at most its length of leading text.
void WalkTree(const DOMElement* element, std::map<int32_t, const DOMElement*>& index)
{
    const std::wstring text = LxContentTreeShape::DisplayTextOf(element);
    if (text.size() > LxContentTreeShape::kDisplayTextLength && (text.front() != L'[' || text.back() != L']'))
        __builtin_trap();
    index.emplace(LxContentNodeId(element), element);
    for (const DOMElement* child = element->getFirstElementChild(); child; child = child->getNextElementSibling())
        if (LxContentTreeShape::IsShownChild(child))
            WalkTree(child, index);
}

void ReadContent(const uint8_t* data, size_t size)
{
    LxXMLContent* content = new LxXMLContent(6, 21);
    if (content->LoadXml(data, size)) {
        if (xercesc::DOMDocument* document = content->GetDocument())
            if (const DOMElement* root = document->getDocumentElement()) {
                std::map<int32_t, const DOMElement*> index;
                WalkTree(root, index);
            }
        std::vector<uint8_t> bytes;
        (void)content->Serialize(bytes);
        std::map<int32_t, int32_t> ids;
        content->MapNodeIds(*content, ids);
        (void)content->FindNode(1);
        (void)content->ClearNodeContent(2);
        content->RemoveNodes({3});
        (void)content->NewNodeId();
        OvMemSerializer out(nullptr, 0, true);
        if (content->Write(out)) {
            OvMemSerializer in(out.GetData(), out.GetSize(), false);
            LxXMLContent* again = new LxXMLContent(6, 21);
            (void)again->Read(in);
            again->Release();
        }
    }
    content->Release();
}

void ReadRecord(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> record(data, data + size);
    OvMemSerializer in(record.data(), record.size(), false);
    LxXMLContent* content = new LxXMLContent(6, 21);
    (void)content->Read(in);
    content->Release();
}

void ReadSchema(const uint8_t* data, size_t size)
{
    EISchema schema;
    if (!schema.Load(data, size))
        return;
    for (const wchar_t* name : {L"NEWS", L"BODY", L"p"}) {
        std::vector<std::wstring> children;
        schema.GetChildElementNames(name, children);
        std::vector<std::pair<std::wstring, std::wstring>> defaults;
        schema.GetAttributeDefaults(name, defaults);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    xercesc::XMLPlatformUtils::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    switch (data[0] % 3) {
    case 0:
        ReadContent(data + 1, size - 1);
        break;
    case 1:
        ReadRecord(data + 1, size - 1);
        break;
    default:
        ReadSchema(data + 1, size - 1);
        break;
    }
    return 0;
}
