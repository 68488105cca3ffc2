/*
 * Carries out the text suite's calls on one concrete text selection. Each method reads the story
 * and range afresh from the text target on its own boss, checks them, and passes them to the tag
 * utilities, the tag iterator, the XML generator or the content updater. No state is kept between
 * calls, and CsbGuard turns exceptions into an answer chosen by the method. Actions answer 0 for
 * success and 1 for failure, but GetTagInfo and GetSelectionFrame answer 0 in any case, so their
 * callers must look at the output arguments.
 */
#include "COvLxTextSuiteCSB.h"

#include "content/COvLxTagIterator.h"
#include "content/COvLxXMLGenerator.h"
#include "content/LxContentUpdater.h"
#include "ContentManager/LxXMLContent.h"
#include "document/IOvLxDataTagTextAttr.h"
#include "document/ITernTagUtils.h"
#include "content/LxTextRunState.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "TernLog/TernLog.h"

#include "app/LayoutSelection.h"
#include "app/Session.h"
#include "model/ItemLocks.h"
#include "model/Change.h"
#include "model/Story.h"
#include "model/TextCmds.h"
#include "model/TextModel.h"
#include "model/TextSelection.h"
#include "OvUTF8Conv.h"

#include <exception>

TERN_REGISTER_IMPLEMENTATION(COvLxTextSuiteCSB, IOvLxTextSuite, tern::kCOvLxTextSuiteCSBImpl);

namespace {

// The selected range of the text target: story, [start, end). Null story when no target.
struct CsbSelection {
    host::UIDRef story;
    int32_t start = 0;
    int32_t end = 0;
    bool valid = false; // the target's validity check passed
};

CsbSelection CsbSelectionOf(const IOvLxTextSuite* suite)
{
    CsbSelection out;
    // The suite and the text target are two interfaces of the same boss, so the target is queried
    // from the suite itself.
    host::InterfacePtr<host::ITextTarget> target(static_cast<const host::IPMUnknown*>(suite), host::IID_ITEXTTARGET);
    if (!target)
        return out;
    // Recorded but not enforced here: WriteSelectionText and UpdateTextFromNode insist on it,
    // while the tag methods need only a story.
    out.valid = target->IsValid();
    out.story = target->GetStory();
    out.start = target->Start();
    out.end = target->End();
    // A UID that no longer leads to a story counts as no target. The positions stay filled in, so
    // callers must test the story before they use them.
    if (!out.story.db || !out.story.db->Get<host::Story>(out.story.uid))
        out.story = host::UIDRef();
    return out;
}

host::InterfacePtr<ITernTagUtils> CsbTagUtils()
{
    return host::QueryAs<ITernTagUtils>(host::Session::CurrentWorkspace());
}

// Runs `body`; an exception is logged and `fallback` answered.
template <class R, class F>
R CsbGuard(const char* what, R fallback, F&& body)
{
    // R comes from the type of `fallback`, which is why callers write int32_t(1); the body has to
    // return that same type.
    try {
        return body();
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error)
            << L"Text suite " << what << L": " << Utf8ToWide(e.what());
    } catch (...) {
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error) << L"Text suite " << what << L": unknown error";
    }
    return fallback;
}

} // namespace

int32_t COvLxTextSuiteCSB::HasTag() const
{
    return CsbGuard("HasTag", int32_t(1), [&]() -> int32_t {
        const CsbSelection sel = CsbSelectionOf(this);
        host::InterfacePtr<ITernTagUtils> utils = CsbTagUtils();
        // Without a story or the utilities the answer is 1, as for a tag; only 0 says for certain
        // that the range has none.
        if (sel.story.IsNull() || !utils)
            return 1;
        return utils->HasTagInRange(sel.story, sel.start, sel.end - sel.start) ? 1 : 0;
    });
}

