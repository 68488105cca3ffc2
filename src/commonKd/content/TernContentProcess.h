// Image maps of a document's EIs: measures the frames tied to the main image, rectangles
// and circles of each image map in the cached EI content and writes their sizes,
// positions, resolution and scale into the elements, so that the server gets the geometry
// as laid out. Built for one check-in of one document: the node map reflects the document
// when the object is made. Main thread only; nothing is reported.
#pragma once

#include "document/KdPageItem.h"

#include "core/HostIds.h"
#include "model/TextRange.h"

#include <xercesc/dom/DOMElement.hpp>

#include <cstdint>
#include <map>
#include <utility>

class TernContentProcess {
public:
    // `targetWidth` 0: "res" and "scale" are `resolution` and `scale`; otherwise "res" is the
    // target width over the element's own frame width and "scale" 1.
    TernContentProcess(const host::UIDRef& document, double scale, double resolution, int32_t targetWidth);
    virtual ~TernContentProcess() = default;

    // Every image map of the document's EIs whose layout is checked out gets its geometry,
    // written into the content manager's cached content (sending it is the caller's).
    void Process();
    // The geometry of one image map element of the EI.
    void ProcessImageMap(int32_t eiId, xercesc::DOMElement* imageMap);
    // The page item tagged to the element's "nodeid" in the EI; the null item when the id
    // is absent, not a number or 0, or tags text rather than an item.
    KdPageItem FindItemForNode(int32_t eiId, const xercesc::DOMElement* element) const;

private:
    struct Entry {
        int kind = 0; // 1 tagged text, 2 tagged page item
        host::UIDRef ref; // the story (kind 1) or the item (kind 2)
        host::RangeData range; // kind 1
    };
    void AddItemsBelow(const host::UIDRef& object);
    void AddTaggedItem(const host::UIDRef& item);
    void WriteGeometry(xercesc::DOMElement* element, const host::PMRect& box) const;

    host::UIDRef mDocument;
    double mScale;
    double mResolution;
    int32_t mTargetWidth;
    std::map<std::pair<int32_t, int32_t>, Entry> mNodes; // (object id, node id); the first entry stays
};
