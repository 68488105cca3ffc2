/*
 * Lets the user drag out a text note and puts it on the spread's annotation layer. While dragging,
 * SizeNote creates one note and then resizes it, and mFeedback shows it through a plain pointer.
 * Finish either drops the note or stamps its owner, and CommitShapes hands it to the layer, opens
 * the palette for typing and switches to the select tool.
 */
#include "AnnotTextTracker.h"
#include "OverlayPaletteIDs.h"
#include "TernAnnotPanel.h"

#include "ui/DialogController.h"
#include "ui/EventHandler.h"
#include "ui/KeyFocus.h"
#include "ui/PaletteManager.h"

#include "OvAnnotDefaultValues.h"
#include "OvAnnotOwnerStamp.h"
#include "OvImplementationFactory.h"
#include "OvOverlaySpan.h"
#include "OvOverlayToolIDs.h"
#include "annotations/OvAnnotLayer.h"
#include "annotations/OvAnnotTextShape.h"
#include "core/DatabaseTransaction.h"
#include "ui/ToolBox.h"

OV_REGISTER_IMPLEMENTATION(AnnotTextTracker, host::ITracker, tern::kAnnotTextTrackerImpl);

AnnotTextTracker::AnnotTextTracker(host::HostObject* boss) : OvCreationTracker(boss) {}

AnnotTextTracker::~AnnotTextTracker() = default;

bool AnnotTextTracker::CanCreate() { return OvCanCreateAnnotations(); }

void AnnotTextTracker::SizeNote(host::PMPoint a, host::PMPoint b)
{
    double x = 0, y = 0, w = 0, h = 0;
    OvOverlaySpan(a.x, b.x, x, w);
    OvOverlaySpan(a.y, b.y, y, h);
    // Later calls resize the same note, because mFeedback holds its raw pointer; a new note here
    // would leave that pointer dangling.
    if (mNote) {
        mNote->SetX(x);
        mNote->SetY(y);
        mNote->SetWidth(w);
        mNote->SetHeight(h);
        return;
    }
    mNote = std::make_unique<OvAnnotTextShape>(x, y, w, h);
    const OvAnnotDefaultValues& defaults = OvAnnotDefaultValues::Instance();
    mNote->SetLineColour(defaults.GetLineColour());
    mNote->SetBackgroundColour(defaults.GetBackgroundColour());
    mNote->SetTextColour(defaults.GetTextColour());
    mNote->SetLineWidth(defaults.GetLineWidth());
    mNote->SetFontSize(defaults.GetTextSize());
    mFeedback.push_back(mNote.get());
}

void AnnotTextTracker::Finish(host::PMPoint start, host::PMPoint end)
{
    if (!IsDragged()) {
        // The feedback list is emptied before the note it points to is destroyed. With mNote null,
        // CommitShapes then returns at once.
        mFeedback.clear();
        mNote.reset();
        return;
    }
    SizeNote(start, end);
    if (mNote)
        OvStampAnnotOwner(*mNote);
}

void AnnotTextTracker::CommitShapes()
{
    if (!mNote)
        return;
    if (OvAnnotLayer* layer = Layer()) {
        host::DatabaseTransaction txn(fSpread.db);
        OvAnnotTextShape* note = mNote.get();
        layer->AddShape(note);
        layer->Select(note);
        note->SetSpreadUID(fSpread.uid);
        MarkModified();
        InvalidateShape(note);
        // The raw pointer stays valid after the release, so mFeedback still has to be cleared by
        // hand.
        static_cast<void>(mNote.release()); // the layer owns it now
        mFeedback.clear();
        if (TernAnnotPanel* panel = ShowAnnotPalette()) {
            FocusNoteEditor();
            panel->SetSelection(layer->GetSelection(), true);
        }
    }
    // Reached whenever there was a note, even if the spread gave no layer to put it on.
    host::ToolBox& tools = host::GetToolBox();
    if (host::ITool* select = tools.QueryTool(tern::kAnnotSelectToolBoss))
        static_cast<void>(tools.SetActiveTool(select, host::kTextSelectionSlot));
}

TernAnnotPanel* AnnotTextTracker::ShowAnnotPalette()
{
    if (host::PaletteManager* palettes = host::PaletteManager::Get()) {
        if (!palettes->IsShown(tern::kAnnotPalette.widget)) {
            if (!palettes->Show(tern::kAnnotPalette.widget))
                return TernAnnotPanel::GetInstance();
        }
        // A palette can be shown yet hidden behind another tab of its frame, so its tab is brought
        // forward as well.
        if (!palettes->IsVisible(tern::kAnnotPalette.widget))
            palettes->ShowTab(tern::kAnnotPalette.widget);
    }
    return TernAnnotPanel::GetInstance();
}

void AnnotTextTracker::FocusNoteEditor()
{
    // Each lookup passes on an empty result if the one before it failed, so a missing palette,
    // panel or view leaves the focus where it is.
    host::PaletteManager* palettes = host::PaletteManager::Get();
    auto panel = palettes ? host::QueryAs<host::IPanelControlData>(palettes->GetPanel(tern::kAnnotPalette.widget))
                          : host::InterfacePtr<host::IPanelControlData>();
    host::ObjRef<host::HostObject> editor =
        panel ? panel->FindWidget(tern::kAnnotPalette.viewWidget, 9999) : host::ObjRef<host::HostObject>();
    auto handler = editor ? host::QueryAs<host::IEventHandler>(editor.get()) : host::InterfacePtr<host::IEventHandler>();
    if (handler && host::GetKeyFocus() != handler.get())
        host::SetKeyFocus(handler.get());
}
