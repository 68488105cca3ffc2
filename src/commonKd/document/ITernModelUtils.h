// TernCore's model utilities on the session's workspace: the cache of document records
// and the process-wide flags through which TernCore's operations tell its observers
// what is going on. Slot order is shared by both plug-ins.
#pragma once
#include "TernIDs.h"
#include "core/ObjectModel.h"

#include <cstdint>

class OvKdDocData;

class ITernModelUtils : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_ITERNMODELUTILS;

    // Boxes are being duplicated: new boxes keep their record, tags and insertion points.
    virtual void SetDuplicating(bool on) = 0;
    virtual bool IsDuplicating() const = 0;
    // Text command pre- and post-processing does nothing while set.
    virtual void SetTextProcessingSuppressed(bool on) = 0;
    virtual bool IsTextProcessingSuppressed() const = 0;
    // A placed box would have been linked to a box of another EI.
    virtual void SetLinkErrorPending(bool on) = 0;
    virtual bool IsLinkErrorPending() const = 0;
    // The database observer ignores changes while set.
    virtual void SetObserversLocked(bool on) = 0;
    virtual bool AreObserversLocked() const = 0;
    // The content palette's "Copy EI" and "Paste EI".
    virtual void CopyEi() = 0;
    virtual void PasteEi() = 0;
    // Files are being placed: placed images keep their frame's tag and binary id.
    virtual void SetPlacing(bool on) = 0;
    virtual bool IsPlacing() const = 0;
    // The EI shared by the selected boxes: > 0, 0 for none, -1 for several.
    virtual void SetSelectedEi(int32_t eiId) = 0;
    virtual int32_t GetSelectedEi() const = 0;
    // The document's record: the cached one with one more reference, or a new one loaded
    // from the document (count 1). The caller releases it with OvKdDocData::Release.
    virtual OvKdDocData* GetDocData(const host::UIDRef& document) = 0;
    // Forgets `record` when it is the cached record of its document (the record is not
    // touched).
    virtual void RemoveDocData(const OvKdDocData* record) = 0;
    // A math formula is being placed.
    virtual void SetMathPlacing(bool on) = 0;
    virtual bool IsMathPlacing() const = 0;
    // The document of `db` is closing: its cached record is written when dirty and not
    // discarded, lets go of the document (OvKdDocData::DetachFromDocument) and leaves the
    // cache; its holders keep it until their last release.
    virtual void CloseDocData(host::Database* db) = 0;
};
