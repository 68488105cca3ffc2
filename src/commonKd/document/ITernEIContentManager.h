// TernCore's EI content manager on the session's workspace: brings the page items of a
// placed EI up to date from new content XML, places EIs with the EIs nested at their
// insertion points, copies EI content between EIs and reports overflowing text. Both
// plug-ins reach it by interface ID; slot order is shared. Main thread only.
#pragma once
#include "TernIDs.h"
#include "core/HostIds.h"
#include "core/ObjectModel.h"

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
XERCES_CPP_NAMESPACE_END

class LxXMLContent;

class ITernEIContentManager : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_ITERNEICONTENTMANAGER;

    // A node whose tagged text runs past the last character its frames show.
    struct overflow {
        int32_t nodeId = 0;
        int32_t nodeId2 = 0; // the same node id
        int32_t characters = 0; // how far the range ends beyond the last visible character
    };

    // Rewrites the EI's items in the open document from `content` (taken over, also on
    // failure) and makes it the EI's cached content. False when the document is not open
    // or the EI has no cached content. Throws OvException "Content locked" when an item of
    // the EI has its content locked; the document and the cached content are then unchanged.
    virtual bool UpdateEi(int32_t documentId, XERCES_CPP_NAMESPACE_QUALIFIER DOMDocument* content,
                          int32_t documentType, int32_t eiId, int32_t eiRecordValue) = 0;
    // Places the server's content of `sourceEiId` into the items of `targetEiId` and then,
    // level by level, the EIs nested at its insertion points. True when a pair was placed.
    virtual bool PlaceEis(int32_t documentId, int32_t sourceEiId, int32_t documentType, int32_t targetEiId) = 0;
    // Appends a record per tagged node of the EI that runs past its story's last frame.
    // Throws OvSoapException 2 "Doc Id: <id>" when the document is not open.
    virtual void GetBoxOverflowInfo(int32_t documentId, int32_t eiId, std::vector<overflow>& out) = 0;
    // Merges the server's content of the source EI into the target's cached content and
    // moves the items (tags included) to the target EI; adds the ids given to copied nodes.
    virtual void CopyEiContent(int32_t sourceEiId, int32_t targetEiId, const host::UIDList& items,
                               std::set<int32_t>& newNodeIds) = 0;
    // Removes the nodes from the EI's cached content.
    virtual void FilterNodes(int32_t eiId, const std::set<int32_t>& nodeIds) = 0;
    // The EI's cached content with one reference for the caller; null when none.
    virtual LxXMLContent* GetEiContent(int32_t eiId) = 0;
    // Where the images of package content (document type 10) come from.
    virtual void SetContext(bool fromPackage, const std::wstring& packagePath, const std::wstring& previewFolder) = 0;
    // GetBoxOverflowInfo for each EI of `eiIds` in turn, its records handed to `each` with the
    // EI's index (none when the server has no content for it or the document has no item of
    // it); the document's items are read once for all, and the server is asked once for
    // each EI with items, however often the list names it. Throws where
    // GetBoxOverflowInfo would, before the first visit; `each` may throw to stop.
    using OverflowVisitor = std::function<void(size_t index, const std::vector<overflow>& records)>;
    virtual void VisitBoxOverflows(int32_t documentId, const std::vector<int32_t>& eiIds,
                                   const OverflowVisitor& each) = 0;

protected:
    ~ITernEIContentManager() = default;
};
