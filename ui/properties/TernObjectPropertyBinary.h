// Binaries (kind 16): check-out, file name, file type and stage. A filter form without
// search.
#pragma once

#include "TernObjectPropertyRows.h"

class TernObjectPropertyBinary : public TernObjectPropertyRows<TernItemBinary> {
public:
    TernObjectPropertyBinary();

    void BuildFilterFields() override;
};
