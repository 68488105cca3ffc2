// The text suite on the abstract selection: forwards each call to the text suites of the
// current concrete selections, walked from the last to the first. Queries answer the first
// non-zero answer (0 when none); actions run in one command sequence, set the global error
// code to each result and stop at the first failure. No exception leaves a call.
#pragma once
#include "document/IOvLxTextSuite.h"

class COvLxTextSuiteASB : public host::CPMUnknown<IOvLxTextSuite> {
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
