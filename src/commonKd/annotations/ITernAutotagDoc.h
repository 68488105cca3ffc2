// TernDesk's service of a document's autotag data, on documents: the autotag layers of
// all spreads and master spreads (selection, deletion, reset of the autotag EIs), the
// document's region-id counter, and the ".wmu" sidecar file beside the document.
#pragma once
#include "TernIDs.h"
#include "core/ObjectModel.h"

#include <cstdint>
#include <string>
#include <vector>

class TernAutotagShape;

class ITernAutotagDoc : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_ITERNAUTOTAGDOC;

    // Clears the selection of every layer and redraws the shapes that were selected.
    virtual void DeselectAll() = 0;
    // Writes every layer into the sidecar file; false when it could not be written whole
    // (the previous file then stays).
    [[nodiscard]] virtual bool Save() = 0;
    // Replaces the layers the sidecar file names by its content; false, and nothing
    // changed, when there is no file or it cannot be read whole.
    [[nodiscard]] virtual bool Load() = 0;
    // The document's file path with the extension ".wmu"; empty without a file.
    virtual std::wstring GetFilePath() = 0;
    // Moves the selected regions of every layer to its deleted regions and saves the
    // layers; the document is marked modified.
    virtual void DeleteSelected() = 0;
    // Appends the selection of every master spread's layer, then every spread's.
    virtual void GetSelectedShapes(std::vector<TernAutotagShape*>& out) = 0;
    // Always true: regions belong to no user.
    virtual bool CanModifySelection() = 0;
    // Redraws the shape's stroke bounds in the front layout view.
    virtual void InvalidateShape(TernAutotagShape* shape) = 0;
    // A new region id, unique in the document: the counter, incremented and stored.
    virtual uint32_t NextRegionId() = 0;
    // Zeroes the autotag EI of every master spread's and spread's layer and saves them, so
    // that the next autotag run makes new EIs (a document reloaded from the server).
    virtual void ResetAutotagEis() = 0;
};
