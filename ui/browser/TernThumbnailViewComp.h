// One thumbnail tile: the item's small image (from its kind's display, none without one)
// above its name, both fixed at creation. The tile retains its item for its lifetime. A
// press on an unselected tile is a click at once; on a selected tile the click waits for
// the release and is dropped by a drag or by the pointer leaving, so that a multiple
// selection survives the start of a drag. Message thread only.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class TernItem;

class TernThumbnailViewComp : public juce::Component {
public:
    class TernThumbnailViewCompListener {
    public:
        virtual ~TernThumbnailViewCompListener() = default;
        virtual void TileClicked(TernThumbnailViewComp* tile, const juce::MouseEvent& event);
        virtual void TileMouseEntered(const juce::MouseEvent& event);
        virtual void TileMouseLeft(const juce::MouseEvent& event, TernThumbnailViewComp* tile);
    };

    static constexpr int kFrameInset = 3;
    static constexpr int kImageInset = 7;
    static constexpr int kNameBandHeight = 20;

    explicit TernThumbnailViewComp(TernItem* item);
    ~TernThumbnailViewComp() override;

    // Repaints when the flag changes.
    void SetSelected(bool selected);
    bool IsSelected() const { return mSelected; }
    TernItem* GetItem() const { return mItem; }
    const juce::Image& GetImage() const { return mImage; }
    // Listeners are not owned; null and duplicates are ignored.
    void AddListener(TernThumbnailViewCompListener* listener);

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;

private:
    void NotifyClicked(const juce::MouseEvent& event);

    TernItem* mItem;
    juce::Image mImage;
    juce::String mName;
    bool mSelected = false;
    bool mClickPending = false;
    std::vector<TernThumbnailViewCompListener*> mListeners;
};
