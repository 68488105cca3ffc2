// TernDesk's embedded pictures. Each getter decodes its image file (compiled into the
// plug-in from icons/) through JUCE's image cache, keyed by the data's address, so a
// later call returns the cached image, sharing its pixels, while it stays cached.
// Message thread only.
//
// Getter                                   file                          size, PNG type
// GetEiIcon                                ei.png                        16 x 16, RGBA
// GetEiCheckedOutIcon                      ei-checked-out.png            16 x 16, palette
// GetObjFuncMarkedIcon                     objfunc-marked.png            18 x 18, grey + alpha, 16 bit
// GetBinaryPlaceholderIcon                 binary-placeholder.gif        240 x 240, GIF of 8 colours
// GetKindIcon                              kind-*.png                    18 x 18, 16 bit
// Get{First,Last,Next,Previous}Page*Icon   {first,last,...}-page*.png    32 x 32, RGBA
// GetGreenArrow{Left,Right}*Icon           green-arrow-*.png             16 x 16, RGBA; over/down RGB
// GetRefresh*Icon                          refresh*.png                  22 x 22, RGBA
// GetTrash*Icon                            trash*.png                    30 x 13, RGBA
// Button sets come as normal, "Over" (mouse over) and "Down" (pressed) images.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>

// The bytes of one embedded image file.
struct OvEmbeddedIconBytes {
    const unsigned char* data;
    size_t size;
};

juce::Image GetEiIcon();
juce::Image GetEiCheckedOutIcon();
juce::Image GetObjFuncMarkedIcon();
juce::Image GetBinaryPlaceholderIcon();

// The default icon of an object kind: its own for 1 Publication, 2 InstanceGroup,
// 3 InstancePub, 4 ObjFunc and 12 Task; the newspaper page for every other code.
juce::Image GetKindIcon(int32_t objectType);
// The bytes GetKindIcon decodes for `objectType`.
OvEmbeddedIconBytes GetKindIconBytes(int32_t objectType);

juce::Image GetFirstPageIcon();
juce::Image GetFirstPageOverIcon();
juce::Image GetFirstPageDownIcon();
juce::Image GetLastPageIcon();
juce::Image GetLastPageOverIcon();
juce::Image GetLastPageDownIcon();
juce::Image GetNextPageIcon();
juce::Image GetNextPageOverIcon();
juce::Image GetNextPageDownIcon();
juce::Image GetPreviousPageIcon();
juce::Image GetPreviousPageOverIcon();
juce::Image GetPreviousPageDownIcon();
juce::Image GetGreenArrowLeftIcon();
juce::Image GetGreenArrowLeftOverIcon();
juce::Image GetGreenArrowLeftDownIcon();
juce::Image GetGreenArrowRightIcon();
juce::Image GetGreenArrowRightOverIcon();
juce::Image GetGreenArrowRightDownIcon();
juce::Image GetRefreshIcon();
juce::Image GetRefreshOverIcon();
juce::Image GetRefreshDownIcon();
juce::Image GetTrashIcon();
juce::Image GetTrashOverIcon();
juce::Image GetTrashDownIcon();
