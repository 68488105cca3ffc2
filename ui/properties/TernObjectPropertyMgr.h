// The one registry of the property kinds: one kind object per object type code that has
// properties (1 to 10, 12, 13, 14, 16 and 18), made with the registry on first use and
// deleted with it at exit. Making it builds the filter forms, whose aux-data fields are
// fetched from the server then, once per run. Message thread only.
#pragma once

#include "TernObjectProperty.h"

#include <cstdint>
#include <map>
#include <memory>

class TernObjectPropertyMgr {
public:
    static TernObjectPropertyMgr& GetInstance();
    ~TernObjectPropertyMgr();
    TernObjectPropertyMgr(const TernObjectPropertyMgr&) = delete;
    TernObjectPropertyMgr& operator=(const TernObjectPropertyMgr&) = delete;

    // The kind filed under `code`, or null; never makes one.
    TernObjectProperty* Find(int32_t code) const;

private:
    TernObjectPropertyMgr();

    std::map<int32_t, std::unique_ptr<TernObjectProperty>> mKinds;
};
