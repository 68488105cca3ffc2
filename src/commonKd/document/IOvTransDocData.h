// Transient per-document values; never saved and never marking anything changed.
#pragma once
#include "TernIDs.h"
#include "core/ObjectModel.h"

#include <cstdint>

class IOvTransDocData : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_IOVTRANSDOCDATA;

    // The document file is removed after the document is closed.
    virtual void SetDeleteFileAfterClose(bool on) = 0;
    virtual bool GetDeleteFileAfterClose() const = 0;
    virtual void SetClosing(bool on) = 0;
    virtual bool IsClosing() const = 0;
    // Structural configuration, stage and publication instance of the document.
    virtual void SetCeId(int32_t id) = 0;
    virtual int32_t GetCeId() const = 0;
    virtual void SetStageId(int32_t id) = 0;
    virtual int32_t GetStageId() const = 0;
    virtual void SetPubInstanceId(int32_t id) = 0;
    virtual int32_t GetPubInstanceId() const = 0;
    virtual void SetExtraFlag(bool on) = 0;
    virtual bool GetExtraFlag() const = 0;
    // The document's folder is removed after the document is closed.
    virtual void SetDeleteFolderAfterClose(bool on) = 0;
    virtual bool GetDeleteFolderAfterClose() const = 0;
};
