// The tags of one document's boxes and text runs: pushes their text into the EI contents,
// and checks, asking the user at each wrong tag whether to go on, that each points to an
// existing element of a fitting node type (boxes: image or geometry; text: text). Main
// thread only; one object per action.
#pragma once
#include "core/HostIds.h"
#include "model/TextRange.h"

#include <xercesc/dom/DOMElement.hpp>

#include <functional>
#include <map>
#include <set>

class LxTagVerifier {
public:
    explicit LxTagVerifier(const host::UIDRef& document) : mDocument(document) {}

    // Pushes the text of every tagged box and tag run into the EI contents; always 0.
    int32_t PushTagTexts();
    // The interactive check; ends with "Verification finalized" unless the user stopped it.
    void Verify();
    // What Verify runs last, unless the user stopped: given whether (EI id, node id) has a
    // tag in the document, true when the user chose to stop. The shell installs the content
    // palette's empty-node check; none is installed by default.
    using EmptyNodesCheck = std::function<bool(const std::function<bool(int32_t, int32_t)>& tagged)>;
    static void SetEmptyNodesCheck(EmptyNodesCheck check);

    // Whether Verify met a tag with this object id and node index.
    bool HasEntry(int32_t objectId, int32_t nodeIndex) const;
    // The content element of a tag (EI ids of type 6 mapped through the document's EI
    // table); false when the content or the element is missing.
    bool GetTagContentNode(int32_t objectType, int32_t objectId, int32_t nodeIndex, const host::UIDRef& item,
                           XERCES_CPP_NAMESPACE_QUALIFIER DOMElement** node) const;

    // Shows a wrong tag: selects the box alone, or the range of the story with the text tool
    // made active (nothing is selected when the text tool cannot be made active). The
    // selection is cleared first either way.
    static void SelectItem(const host::UIDRef& box);
    static void SelectText(const host::UIDRef& story, const host::RangeData& range);

private:
    // Asks whether to go on after a wrong tag; false stops the check.
    static bool AskToContinue(const wchar_t* question);

    host::UIDRef mDocument;
    std::map<int32_t, std::set<int32_t>> mTags;
};
