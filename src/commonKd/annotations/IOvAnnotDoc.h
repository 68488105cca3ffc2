// TernDesk's service of a document's annotations, on documents: the annotation layers of
// all spreads (selection, deletion, ownership, redraw) and the ".wmx" sidecar file beside
// the document.
#pragma once
#include "TernIDs.h"
#include "core/ObjectModel.h"

#include <string>
#include <vector>

class OvAnnotShape;

class IOvAnnotDoc : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_IOVANNOTDOC;

    // Clears the selection of every layer and redraws the shapes that were selected.
    virtual void DeselectAll() = 0;
    // Writes every layer into the sidecar file; false when it could not be written whole
    // (the previous file then stays).
    [[nodiscard]] virtual bool Save() = 0;
    // Replaces the layers the sidecar file names by its content; false, and nothing
    // changed, when there is no file or it cannot be read whole.
    [[nodiscard]] virtual bool Load() = 0;
    // The document's file path with the extension ".wmx"; empty without a file.
    virtual std::wstring GetFilePath() = 0;
    // Moves the selected shapes of every layer to its deleted shapes.
    virtual void DeleteSelected() = 0;
    // Append the live, deleted or selected shapes, spread after spread.
    virtual void GetAllShapes(std::vector<OvAnnotShape*>& out) = 0;
    virtual void GetDeletedShapes(std::vector<OvAnnotShape*>& out) = 0;
    virtual void GetSelectedShapes(std::vector<OvAnnotShape*>& out) = 0;
    // True when nothing is selected or the current user may change every selected shape.
    virtual bool CanModifySelection() = 0;
    // Redraws the shape's stroke bounds in the front layout view.
    virtual void InvalidateShape(OvAnnotShape* shape) = 0;
    // Empties every layer (live and deleted shapes); nothing is redrawn.
    virtual void ClearAll() = 0;
};
