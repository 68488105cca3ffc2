// The scrolling area of the thumbnails panel: opaque white, a vertical scroll bar when the
// tiles need one and never a horizontal one. It owns the plain component that holds the
// tiles. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TernThumbnailsViewport : public juce::Viewport {
public:
    TernThumbnailsViewport();
    ~TernThumbnailsViewport() override;

    // The component the tiles are children of.
    juce::Component& GetTileHolder() { return *getViewedComponent(); }

    void paint(juce::Graphics& g) override;
};
