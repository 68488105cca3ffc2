// The getters of the embedded pictures; the bytes come from the source the build
// generates from icons/ (EmbedIcons.cmake).
#include "OvEmbeddedIcons.h"

// Declares one picture as a pair: ei_png gives the array ei_png and its length ei_pngSize. The
// generated source must define both under these names in namespace OvIconData, or the link fails.
// The extern matters because a const at namespace scope is otherwise private to its source file.
#define TERN_ICON_DATA(symbol)                                                                   \
    extern const unsigned char symbol[];                                                         \
    extern const size_t symbol##Size;
namespace OvIconData {
TERN_ICON_DATA(ei_png)
TERN_ICON_DATA(ei_checked_out_png)
TERN_ICON_DATA(objfunc_marked_png)
TERN_ICON_DATA(binary_placeholder_gif)
TERN_ICON_DATA(kind_publication_png)
TERN_ICON_DATA(kind_instance_group_png)
TERN_ICON_DATA(kind_instance_pub_png)
TERN_ICON_DATA(kind_objfunc_png)
TERN_ICON_DATA(kind_task_png)
TERN_ICON_DATA(kind_other_png)
TERN_ICON_DATA(first_page_png)
TERN_ICON_DATA(first_page_over_png)
TERN_ICON_DATA(first_page_down_png)
TERN_ICON_DATA(last_page_png)
TERN_ICON_DATA(last_page_over_png)
TERN_ICON_DATA(last_page_down_png)
TERN_ICON_DATA(next_page_png)
TERN_ICON_DATA(next_page_over_png)
TERN_ICON_DATA(next_page_down_png)
TERN_ICON_DATA(previous_page_png)
TERN_ICON_DATA(previous_page_over_png)
TERN_ICON_DATA(previous_page_down_png)
TERN_ICON_DATA(green_arrow_left_png)
TERN_ICON_DATA(green_arrow_left_over_png)
TERN_ICON_DATA(green_arrow_left_down_png)
TERN_ICON_DATA(green_arrow_right_png)
TERN_ICON_DATA(green_arrow_right_over_png)
TERN_ICON_DATA(green_arrow_right_down_png)
TERN_ICON_DATA(refresh_png)
TERN_ICON_DATA(refresh_over_png)
TERN_ICON_DATA(refresh_down_png)
TERN_ICON_DATA(trash_png)
TERN_ICON_DATA(trash_over_png)
TERN_ICON_DATA(trash_down_png)
} // namespace OvIconData
#undef TERN_ICON_DATA

namespace {

// JUCE's cache finds an image by the address of its bytes, so repeated calls share one decoded
// image while it stays cached, and the bytes must stay in place, as these static arrays do.
// Callers share the pixels too: drawing into a returned image would change it for the others, so
// copy it first. Bytes that cannot be decoded give a null image.
juce::Image FromCache(const unsigned char* data, size_t size)
{
    return juce::ImageCache::getFromMemory(data, static_cast<int>(size));
}

} // namespace

// Writes one getter: GetEiIcon returns FromCache(OvIconData::ei_png, OvIconData::ei_pngSize).
// Passing the symbol once keeps the bytes and their length from being mismatched.
#define TERN_ICON_GETTER(getter, symbol)                                                         \
    juce::Image getter() { return FromCache(OvIconData::symbol, OvIconData::symbol##Size); }

// A new picture needs a data line above, a getter line here and a declaration of the getter for
// its callers. The getters stand outside the unnamed namespace so that other source files can link
// to them.
TERN_ICON_GETTER(GetEiIcon, ei_png)
TERN_ICON_GETTER(GetEiCheckedOutIcon, ei_checked_out_png)
TERN_ICON_GETTER(GetObjFuncMarkedIcon, objfunc_marked_png)
TERN_ICON_GETTER(GetBinaryPlaceholderIcon, binary_placeholder_gif)
TERN_ICON_GETTER(GetFirstPageIcon, first_page_png)
TERN_ICON_GETTER(GetFirstPageOverIcon, first_page_over_png)
TERN_ICON_GETTER(GetFirstPageDownIcon, first_page_down_png)
TERN_ICON_GETTER(GetLastPageIcon, last_page_png)
TERN_ICON_GETTER(GetLastPageOverIcon, last_page_over_png)
TERN_ICON_GETTER(GetLastPageDownIcon, last_page_down_png)
TERN_ICON_GETTER(GetNextPageIcon, next_page_png)
TERN_ICON_GETTER(GetNextPageOverIcon, next_page_over_png)
TERN_ICON_GETTER(GetNextPageDownIcon, next_page_down_png)
TERN_ICON_GETTER(GetPreviousPageIcon, previous_page_png)
TERN_ICON_GETTER(GetPreviousPageOverIcon, previous_page_over_png)
TERN_ICON_GETTER(GetPreviousPageDownIcon, previous_page_down_png)
TERN_ICON_GETTER(GetGreenArrowLeftIcon, green_arrow_left_png)
TERN_ICON_GETTER(GetGreenArrowLeftOverIcon, green_arrow_left_over_png)
TERN_ICON_GETTER(GetGreenArrowLeftDownIcon, green_arrow_left_down_png)
TERN_ICON_GETTER(GetGreenArrowRightIcon, green_arrow_right_png)
TERN_ICON_GETTER(GetGreenArrowRightOverIcon, green_arrow_right_over_png)
TERN_ICON_GETTER(GetGreenArrowRightDownIcon, green_arrow_right_down_png)
TERN_ICON_GETTER(GetRefreshIcon, refresh_png)
TERN_ICON_GETTER(GetRefreshOverIcon, refresh_over_png)
TERN_ICON_GETTER(GetRefreshDownIcon, refresh_down_png)
TERN_ICON_GETTER(GetTrashIcon, trash_png)
TERN_ICON_GETTER(GetTrashOverIcon, trash_over_png)
TERN_ICON_GETTER(GetTrashDownIcon, trash_down_png)
#undef TERN_ICON_GETTER

OvEmbeddedIconBytes GetKindIconBytes(int32_t objectType)
{
    // The codes with a picture of their own are 1 to 4 and 12; any other value, such as 0, 5 or
    // -1, gets the kind_other picture, so the result always points at real bytes.
    switch (objectType) {
    case 1: return {OvIconData::kind_publication_png, OvIconData::kind_publication_pngSize};
    case 2: return {OvIconData::kind_instance_group_png, OvIconData::kind_instance_group_pngSize};
    case 3: return {OvIconData::kind_instance_pub_png, OvIconData::kind_instance_pub_pngSize};
    case 4: return {OvIconData::kind_objfunc_png, OvIconData::kind_objfunc_pngSize};
    case 12: return {OvIconData::kind_task_png, OvIconData::kind_task_pngSize};
    default: return {OvIconData::kind_other_png, OvIconData::kind_other_pngSize};
    }
}

juce::Image GetKindIcon(int32_t objectType)
{
    // Goes through GetKindIconBytes so that the image and the raw bytes of a type cannot differ.
    // Types 5 and 7 both yield the kind_other array and therefore the same cache entry.
    const OvEmbeddedIconBytes bytes = GetKindIconBytes(objectType);
    return FromCache(bytes.data, bytes.size);
}
