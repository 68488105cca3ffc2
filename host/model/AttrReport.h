// Attribute reports: what a plug-in's text attribute tells the host about itself, a
// description for the user and the adornments drawn on the text it marks.
#pragma once

#include "core/ObjectModel.h"

#include <string>
#include <vector>

namespace host {

class Story;

constexpr InterfaceID IID_IATTRREPORT{0x7A60};

// One adornment of a run: the adornment class drawn, for the attribute class that asked for it.
struct AdornmentEntry {
    ClassID adornment;
    ClassID attribute;
    bool operator==(const AdornmentEntry&) const = default;
};
using AdornmentList = std::vector<AdornmentEntry>;

// Carried by a plug-in attribute's class beside the attribute's own interface.
class IAttrReport : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IATTRREPORT;
    // Appends the attribute's description to `text`.
    virtual void AppendDescription(std::wstring& text) const = 0;
    // Adds the adornments of text carrying this attribute to `list`; nothing when `list` is null.
    virtual void AddAdornments(AdornmentList* list) const = 0;
};

// The adornments of the character run at `index`: what the reports of the run's plug-in
// attributes add, in the order of their attribute classes. Empty outside the story's text.
AdornmentList AdornmentsAt(const Story& story, int32_t index);

} // namespace host
