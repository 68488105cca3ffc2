// Keeps TernDesk's palettes and the shared selection context (TernSelectionContext) in
// step with the user's selection. Attached to the host's selection manager by the
// start-up service in normal mode, detached at shut-down. Main thread only.
//
// A selection change stores the selected items' common EI in TernCore (-1 when they
// belong to different EIs, 0 when none has one) and updates; an attribute change updates
// only when it touches the text suite. An update, in this order: the foreign-EI flag is
// cleared, the content palette and then the object-property palette refreshed (each runs
// its document's or its last search again when the front document changed: an order
// opened or closed one); without a front document it stops there.
// A new front document is remembered and handed to the local login's document check.
// Then the editable-document flag (a server document not read-only), the tag of the
// selection (the text suite's, else the single selected box's), the foreign-EI flag (a
// selected item of an EI the document has not locked; never for a read-only document),
// the front document's and publication instance's ids; last the tag information goes to
// the content palette, in use when its EI is one the document has checked out; then the
// math bridge hears of the selection. The template-box and tool-info palettes hear of it
// after the ids are written, before the tag information; the import palette takes the
// document after the tag information, before the math bridge, and reloads its virtual
// paths when the document's CE id is not the one it last took (after the
// editable-document flag). Without a front document the import palette takes no
// document, the template box is told of no selection and the tool info's text is
// cleared.
#pragma once
#include "core/HostIds.h"
#include "ui/SelectionObserver.h"

#include <cstdint>
#include <memory>

class ILxItemSuite;
class LxDocument;

namespace host {
class SelectionManager;
}

class COvLxSelectionObserver : public host::ActiveSelectionObserver {
public:
    // The tag information handed to the content palette.
    struct TagInfo {
        bool hasTag = false;
        int32_t objectType = 0;
        int32_t objectId = 0; // an EI's id as the document maps it
        int32_t index = 0;
        bool multiple = false;
        bool inUse = false;
        bool operator==(const TagInfo&) const = default;
    };

    // What an update tells, in the order it tells it. The default calls the palettes
    // that are open and the local login.
    class Targets {
    public:
        virtual ~Targets() = default;
        // The autotag palette's page items.
        virtual void RefreshAutotagPalette();
        virtual void RefreshContentPalette();
        virtual void RefreshPropertyPalette();
        virtual void CheckDocumentUser(const host::UIDRef& document);
        virtual void SetContentTagInfo(const TagInfo& info);
        // The template-box palette's boxes; `selection` null: no document is in front.
        virtual void TemplateBoxSelectionChanged(host::SelectionManager* selection);
        // The tool-info palette's text for `selection` in document `front`.
        virtual void ToolInfoSelectionChanged(const host::UIDRef& front, host::SelectionManager* selection);
        // The tool-info palette's text emptied: no document is in front.
        virtual void ClearToolInfo();
        // The import palette: the CE id it last took, a new one, the front document (empty:
        // none).
        virtual int32_t GetImportPaletteCE();
        virtual void SetImportPaletteCE(int32_t ceId);
        virtual void UpdateImportPaletteFromDocument(const LxDocument& document);
        // `items`: the selection's item suite, null when it has none.
        virtual void MathSelectionChanged(ILxItemSuite* items);
    };

    // `targets` null: the default ones.
    explicit COvLxSelectionObserver(std::unique_ptr<Targets> targets = nullptr);
    ~COvLxSelectionObserver() override;

    void HandleSelectionChanged(const host::SelectionMessage& message) override;
    void HandleSelectionAttributeChanged(const host::SelectionMessage& message) override;
    void Update();

private:
    // The selection context's front document and publication-instance ids: `front`'s, or 0.
    static void SetFrontDocumentIds(const host::UIDRef& front);

    std::unique_ptr<Targets> mTargets;
};
