// The text suite on the text selection's concrete selection: works on the selected range of
// the text target through the tag utilities. No exception leaves a call: it is logged and
// the call answers as it would without a text target.
#pragma once
#include "document/IOvLxTextSuite.h"

class COvLxTextSuiteCSB : public host::CPMUnknown<IOvLxTextSuite> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t HasTag() const override;
    int32_t ApplyTag(IOvLxDataTagTextAttr* attr) override;
    int32_t GetTagInfo(LxTagInfo& info) override;
    int32_t RemoveTags() override;
    int32_t WriteSelectionText(xercesc::DOMDocument* document, xercesc::DOMElement* element,
                               LxXMLContent* content) override;
    int32_t IsCaret() const override;
    int32_t GetSelectionFrame(host::UIDRef& frame) override;
    bool HasTextTarget() const override;
    int32_t InsertText(const std::wstring& text, LxTextRunState& format, bool skipAttributes) override;
    bool CanInsertAtCaret() const override;
    int32_t InsertInsPoint(int32_t value) override;
    int32_t UpdateTextFromNode(xercesc::DOMDocument* document, xercesc::DOMElement* element,
                               LxXMLContent* content) override;
};
