// One element of an EI content in the content tree view. The item shows "<tag> " and a
// short display text: "[file name]" when the element's first child is a GRAPHIC (the
// last component of its "src", after '/' or '\'), else the element's leading text, cut to
// 19 characters. Its sub-items are the child elements except GRAPHIC, TABLEGRAPHIC and
// math, made the first time the item opens (or all at once by BuildSubItems). The item
// keeps its view's node-id index up to date and tells it when it is selected. Main thread
// only; the element belongs to the content, which outlives the item.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <xercesc/dom/DOMElement.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

class ContentView;

class TernXMLTreeViewItem : public juce::TreeViewItem {
public:
    static constexpr size_t kDisplayTextLength = 19;
    static constexpr int kHeight = 20;

    TernXMLTreeViewItem(xercesc::DOMElement* element, ContentView& view);
    ~TernXMLTreeViewItem() override;

    xercesc::DOMElement* GetElement() const { return mElement; }
    // The element's node id when the item was made (0: none).
    int32_t GetNodeId() const { return mNodeId; }
    std::wstring GetTagName() const;
    // The text shown after the tag (empty until RefreshText).
    const std::wstring& GetText() const { return mText; }
    // Recomputes the display text; repaints when the element has children.
    void RefreshText();
    void SetCut(bool cut);
    bool IsCut() const { return mCut != 0; }
    // The display text is not empty; with `recursive`, also when any sub-item's is.
    bool HasContent(bool recursive) const;
    void SetAttribute(const std::wstring& name, const std::wstring& value);
    // Makes the sub-items of every shown child element, recursively, with their texts,
    // where none exist yet.
    void BuildSubItems();

    // The display text of an element, as RefreshText computes it.
    static std::wstring DisplayTextOf(const xercesc::DOMElement* element);
    // Whether a child element gets an item (not GRAPHIC, TABLEGRAPHIC or math).
    static bool IsShownChild(const xercesc::DOMElement* child);

    // juce::TreeViewItem
    bool mightContainSubItems() override;
    void itemOpennessChanged(bool isNowOpen) override;
    int getItemHeight() const override { return kHeight; }
    void paintItem(juce::Graphics& g, int width, int height) override;
    void itemSelectionChanged(bool isNowSelected) override;

private:
    void MakeSubItems(bool recursive);

    xercesc::DOMElement* mElement;
    int32_t mNodeId;
    ContentView& mView;
    std::wstring mText;
    int mCut = 0;
};
