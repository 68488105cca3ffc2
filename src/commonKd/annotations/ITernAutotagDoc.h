// The autotag data of a document (its autotag regions, kept in the document's side data),
// on documents.
#pragma once
#include "TernIDs.h"
#include "core/ObjectModel.h"

class ITernAutotagDoc : public host::IPMUnknown {
public:
    static constexpr host::InterfaceID kDefaultIID = tern::IID_ITERNAUTOTAGDOC;

    // Reads the document's autotag regions again from its side data.
    virtual void Reload() = 0;
};
