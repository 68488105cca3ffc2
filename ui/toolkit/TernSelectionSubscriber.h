// What the selection observer tells TernDesk's palettes, one call per step of an update in
// the observer's order (COvLxSelectionObserver.h). A palette room subscribes a listener to
// the broadcaster (TernSelectionBroadcaster.h) and overrides the steps it shows; every
// other step does nothing. Main thread only.
#pragma once
#include "core/HostIds.h"

#include <cstdint>

class ILxItemSuite;
class LxDocument;

namespace host {
class SelectionManager;
}

class TernSelectionSubscriber {
public:
    // The tag information of the selection.
    struct TagInfo {
        bool hasTag = false;
        int32_t objectType = 0;
        int32_t objectId = 0; // an EI's id as the document maps it
        int32_t index = 0;
        bool multiple = false;
        bool inUse = false;
        bool operator==(const TagInfo&) const = default;
    };

    virtual ~TernSelectionSubscriber() = default;

    // The autotag palette's page items.
    virtual void RefreshAutotagPalette() {}
    virtual void RefreshContentPalette() {}
    virtual void RefreshPropertyPalette() {}
    // A new front document, for the local login's check of its user.
    virtual void CheckDocumentUser(const host::UIDRef& /*document*/) {}
    virtual void SetContentTagInfo(const TagInfo& /*info*/) {}
    // The template-box palette's boxes; `selection` null: no document is in front.
    virtual void TemplateBoxSelectionChanged(host::SelectionManager* /*selection*/) {}
    // The tool-info palette's text for `selection` in document `front`.
    virtual void ToolInfoSelectionChanged(const host::UIDRef& /*front*/, host::SelectionManager* /*selection*/) {}
    // The tool-info palette's text emptied: no document is in front.
    virtual void ClearToolInfo() {}
    // The import palette: the CE id it last took (0 when it took none), a new one, the
    // front document (not valid: none).
    virtual int32_t GetImportPaletteCE() { return 0; }
    virtual void SetImportPaletteCE(int32_t /*ceId*/) {}
    virtual void UpdateImportPaletteFromDocument(const LxDocument& /*document*/) {}
    // `items`: the selection's item suite, null when it has none.
    virtual void MathSelectionChanged(ILxItemSuite* /*items*/) {}
    // The document is closing (the document responder tells it): a palette drops what it
    // borrowed of it.
    virtual void DocumentClosing(const host::UIDRef& /*document*/) {}
};