int32_t COvLxTextSuiteCSB::ApplyTag(IOvLxDataTagTextAttr* attr)
{
    return CsbGuard("ApplyTag", int32_t(1), [&]() -> int32_t {
        const CsbSelection sel = CsbSelectionOf(this);
        host::InterfacePtr<ITernTagUtils> utils = CsbTagUtils();
        // A caret is refused, since there are no characters to carry the attribute.
        if (!attr || sel.story.IsNull() || sel.end <= sel.start || !utils)
            return 1;
        // ApplyTagAttr takes the start by reference, so it gets a copy; the selection read above
        // is const.
        int32_t start = sel.start;
        return utils->ApplyTagAttr(sel.story, start, sel.end - sel.start,
                                   utils->CreateDataTagAttr(attr->GetTagName(), attr->GetNodeId(),
                                                            attr->GetObjectType(), attr->GetObjectId()));
    });
}

int32_t COvLxTextSuiteCSB::GetTagInfo(LxTagInfo& info)
{
    // Set ahead of the guarded body, so they are defined even when that fails. The name is not
    // reset here: read it only when hasTag is true.
    info.hasTag = false;
    info.hasMultipleTags = false;
    info.index = 0;
    info.objectType = 0;
    info.objectId = 0;
    return CsbGuard("GetTagInfo", int32_t(0), [&]() -> int32_t {
        CsbSelection sel = CsbSelectionOf(this);
        if (sel.story.IsNull())
            return 0;
        // A caret looks at the character before it: at 8 the range becomes [7, 8). At 0 there is
        // none, and the range stays empty.
        if (sel.start == sel.end && sel.start > 0)
            --sel.start;
        COvLxTagIterator tags(host::TextRange(sel.story, sel.start, sel.end));
        // A second tag ends the loop and clears the name, but index, objectType and objectId keep
        // the first tag's values, so check hasMultipleTags before using them.
        for (bool first = true; tags.Next(); first = false) {
            if (!first) {
                info.hasMultipleTags = true;
                info.name.clear();
                break;
            }
            info.hasTag = true;
            info.name = tags.GetTagName();
            info.index = tags.GetNodeId();
            info.objectType = tags.GetObjectType();
            info.objectId = tags.GetObjectId();
        }
        return 0;
    });
}

int32_t COvLxTextSuiteCSB::RemoveTags()
{
    return CsbGuard("RemoveTags", int32_t(1), [&]() -> int32_t {
        CsbSelection sel = CsbSelectionOf(this);
        host::InterfacePtr<ITernTagUtils> utils = CsbTagUtils();
        if (sel.story.IsNull() || !utils)
            return 0;
        // With a tag on [5, 9), a caret at 7 passes and the range becomes [6, 7), enough for the
        // iterator to meet the tag. A caret at 5 or 9 only touches an edge and removes nothing,
        // which still counts as success.
        if (sel.start == sel.end) {
            // A caret untags only the tag it lies strictly inside.
            host::RangeData around;
            if (sel.start < 1 || !utils->FindTagRange(sel.story, sel.start, &around) || around.start >= sel.start ||
                around.end <= sel.start)
                return 0;
            --sel.start;
        }
        COvLxTagIterator tags(host::TextRange(sel.story, sel.start, sel.end));
        // The first removal that fails ends the loop; tags already removed are not put back here.
        while (tags.Next())
            if (!tags.RemoveCurrentTagAndReport())
                return 1;
        return 0;
    });
}

int32_t COvLxTextSuiteCSB::WriteSelectionText(xercesc::DOMDocument* document, xercesc::DOMElement* element,
                                              LxXMLContent* content)
{
    return CsbGuard("WriteSelectionText", int32_t(1), [&]() -> int32_t {
        const CsbSelection sel = CsbSelectionOf(this);
        if (!sel.valid || sel.story.IsNull() || !document || !element || !content)
            return 1;
        COvLxXMLGenerator generator(document);
        // `content` supplies just the object type and ID; the text comes from the story and goes
        // under `element`.
        generator.WriteTextRange(sel.story, sel.start, sel.end, element, content->GetObjectType(),
                                 content->GetObjectId());
        return 0;
    });
}

int32_t COvLxTextSuiteCSB::IsCaret() const
{
    return CsbGuard("IsCaret", int32_t(1), [&]() -> int32_t {
        const CsbSelection sel = CsbSelectionOf(this);
        // No story also counts as a caret, so 1 does not promise that text can be inserted;
        // CanInsertAtCaret tests for that.
        return sel.story.IsNull() || sel.end - sel.start < 1 ? 1 : 0;
    });
}

