// The applier of content XML to a document: inserts an element's story markup into a
// story, writes an element's text back into the EI content, places a GRAPHIC's preview
// into a frame, and duplicates boxes and stories. Two implementations: the layout
// client's LxContentUpdater and the model plug-in's own updater for EI packages. Main
// thread only, inside the caller's command sequence when it has one.
#pragma once

#include "core/HostIds.h"

#include <xercesc/dom/DOMElement.hpp>

#include <cstdint>
#include <set>

namespace host {
class HostObject;
}

class TernBaseContentUpdater {
public:
    // Told about each page item an updater created for a content element, with that
    // element's node id.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void ItemCreated(const host::UIDRef& item, int32_t nodeId) = 0;
    };

    // `target` (not owned; the caller keeps it alive): an object of the document that
    // receives the content, normally its text workspace; its database is the document's.
    explicit TernBaseContentUpdater(host::HostObject* target) : mTarget(target) {}
    virtual ~TernBaseContentUpdater() = default;
    TernBaseContentUpdater(const TernBaseContentUpdater&) = delete;
    TernBaseContentUpdater& operator=(const TernBaseContentUpdater&) = delete;

    // Inserts the element's content before the story's final paragraph end. The paragraph
    // style (0: none), tag and inline set are read only by the model plug-in's updater;
    // `inlines` holds the inline items already in the story, and the updater erases those
    // it reuses.
    virtual void InsertContent(xercesc::DOMElement* element, const host::UIDRef& story, host::UID paragraphStyle,
                               int32_t nodeId, int32_t objectType, int32_t objectId, std::set<host::UID>& inlines) = 0;
    // Writes the element's text back into the EI content.
    virtual void UpdateContentNode(xercesc::DOMElement* element, int32_t nodeId, int32_t objectType,
                                   int32_t objectId) = 0;
    // Places the image of the element's GRAPHIC into the frame and records the tag.
    virtual void PlaceImage(const host::UIDRef& frame, xercesc::DOMElement* element, int32_t nodeId,
                            int32_t objectType, int32_t objectId) = 0;
    // The copy (20 pt right and down, same layer, EI data kept), or a null reference.
    virtual host::UIDRef CopyItem(const host::UIDRef& item) = 0;
    // The story of a copy of the story's frames, emptied, or a null reference.
    virtual host::UIDRef CopyStory(const host::UIDRef& story) = 0;
    virtual void AddListener(Listener* listener) = 0;
    virtual void RemoveListener(Listener* listener) = 0;

    host::HostObject* GetTarget() const { return mTarget; }

protected:
    host::HostObject* mTarget;
};
