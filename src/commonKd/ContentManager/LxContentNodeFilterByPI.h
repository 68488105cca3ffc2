// A DOM filter that accepts the processing instructions of one target and rejects
// every other node. It keeps the caller's pointer: the caller keeps the text alive.
#pragma once

#include <xercesc/dom/DOMNodeFilter.hpp>

class LxContentNodeFilterByPI : public XERCES_CPP_NAMESPACE_QUALIFIER DOMNodeFilter {
public:
    // A null or empty target accepts instructions with an empty target.
    explicit LxContentNodeFilterByPI(const wchar_t* target) : mTarget(target) {}

    FilterAction acceptNode(const XERCES_CPP_NAMESPACE_QUALIFIER DOMNode* node) const override;

private:
    const wchar_t* mTarget;
};
