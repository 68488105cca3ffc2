// The content palette: "Copy EI", "Paste EI" and "Preview EI" (shown only for an EI
// whose record field 29, its export group, is not 0) along the top, the content panel
// (stored query, EI list, content tree) and the insertion-point navigator at the bottom.
// It is the panel's TernContentDocumentImpl: it binds the host's selection to content
// nodes (a text selection to text nodes, one frame to image or geometry nodes, under the
// ownership rules of TernBoxOwnership), places a node's content into the selection,
// moves boxes between EIs and adds or removes boxes of the chosen EI. It keeps the tree
// current through TernCore's tag utilities and content manager, and offers entry points
// to the shell (selection changes, check-out, check-in, the create-EI action, the tag
// verifier). There is at most one live palette; every entry point does nothing without
// it. The palette starts disabled and is enabled (never disabled) when online and
// privilege 1084 is held. Main thread only.
#pragma once

#include "TernProtocol.h"
#include "ITernContentManager.h"
#include "JuceIDPanel.h"
#include "TernContentDocumentImpl.h"
#include "TernContentMainComp.h"
#include "TernInsertionPointsMainComp.h"
#include "TernItemsView.h"
#include "TernSingleInstancePalette.h"
#include "document/ITernTagUtils.h"

#include "core/HostIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TernContentPalette : public JuceIDPanel,
                           public TernContentDocumentImpl,
                           public TernItemsView::TernItemsViewListener,
                           public TernInsertionPointsMainComp::TernInsertionPointsMainCompListener,
                           public ITernTagUtils::Listener,
                           public ITernContentManager::Listener,
                           public juce::Button::Listener,
                           public TernSingleInstancePalette<TernContentPalette> {
public:
    static constexpr int32_t kPalettePrivilege = tern::priv::kContentPalette;
    static constexpr int kMinWidth = 165, kMinHeight = 325;

    // Whether (EI id, node id) has a box or text in the verified document.
    using TaggedNode = std::function<bool(int32_t eiId, int32_t nodeId)>;

    // Named "TernContentPalette"; its panel "IDContentComp".
    TernContentPalette();
    ~TernContentPalette() override;

    // The selection changed: the EI of the selected items in the list, the add and
    // remove buttons, the navigator; a new front document re-runs the document query.
    void Refresh();
    // The selection's tag information, handed on to the panel (SelectNode).
    void SetTagInfo(bool hasTag, int32_t objectType, int32_t objectId, int32_t nodeId, bool multiple, bool inUse);
    // Re-runs the EI list when it shows the document query (13).
    void RerunDocumentQuery();
    // Re-runs the document query when selected, then selects the EI in the list.
    void ShowNewEi(int32_t eiId);
    void ReloadContent();
    // Walks the text and image nodes of the EIs of the list's EI tab; for one that no box
    // or text shows (`tagged` false) the node is selected and the user asked whether to go
    // on. True when the user chose to stop.
    [[nodiscard]] bool CheckEmptyNodes(const TaggedNode& tagged);
    // Selects the EI in the list (nothing when it is not cached); -1 or an uncached EI
    // clears the list's selection.
    void SelectEiInList(int32_t eiId);
    // "Preview EI": checks the document in keeping it checked out (its locked and
    // checked-out EIs), then asks the server for the EI's export group URL and opens it
    // (web addresses only).
    void PreviewEi();
    // Binds the text selection to a text node (one undo step): the selection takes the node's
    // text, or an empty node the selection's; or binds the single selected frame.
    [[nodiscard]] bool TagTextSelection(xercesc::DOMElement* element, const std::wstring& name,
                                        LxXMLContent* content);
    [[nodiscard]] bool TagFrameSelection(xercesc::DOMElement* element, const std::wstring& name,
                                         LxXMLContent* content, int32_t documentId, bool image);

    TernContentMainComp& GetContentPanel() { return *mPanel; }
    TernInsertionPointsMainComp& GetNavigator() { return *mNavigator; }
    juce::Button& GetCopyButton() { return *mCopy; }
    juce::Button& GetPasteButton() { return *mPaste; }
    juce::Button& GetPreviewButton() { return *mPreview; }

    // TernContentDocumentImpl
    void Unmark() override;
    void MarkContentUsed(LxXMLContent* content) override;
    [[nodiscard]] bool TagSelectionWithNode(xercesc::DOMElement* element, const std::wstring& name,
                                            LxXMLContent* content) override;
    void PlaceNodeContent(xercesc::DOMElement* element, LxXMLContent* content) override;
    void MoveSelectionToEi(int32_t targetEiId, int32_t flag) override;
    void InsertBoxes() override;
    void RemoveBoxes() override;
    // TernItemsView::TernItemsViewListener
    void ItemSelected(TernItem* item) override;
    // TernInsertionPointsMainComp::TernInsertionPointsMainCompListener
    void NextInsertionPoint() override;
    void PreviousInsertionPoint() override;
    // ITernTagUtils::Listener
    void OnTagChanged(int32_t objectType, int32_t objectId, int32_t nodeId) override;
    // ITernContentManager::Listener
    bool ContentCopied(LxXMLContent* target) override;
    bool ContentsChanged() override;
    bool NodeChanged(int32_t eiId) override;
    // juce::Button::Listener
    void buttonClicked(juce::Button* button) override;
    // OvPostInit and JuceIDPanel
    void PostInit() override;
    juce::Point<int> ConstrainDimensions(juce::Point<int> size) const override;
    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    // Enables the palette when online and privilege 1084 is held.
    void EnableByPrivilege();
    [[nodiscard]] bool ConfirmEmptyNode(const TaggedNode& tagged, int32_t eiId, xercesc::DOMElement* element);
    void UpdateNavigator();

    std::unique_ptr<TernInsertionPointsMainComp> mNavigator;
    std::unique_ptr<juce::TextButton> mCopy, mPaste, mPreview;
    std::unique_ptr<TernContentMainComp> mPanel;
    TernItem* mSelectedItem = nullptr;
    host::UIDRef mFrontDocument;
    TernItemsView* mItemsView = nullptr;
    bool mTagListening = false;
    bool mContentListening = false;
};
