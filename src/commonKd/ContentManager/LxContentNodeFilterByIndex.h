// A DOM filter that accepts the elements whose "nodeid" is one of a set of node ids and
// skips every other node (their children are still visited).
#pragma once

#include <xercesc/dom/DOMNodeFilter.hpp>

#include <cstdint>
#include <set>

class LxContentNodeFilterByIndex : public XERCES_CPP_NAMESPACE_QUALIFIER DOMNodeFilter {
public:
    explicit LxContentNodeFilterByIndex(std::set<int32_t> nodeIds) : mNodeIds(std::move(nodeIds)) {}

    FilterAction acceptNode(const XERCES_CPP_NAMESPACE_QUALIFIER DOMNode* node) const override;

private:
    std::set<int32_t> mNodeIds;
};
