/*
 * Asks each plug-in attribute of the run at an index for its adornments; attributes without a
 * plug-in object or a report interface are passed over and add nothing.
 */
#include "model/AttrReport.h"
#include "model/Story.h"

namespace host {

AdornmentList AdornmentsAt(const Story& story, int32_t index)
{
    AdornmentList list;
    if (index < 0 || index >= story.CharStrand().Total()) return list;
    const TextRun* run = story.CharStrand().RunAt(index);
    if (!run) return list;
    for (const auto& [cls, value] : run->attrs) {
        const auto* attr = std::get_if<PlugInAttr>(&value);
        if (!attr || !attr->boss) continue;
        if (auto report = QueryAs<IAttrReport>(attr->boss.get())) report->AddAdornments(&list);
    }
    return list;
}

} // namespace host
