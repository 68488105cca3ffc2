// Shared by the EI content tests: contents made from the demo store's files, EI items with
// the record fields the palette reads, and a recording TernContentDocumentImpl.
#pragma once

#include "ContentManager/LxXMLContent.h"
#include "SoapData.h"
#include "TernContentDocumentImpl.h"
#include "TernItem.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace contenttest {

inline std::string DemoFile(const std::string& name)
{
    std::ifstream in(std::string(TERN_BINARY_DIR) + "/demo/files/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A content of EI `id` (one reference for the caller) holding `xml` and the demo schema.
inline LxXMLContent* MakeContent(const std::string& xml, int32_t id = 21, std::string schema = std::string())
{
    auto* content = new LxXMLContent(6, id);
    EXPECT_TRUE(content->LoadXml(reinterpret_cast<const uint8_t*>(xml.data()), xml.size())) << xml;
    if (schema.empty())
        schema = DemoFile("news.xsd");
    content->SetSchema(reinterpret_cast<const uint8_t*>(schema.data()), schema.size());
    content->SetName(L"NEWS");
    return content;
}

// An EI item with record fields 12 (boxes may be bound), 34 (editable), 29 and 31.
inline TernItemRef MakeEi(int32_t id, int32_t binding = 1, int32_t editable = 1, int32_t group = 0, int32_t move = 0)
{
    SOBase record(6, nullptr, 45);
    record.SetInt(1, id);
    record.SetString(8, L"EI " + std::to_wstring(id));
    record.SetInt(3, 101);
    record.SetInt(12, binding);
    record.SetInt(34, editable);
    record.SetInt(29, group);
    record.SetInt(31, move);
    record.SetInt(33, id);
    return TernItemRef(record.GetItem());
}

inline std::u16string Attr(const xercesc::DOMElement* element, const char16_t* name)
{
    return element ? std::u16string(element->getAttribute(name)) : u"(no element)";
}

// Records every operation; binding answers `bindResult`.
struct RecordingDocument : TernContentDocumentImpl {
    std::vector<std::string> calls;
    std::vector<std::wstring> boundNames;
    bool bindResult = true;
    int32_t movedTo = 0, moveFlag = -1;
    void Unmark() override { calls.push_back("Unmark"); }
    void MarkContentUsed(LxXMLContent* content) override
    {
        calls.push_back("MarkContentUsed");
        if (content)
            content->SetModified(true);
    }
    bool TagSelectionWithNode(xercesc::DOMElement*, const std::wstring& name, LxXMLContent*) override
    {
        calls.push_back("TagSelectionWithNode");
        boundNames.push_back(name);
        return bindResult;
    }
    void PlaceNodeContent(xercesc::DOMElement*, LxXMLContent*) override { calls.push_back("PlaceNodeContent"); }
    void MoveSelectionToEi(int32_t target, int32_t flag) override
    {
        calls.push_back("MoveSelectionToEi");
        movedTo = target;
        moveFlag = flag;
    }
    void InsertBoxes() override { calls.push_back("InsertBoxes"); }
    void RemoveBoxes() override { calls.push_back("RemoveBoxes"); }
};

} // namespace contenttest
