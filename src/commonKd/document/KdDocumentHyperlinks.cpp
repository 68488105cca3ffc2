/*
 * Answers hyperlink queries by scanning the document's host tables afresh on each call and keeping
 * the entries whose id matches the story. The two shared-list getters build on the two vector
 * getters, so an invalid document or id 0 gives them an empty list, not null.
 */
#include "document/KdDocument.h"
#include "content/LinkedObjectRef.h"
#include "content/TernHyperlinkInfo.h"

#include "model/Hyperlinks.h"

KdDocument::StoryHyperlinks KdDocument::GetStoryHyperlinks(int32_t story) const
{
    auto list = std::make_shared<std::vector<std::shared_ptr<LinkedObjectRef>>>();
    *list = GetLinkedObjectRefs(story);
    return list;
}

KdDocument::StoryAnchors KdDocument::GetStoryAnchors(int32_t story) const
{
    auto list = std::make_shared<std::vector<std::shared_ptr<TernHyperlinkInfo>>>();
    // Table order is kept; the targeting hyperlink was already looked up for each entry, including
    // those dropped here by type.
    for (auto& info : GetHyperlinks(story))
        if (info->GetType() == TernHyperlinkInfo::kTextAnchor)
            list->push_back(info);
    return list;
}

std::vector<std::shared_ptr<TernHyperlinkInfo>> KdDocument::GetHyperlinks(int32_t id) const
{
    std::vector<std::shared_ptr<TernHyperlinkInfo>> out;
    // Without the zero test, id 0 would match every entry whose own GetId is 0.
    if (!IsValid() || id == 0)
        return out;
    for (host::UID uid : host::Hyperlinks::Destinations(mDocument.db)) {
        auto info = std::make_shared<TernHyperlinkInfo>(mDocument.db, uid);
        if (info->GetType() < 0 || info->GetId() != id)
            continue;
        // Runs after the filter, so destinations of other stories skip this step.
        info->FindTargetingHyperlink();
        out.push_back(std::move(info));
    }
    return out;
}

std::vector<std::shared_ptr<LinkedObjectRef>> KdDocument::GetLinkedObjectRefs(int32_t id) const
{
    std::vector<std::shared_ptr<LinkedObjectRef>> out;
    if (!IsValid() || id == 0)
        return out;
    for (host::UID uid : host::Hyperlinks::All(mDocument.db)) {
        auto link = std::make_shared<LinkedObjectRef>(mDocument.db, uid);
        if (link->GetId() == id)
            out.push_back(std::move(link));
    }
    return out;
}
