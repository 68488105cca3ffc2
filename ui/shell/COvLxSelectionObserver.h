// Keeps TernDesk's palettes and the shared selection context (TernSelectionContext) in
// step with the user's selection: it publishes each step to the palettes' listeners,
// which their rooms subscribe (TernSelectionBroadcaster). Attached to the host's selection manager by the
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
#include "TernSelectionBroadcaster.h"
#include "ui/SelectionObserver.h"

#include <cstdint>
#include <memory>

class COvLxSelectionObserver : public host::ActiveSelectionObserver {
public:
    // The tag information handed to the content palette.
    using TagInfo = TernSelectionSubscriber::TagInfo;

    // What an update tells, in the order it tells it. The default tells the local login
    // of a new front document and publishes every other step to the palettes' listeners
    // (TernSelectionBroadcaster).
    class Targets : public TernSelectionBroadcaster {
    public:
        void CheckDocumentUser(const host::UIDRef& document) override;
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