int32_t COvLxTextSuiteCSB::GetSelectionFrame(host::UIDRef& frame)
{
    return CsbGuard("GetSelectionFrame", int32_t(0), [&]() -> int32_t {
        host::InterfacePtr<host::ITextTarget> target(static_cast<const host::IPMUnknown*>(this),
                                                     host::IID_ITEXTTARGET);
        if (!target || !target->IsValid())
            return 0;
        const std::vector<host::UID> frames = target->Frames();
        // Of several frames the first is taken; without any, the caller's `frame` keeps its value.
        if (!frames.empty())
            frame = host::UIDRef(target->GetStory().db, frames.front());
        return 0;
    });
}

bool COvLxTextSuiteCSB::HasTextTarget() const
{
    return CsbGuard("HasTextTarget", false, [&] { return !CsbSelectionOf(this).story.IsNull(); });
}

int32_t COvLxTextSuiteCSB::InsertText(const std::wstring& text, LxTextRunState& format, bool skipAttributes)
{
    return CsbGuard("InsertText", int32_t(1), [&]() -> int32_t {
        const CsbSelection sel = CsbSelectionOf(this);
        // Only the start of the selection is used below, so selected text is not deleted first:
        // for [10, 15) the new text goes in at 10.
        if (sel.story.IsNull())
            return 1;
        // The reader's insertion answers true when nothing went in.
        return LxTextRunState::InsertText(sel.story, sel.start, text, format, skipAttributes, 0) ? 1 : 0;
    });
}

bool COvLxTextSuiteCSB::CanInsertAtCaret() const
{
    return CsbGuard("CanInsertAtCaret", false, [&] {
        const CsbSelection sel = CsbSelectionOf(this);
        // The story is tested first because the lock check needs a real one.
        return !sel.story.IsNull() && sel.start == sel.end && !host::ItemLocks::IsPositionOrAttributeLocked(sel.story);
    });
}

int32_t COvLxTextSuiteCSB::InsertInsPoint(int32_t value)
{
    return CsbGuard("InsertInsPoint", int32_t(1), [&]() -> int32_t {
        const CsbSelection sel = CsbSelectionOf(this);
        host::InterfacePtr<ITernTagUtils> utils = CsbTagUtils();
        if (sel.story.IsNull() || !utils)
            return 1;
        int32_t at = sel.start;
        return utils->InsertInsPoint(sel.story, at, value);
    });
}

int32_t COvLxTextSuiteCSB::UpdateTextFromNode(xercesc::DOMDocument* document, xercesc::DOMElement* element,
                                              LxXMLContent* content)
{
    return CsbGuard("UpdateTextFromNode", int32_t(1), [&]() -> int32_t {
        const CsbSelection sel = CsbSelectionOf(this);
        // All refusals come before the sequence is opened, so a refused call leaves the story
        // untouched.
        if (!sel.valid || sel.story.IsNull() || sel.end <= sel.start || !document || !element || !content ||
            host::ItemLocks::IsLocked(sel.story))
            return 1;
        // Delete and insert are one step: a failed insert undoes the delete with it.
        host::CommandSequence* sequence = host::CmdUtils::BeginCommandSequence();
        int32_t inserted = 0;
        bool updated = host::TextCmds::DeleteText(sel.story, sel.start, sel.end - sel.start) == host::kSuccess;
        if (updated) {
            LxContentUpdater updater(host::TextModel::GetWorkspace(sel.story.db));
            // Success with nothing inserted counts as a failure too; otherwise an empty node would
            // leave the selected text deleted with nothing in its place.
            updated = updater.ProcessStoryNode(element, sel.story, sel.start, &inserted) == 0 && inserted > 0;
        }
        // The error has to be set before the sequence ends, because ending it is what undoes the
        // deletion.
        if (!updated)
            sequence->SetError(host::kFailure);
        // `updated` is tested as well, so the answer is 1 even if a sequence marked as failed ends
        // without an error. After success, a selection of [10, 15) replaced by 8 characters
        // becomes [10, 18).
        if (host::CmdUtils::EndCommandSequence(sequence) != host::kSuccess || !updated)
            return 1;
        // The selection covers the node's text, so that a tag goes over all of it.
        return host::TextSelection::Get().Select(sel.story, sel.start, sel.start + inserted) ? 0 : 1;
    });
}
