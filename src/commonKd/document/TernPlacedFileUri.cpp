/*
 * Goes from the frame to its first child, checks that the child's class is one of the accepted
 * graphics, and turns its linked file into a URI.
 */
#include "document/TernPlacedFileUri.h"

#include "model/Layout.h"
#include "output/Place.h"

using namespace host;

namespace ternplacedfileuri {

bool IsPlacedGraphic(ClassID cls)
{
    for (const ClassID graphic : {ClassID{0x1702}, ClassID{0x2501}, ClassID{0x6601}, ClassID{0x6602}, ClassID{0x6603},
                                  ClassID{0x660F}})
        if (cls == graphic) return true;
    return false;
}

} // namespace ternplacedfileuri

std::wstring TernGetPlacedFileUri(const KdPageItem& item)
{
    const UIDRef& ref = item.GetUIDRef();
    const auto* frame = ref.db && ref.db->IsValidUID(ref.uid) ? ref.db->Get<PageItem>(ref.uid) : nullptr;
    // The UID is validated before the lookup, so a reference to a deleted frame gives an empty
    // result. Children after the first are not considered.
    if (!frame || frame->ChildCount() == 0) return {};
    const UID child = frame->ChildUID(0);
    const auto* content = ref.db->Get<ModelObject>(child);
    if (!content || !ternplacedfileuri::IsPlacedGraphic(content->GetClass())) return {};
    const std::filesystem::path file = Links::FileOf(ref.db, child);
    if (file.filename().empty() || Links::IsEmbedded(ref.db, child)) return {};
    return LinkUtils::FileToURI(file);
}
