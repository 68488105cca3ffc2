/*
 * Lets helpers that work on the current selection run against the host's real selection, while the
 * tag answers come from fields a test fills in. RegisterFakeSelectionSuites adds both suites to
 * the layout selection boss, and the two Session functions fetch them from there. Emptiness, items
 * and frames are read from the host at each call, so a change of selection shows at once. The
 * values in boxTag and textTag do not follow the selection.
 */
#pragma once
// Test doubles of TernCore's two selection suites on the host's selection manager: the
// layout suite reads the host's layout selection and records the items it is told
// changed; the text suite reads the host's text selection. The tag information each one
// answers is set by the test.
#include "FakeTagUtils.h"
#include "document/ILxItemSuite.h"
#include "document/IOvLxTextSuite.h"

#include "app/LayoutSelection.h"
#include "model/TextSelection.h"

#include <vector>

namespace kdtest {

class FakeItemSuite : public host::CPMUnknown<ILxItemSuite> {
public:
    using CPMUnknown::CPMUnknown;
    static constexpr uint32_t kImplementation = tern::kTernCorePrefix + 0xF50;
    bool IsSelectionEmpty() override
    {
        // No layout selection at all counts as an empty one.
        host::LayoutSelection* selection = host::LayoutSelection::Get();
        return !selection || !selection->HasItems();
    }
    void GetSelectedItems(host::UIDList& out) override
    {
        host::UIDList selected = host::LayoutSelection::Get()->SelectedItems();
        // A list that already has a database keeps it; only an unset one takes the selection's.
        // The items are appended, so what the caller had in the list stays in front.
        if (!out.GetDataBase())
            out.SetDataBase(selected.GetDataBase());
        for (host::UID uid : selected)
            out.push_back(uid);
    }
    // Repeated reports of one item are kept, so a test can check the number and order of the
    // calls.
    void ItemChanged(const host::UIDRef& item) override { changed.push_back(item); }
    void GetTag(LxTagCajaInfo& out) override { out = boxTag; }
    // Not used by the helpers under test.
    void CheckSelectedFlag(bool&) override {}
    bool IsPairSelected() override { return false; }
    bool HasSelectedValue() override { return false; }
    bool IsSingleWithoutTagIndex() override { return false; }
    int32_t SetTag(LxTagCajaInfo&) override { return 1; }
    int32_t ExportGraphic(xercesc::DOMDocument*, xercesc::DOMElement*, int32_t, LxTagCajaInfo&) override { return 1; }
    int32_t UntagItem(const host::UIDRef&) override { return 0; }
    int32_t UntagSelection() override { return 1; }
    void GetSelectedStories(host::UIDList&) override {}
    void ReimportSelectedImages() override {}

    std::vector<host::UIDRef> changed;
    LxTagCajaInfo boxTag;
};

class FakeTextSuite : public host::CPMUnknown<IOvLxTextSuite> {
public:
    using CPMUnknown::CPMUnknown;
    static constexpr uint32_t kImplementation = tern::kTernCorePrefix + 0xF51;
    bool HasTextTarget() const override { return host::TextSelection::Get().HasTextTarget(); }
    int32_t GetTagInfo(LxTagInfo& out) override
    {
        // The answer is 0 whatever textTag holds and whether or not there is a text target, so a
        // test for untagged text leaves textTag at its default.
        out = textTag;
        return 0;
    }
    int32_t GetSelectionFrame(host::UIDRef& frame) override
    {
        host::TextSelection& selection = host::TextSelection::Get();
        std::vector<host::UID> frames = selection.Frames();
        // Only the first of the selection's frames is given. Without a text target or frames the
        // caller's frame stays untouched and the result is still 0, so callers have to look at the
        // frame itself.
        if (selection.HasTextTarget() && !frames.empty())
            frame = host::UIDRef(selection.GetStory().db, frames.front());
        return 0;
    }
    // Not used by the helpers under test.
    int32_t HasTag() const override { return 1; }
    int32_t ApplyTag(IOvLxDataTagTextAttr*) override { return 1; }
    int32_t RemoveTags() override { return 1; }
    int32_t WriteSelectionText(xercesc::DOMDocument*, xercesc::DOMElement*, LxXMLContent*) override { return 1; }
    int32_t UpdateTextFromNode(xercesc::DOMDocument*, xercesc::DOMElement*, LxXMLContent*) override { return 1; }
    int32_t IsCaret() const override { return 1; }
    int32_t InsertText(const std::wstring&, LxTextRunState&, bool) override { return 1; }
    bool CanInsertAtCaret() const override { return false; }
    int32_t InsertInsPoint(int32_t) override { return 1; }

    LxTagInfo textTag;
};

// Both suites on the selection manager, once per process.
inline void RegisterFakeSelectionSuites()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Both entries are made by FakeEntry with no read/write function, so the recorded items and
    // the tag fields are not part of any stream.
    auto& om = host::GetObjectModel();
    (void)om.RegisterImplementation(
        FakeEntry<FakeItemSuite, ILxItemSuite>(host::ImplementationID(FakeItemSuite::kImplementation), nullptr));
    (void)om.RegisterImplementation(
        FakeEntry<FakeTextSuite, IOvLxTextSuite>(host::ImplementationID(FakeTextSuite::kImplementation), nullptr));
    (void)om.RegisterAddIn({host::kLayoutSelectionBoss,
                            {{tern::IID_ILXITEMSUITE, host::ImplementationID(FakeItemSuite::kImplementation)},
                             {tern::IID_IOVLXTEXTSUITE, host::ImplementationID(FakeTextSuite::kImplementation)}}});
}

// The session's suites (no reference kept); null without a session.
inline FakeItemSuite* SessionItemSuite()
{
    host::LayoutSelection* selection = host::LayoutSelection::Get();
    // The temporary pointer from QuerySuite ends with this statement, so the result is valid only
    // while the selection manager keeps the suite alive.
    return selection ? static_cast<FakeItemSuite*>(selection->QuerySuite<ILxItemSuite>().get()) : nullptr;
}
inline FakeTextSuite* SessionTextSuite()
{
    host::LayoutSelection* selection = host::LayoutSelection::Get();
    return selection ? static_cast<FakeTextSuite*>(selection->QuerySuite<IOvLxTextSuite>().get()) : nullptr;
}

} // namespace kdtest
