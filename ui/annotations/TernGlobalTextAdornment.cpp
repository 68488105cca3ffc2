/*
 * Fills a coloured band on text lines that carry no data tag. IsActive decides for a whole frame,
 * from the kind of its document and the session preference; Draw then handles one line at a time,
 * leaves out tagged ones and takes the colour from the login data.
 */
#include "TernGlobalTextAdornment.h"

#include "COvLxTextAdornment.h"
#include "OvDrawIDs.h"
#include "OvImplementationFactory.h"
#include "TernIDs.h"
#include "TernLoginData.h"
#include "core/Database.h"
#include "core/InterfacePtr.h"
#include "document/IOvLxDataTagTextAttr.h"
#include "document/IOvLxPreferences.h"
#include "document/LxDocument.h"
#include "model/Story.h"
#include "model/TextAttributes.h"
#include "model/TextModel.h"
#include "ui/DrawEvents.h"
#include "ui/GraphicsPort.h"

#include <algorithm>

OV_REGISTER_IMPLEMENTATION(TernGlobalTextAdornment, host::IGlobalTextAdornment, tern::kTernGlobalTextAdornmentImpl);

bool TernGlobalTextAdornment::IsActive(const host::UIDRef& frame)
{
    if (frame.IsNull())
        return false;
    // The document is reached through the root UID of the frame's database.
    const LxDocument document(host::UIDRef(frame.db, frame.db->GetRootUID()));
    if (!document.IsValid() || document.GetKind() != 1)
        return false;
    host::InterfacePtr<IOvLxPreferences> prefs = QuerySessionPreferences();
    return prefs && prefs->GetShowUntagged();
}

bool TernGlobalTextAdornment::IsTagged(const host::AdornmentLine& line)
{
    const host::Story* story = line.frame.db ? host::TextModel::GetStory(line.frame.db, line.story) : nullptr;
    // Only the run at the line's start is looked at: if a line starts at 120 and its tag at 125,
    // the line counts as untagged.
    const host::TextRun* run = story ? story->CharStrand().RunAt(line.textStart) : nullptr;
    // A line whose story or run is not found also counts as untagged.
    if (!run)
        return false;
    auto found = run->attrs.find(tern::kOvLxDataTagTextAttrBoss);
    const host::PlugInAttr* attr = found == run->attrs.end() ? nullptr : std::get_if<host::PlugInAttr>(&found->second);
    host::InterfacePtr<IOvLxDataTagTextAttr> tag =
        attr ? host::QueryAs<IOvLxDataTagTextAttr>(attr->boss.get()) : host::InterfacePtr<IOvLxDataTagTextAttr>();
    // A tag with object type 0 is treated like no tag.
    return tag && tag->GetObjectType() != 0;
}

void TernGlobalTextAdornment::BandColour(int32_t rgb, double& red, double& green, double& blue)
{
    // Red is in bits 16 to 23, and the top byte is ignored: 0xFF8000 gives 1.0, about 0.5 and 0.
    const auto bits = static_cast<uint32_t>(rgb);
    red = ((bits >> 16) & 0xFF) / 255.0;
    green = ((bits >> 8) & 0xFF) / 255.0;
    blue = (bits & 0xFF) / 255.0;
}

void TernGlobalTextAdornment::Draw(const host::AdornmentDrawData& data)
{
    // The pointer tests must come before IsTagged, which takes the line by reference.
    if ((data.flags & (host::kDrawFlagPrintOrPDF | host::kDrawFlagNoAdornments)) || !data.line || !data.run ||
        !data.port)
        return;
    if (IsTagged(*data.line))
        return;
    const host::AdornmentLine& line = *data.line;
    const double x = line.originX;
    // The band is as wide as the run's shown width, not the frame.
    const double width = COvLxTextAdornment::ShownWidth(*data.run);
    double red = 0, green = 0, blue = 0;
    BandColour(TernLoginData::Instance().GetPrefInt30(), red, green, blue);
    data.port->SetRGBColor(red, green, blue);
    // The line segment runs from the top down to the baseline.
    data.port->FillRect({x, std::min(line.top, line.bottom), x + width, std::max(line.top, line.bottom)});
}
