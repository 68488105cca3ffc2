// Removing the references of EIs deleted on the server.

#include "document/LxDocument.h"
#include "TernProtocol.h"

#include "content/COvLxTagIterator.h"
#include "SCObjectCommands.h"
#include "document/TernInsPointIterator.h"
#include "TernLog/TernLog.h"
#include "TernServerCall.h"
#include "document/TernTextRuns.h"
#include "model/Story.h"

namespace {


// The stories of the document that have a text model.
std::vector<std::pair<host::UIDRef, host::Story*>> DocumentStories(const KdDocument& document)
{
    host::UIDList stories;
    document.CollectStories(stories);
    std::vector<std::pair<host::UIDRef, host::Story*>> out;
    for (host::UID uid : stories) {
        const host::UIDRef ref(stories.GetDataBase(), uid);
        if (host::Story* story = TernGetStory(ref))
            out.emplace_back(ref, story);
    }
    return out;
}

} // namespace

// Gathers the EI ids known to the document and those on its page items, asks the server which are
// gone, and hands those to RemoveDeletedEis. If the call fails, nothing is removed on the server's
// word, but the insertion points are still pruned.
void LxDocument::RemoveEisDeletedOnServer()
{
    std::set<int32_t> ids;
    GetEiIds(ids);
    std::vector<LxPageItem> items;
    GetPageItems(items, true, false, true, false);
    // GetPageItems appends, so this second pass adds the items of the master pages to those of the
    // first.
    GetPageItems(items, true, true, true, false);
    for (const LxPageItem& item : items)
        ids.insert(item.GetEiId());
    // Id 0 marks an item without an EI, so it must not go into the query.
    ids.erase(0);

    if (!ids.empty()) {
        SCCheckDeletedObjects command;
        for (int32_t id : ids)
            command.AddObject(id, kObjEi);
        TernServerCall call;
        if (call.Execute(command, nullptr, ShowErrors::Yes)) {
            std::set<int32_t> deleted;
            for (int i = 0; i < command.GetDeletedCount(); ++i) {
                SDObject object;
                if (command.GetDeleted(i, object))
                    deleted.insert(object.GetObjectId());
            }
            if (!deleted.empty())
                RemoveDeletedEis(deleted);
        }
    }
    // Stands outside the query's block: it compares insertion points with the layout and needs no
    // server answer.
    PruneInsertionPoints();
}

// Works from the references inward: boxes are handed to their page's extra EI, then story tags are
// removed, and the EIs themselves go last.
void LxDocument::RemoveDeletedEis(const std::set<int32_t>& eiIds)
{
    if (eiIds.empty())
        return;
    std::vector<LxPageItem> items;
    GetPageItems(items, true, false, true, false);
    for (LxPageItem& item : items) {
        if (!eiIds.count(item.GetEiId()))
            continue;
        LxPage page;
        if (!LxPageItem(item.GetFirstStoryFrame().GetUIDRef()).GetPage(page))
            continue; // on the pasteboard: the box keeps its data
        // Without an extra EI on the page there is nothing to hand the box to, so it keeps its
        // data.
        const int32_t extraEi = page.GetStoredExtraEiId();
        if (extraEi == 0)
            continue;
        // The box becomes a type 1 item of the page's extra EI, and its tag fields are emptied so
        // that they no longer point at the old content.
        item.SetEiType(1);
        item.SetEiId(extraEi);
        item.SetTagObjectType(0);
        item.SetTagObjectId(0);
        item.SetTagIndex(0);
        item.SetTagName(std::wstring());
    }

    for (const auto& [ref, story] : DocumentStories(*this)) {
        COvLxTagIterator tags(host::TextRange(ref, 0, story->Length()));
        while (tags.Next()) {
            // The order of the tests matters: RemoveTag runs just for a matching EI tag, and the
            // log line is reached when that removal fails.
            if (tags.GetObjectType() == kObjEi && eiIds.count(tags.GetObjectId()) && !tags.RemoveTag())
                BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
                    << L"Tag of deleted EI " << tags.GetObjectId() << L" not removed";
        }
    }

    for (int32_t id : eiIds)
        RemoveEi(id);
}

// Deletes the insertion points whose EI id is on none of the page items collected here. The ids
// are gathered first, so that one walk over the stories is enough.
void LxDocument::PruneInsertionPoints()
{
    std::set<int32_t> carried;
    std::vector<LxPageItem> items;
    GetPageItems(items, true, false, true, false);
    for (const LxPageItem& item : items)
        carried.insert(item.GetEiId());

    for (const auto& [ref, story] : DocumentStories(*this)) {
        // The range below ends one short of the story's length, which needs a length of at least
        // 1.
        if (story->Length() < 1)
            continue;
        TernInsPointIterator points(host::TextRange(ref, 0, story->Length() - 1));
        while (points.Next(false)) {
            if (!carried.count(points.GetValue()) && !points.DeleteCurrent())
                BOOST_LOG_SEV(ternlog::Log(), ternlog::error)
                    << L"Insertion point of EI " << points.GetValue() << L" not deleted";
        }
    }
}
