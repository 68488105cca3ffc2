// The embedded icons: the sizes of their files, the kind rule and the image cache.
#include "OvEmbeddedIcons.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Calls the getters of the embedded icons and checks two things: the pixel size of each image, and
// which calls share one decoded picture. The first test walks a table of getters with their sizes,
// then a range of kind numbers. The second compares pixel data by identity rather than by colour:
// a juce::Image is a counted handle, so equal pixel data means the same decoded image, and unequal
// means separate ones.
TEST(DeskIcons, EveryGetterGivesAnImageOfItsSize)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const struct {
        juce::Image (*getter)();
        const char* name;
        int width, height;
    } cases[] = {
        {GetEiIcon, "Ei", 16, 16},
        {GetEiCheckedOutIcon, "EiCheckedOut", 16, 16},
        {GetObjFuncMarkedIcon, "ObjFuncMarked", 18, 18},
        {GetBinaryPlaceholderIcon, "BinaryPlaceholder", 240, 240},
        {GetFirstPageIcon, "FirstPage", 32, 32},
        {GetFirstPageOverIcon, "FirstPageOver", 32, 32},
        {GetFirstPageDownIcon, "FirstPageDown", 32, 32},
        {GetLastPageIcon, "LastPage", 32, 32},
        {GetLastPageOverIcon, "LastPageOver", 32, 32},
        {GetLastPageDownIcon, "LastPageDown", 32, 32},
        {GetNextPageIcon, "NextPage", 32, 32},
        {GetNextPageOverIcon, "NextPageOver", 32, 32},
        {GetNextPageDownIcon, "NextPageDown", 32, 32},
        {GetPreviousPageIcon, "PreviousPage", 32, 32},
        {GetPreviousPageOverIcon, "PreviousPageOver", 32, 32},
        {GetPreviousPageDownIcon, "PreviousPageDown", 32, 32},
        {GetGreenArrowLeftIcon, "GreenArrowLeft", 16, 16},
        {GetGreenArrowLeftOverIcon, "GreenArrowLeftOver", 16, 16},
        {GetGreenArrowLeftDownIcon, "GreenArrowLeftDown", 16, 16},
        {GetGreenArrowRightIcon, "GreenArrowRight", 16, 16},
        {GetGreenArrowRightOverIcon, "GreenArrowRightOver", 16, 16},
        {GetGreenArrowRightDownIcon, "GreenArrowRightDown", 16, 16},
        {GetRefreshIcon, "Refresh", 22, 22},
        {GetRefreshOverIcon, "RefreshOver", 22, 22},
        {GetRefreshDownIcon, "RefreshDown", 22, 22},
        {GetTrashIcon, "Trash", 30, 13},
        {GetTrashOverIcon, "TrashOver", 30, 13},
        {GetTrashDownIcon, "TrashDown", 30, 13},
    };
    for (const auto& c : cases) {
        const juce::Image image = c.getter();
        // An invalid image ends the whole test here, the kind loop below included; a wrong size is
        // only noted and the walk goes on.
        ASSERT_TRUE(image.isValid()) << c.name;
        EXPECT_EQ(image.getWidth(), c.width) << c.name;
        EXPECT_EQ(image.getHeight(), c.height) << c.name;
    }
    // The range takes in kinds without a picture of their own, such as 5 and 7, which must still
    // give an 18 x 18 image. A null image has empty bounds and would fail here too.
    for (int32_t kind = 0; kind <= 19; ++kind) {
        const juce::Image image = GetKindIcon(kind);
        EXPECT_EQ(image.getBounds(), juce::Rectangle<int>(0, 0, 18, 18)) << kind;
    }
}

TEST(DeskIcons, KindRuleAndCachedPixels)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // Held for the whole test, so its pixel data stays alive while the others are compared with
    // it.
    const juce::Image other = GetKindIcon(0);
    // Kinds without their own icon, and the negative one, share the pixels of kind 0.
    for (int32_t kind : {5, 7, 18, 19, -1}) EXPECT_EQ(GetKindIcon(kind).getPixelData(), other.getPixelData()) << kind;

    const int32_t own[] = {1, 2, 3, 4, 12};
    for (int32_t a : own) {
        EXPECT_NE(GetKindIcon(a).getPixelData(), other.getPixelData()) << a;
        for (int32_t b : own) {
            // A kind is not compared with itself, as both calls would give the same cached pixels.
            if (a != b) {
                EXPECT_NE(GetKindIcon(a).getPixelData(), GetKindIcon(b).getPixelData()) << a << " " << b;
            }
        }
    }

    // A second call comes from the cache; decoding the bytes again makes new pixels.
    EXPECT_EQ(GetRefreshIcon().getPixelData(), GetRefreshIcon().getPixelData());
    const OvEmbeddedIconBytes bytes = GetKindIconBytes(12);
    const juce::Image decoded = juce::ImageFileFormat::loadFrom(bytes.data, bytes.size);
    EXPECT_NE(decoded.getPixelData(), GetKindIcon(12).getPixelData());
    // Different pixel data but the same colour at the middle of the 18 x 18 picture: the bytes and
    // the cached icon agree there.
    EXPECT_EQ(decoded.getPixelAt(9, 9), GetKindIcon(12).getPixelAt(9, 9));
}
