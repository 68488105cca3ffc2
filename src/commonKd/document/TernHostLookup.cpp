/*
 * Answers questions about the host's model by walking its trees: down through style groups to find
 * a style, and up from an item to find its frame or groups. The upward lookups share one walker,
 * which also crosses from anchored content to the frame showing it; they differ in whether the
 * starting item is tested and in where they stop. The remaining functions convert text and paths,
 * compare a frame with its story's first one, and write a snapshot.
 */
#include "document/TernHostLookup.h"

#include "OvUTF8Conv.h"

#include "model/Anchors.h"
#include "model/Story.h"
#include "model/Style.h"
#include "model/StyleGroup.h"
#include "model/TextWorkspace.h"
#include "output/Render.h"

#include <algorithm>
#include <vector>

// File-local helpers, named so that they stay apart from other files of a unity batch.
namespace ternhostlookup {
using namespace host;

// Walks up the page-item hierarchy. An object that the text owns has no parent there:
// it continues at the frame that shows its anchor (none when the anchor is overset).
// A revisited object ends the walk.
class HierarchyWalk {
public:
    HierarchyWalk(Database* db, UID start) : mDb(db) { Visit(start); }

    ModelObject* Current() const { return mCurrent; }

    void Up()
    {
        if (!mCurrent) return;
        UID next = mCurrent->Parent();
        // Just page items and tables are looked up as anchored content; for another object without
        // a parent, or when no place is found, `next` stays invalid and the walk ends.
        if (next == kInvalidUID && (mDb->Get<PageItem>(mCurrent->GetUID()) || mDb->Get<Table>(mCurrent->GetUID()))) {
            AnchorPlace place;
            if (Anchors::Place(mDb, mCurrent->GetUID(), &place)) next = place.frame;
        }
        Visit(next);
    }

private:
    void Visit(UID uid)
    {
        // Cleared first, so that each early return below leaves no current object, which is what
        // the callers' loops stop on.
        mCurrent = nullptr;
        if (!mDb || uid == kInvalidUID || std::find(mSeen.begin(), mSeen.end(), uid) != mSeen.end()) return;
        mSeen.push_back(uid);
        mCurrent = mDb->Get<ModelObject>(uid);
    }

    Database* mDb;
    ModelObject* mCurrent = nullptr;
    std::vector<UID> mSeen;
};

bool IsTextFrame(const ModelObject* o)
{
    const auto* item = dynamic_cast<const PageItem*>(o);
    return item && item->IsTextFrame();
}

bool IsGroup(const ModelObject* o)
{
    const auto* item = dynamic_cast<const PageItem*>(o);
    return item && item->IsGroup();
}

// A style without the kind attribute counts as kind 1.
bool HasKind(const Style& style, int32_t kind)
{
    const auto& attrs = style.Attributes();
    auto it = attrs.find(kTextAttrStyleKindBoss);
    if (it == attrs.end()) return kind == 1;
    // An attribute that holds something other than an int32_t matches no kind, not even 1.
    const auto* value = std::get_if<int32_t>(&it->second);
    return value && *value == kind;
}

} // namespace ternhostlookup

host::UID TernFindStyleUIDByName(const host::TextWorkspace* workspace, const std::wstring& name, int32_t kind)
{
    if (!workspace || !workspace->GetDataBase()) return host::kInvalidUID;
    return TernFindStyleUIDInGroup(workspace->GetDataBase()->Get<host::StyleGroup>(workspace->ParaStyleRoot()), name,
                                   kind);
}

host::UID TernFindStyleUIDInGroup(const host::StyleGroup* group, const std::wstring& name, int32_t kind)
{
    host::Database* db = group ? group->GetDataBase() : nullptr;
    if (!db) return host::kInvalidUID;
    for (host::UID child : group->Children()) {
        if (const auto* nested = db->Get<host::StyleGroup>(child)) {
            // A nested group is searched at its place among the children, so a match inside it
            // wins over a matching style that follows the group. The test relies on the invalid
            // UID being zero.
            if (host::UID found = TernFindStyleUIDInGroup(nested, name, kind)) return found;
        } else if (const auto* style = db->Get<host::Style>(child)) {
            if (host::EqualNoCase(style->GetName(), name) && ternhostlookup::HasKind(*style, kind)) return child;
        }
    }
    return host::kInvalidUID;
}

std::wstring TernPMStringToWString(const std::wstring& hostString) { return hostString; }

std::wstring TernIDFileToWString(const std::filesystem::path& file) { return Utf8ToWide(file.native()); }

host::UIDRef TernGetFrameOfItem(const host::UIDRef& item)
{
    for (ternhostlookup::HierarchyWalk walk(item.db, item.uid); walk.Current(); walk.Up())
        if (ternhostlookup::IsTextFrame(walk.Current())) return walk.Current()->GetRef();
    return host::UIDRef::gNull;
}

host::UIDRef TernGetOwningFrame(const host::ModelObject* object)
{
    if (!object) return host::UIDRef::gNull;
    ternhostlookup::HierarchyWalk walk(object->GetDataBase(), object->GetUID());
    // Climbs once before the first test, so a text frame passed in gives the frame around it, not
    // itself.
    for (walk.Up(); walk.Current(); walk.Up())
        if (ternhostlookup::IsTextFrame(walk.Current())) return walk.Current()->GetRef();
    return host::UIDRef::gNull;
}

void TernFindAncestor(const host::UIDRef& item, host::UIDRef& group, bool outermost)
{
    ternhostlookup::HierarchyWalk walk(item.db, item.uid);
    for (walk.Up(); walk.Current(); walk.Up()) {
        if (!ternhostlookup::IsGroup(walk.Current())) continue;
        // Overwritten at each group on the way up: for an item in group A inside group B, the
        // outermost search ends with B, while the nearest one returns at A.
        group = walk.Current()->GetRef();
        if (!outermost) return;
    }
}

bool TernIsFirstFrameOfStory(const host::UIDRef& item)
{
    host::UID story = item.db ? host::TextModel::StoryOfFrame(item.db, item.uid) : host::kInvalidUID;
    const host::Story* s = story ? host::TextModel::GetStory(item.db, story) : nullptr;
    // For a story threaded through frames 10 and 12, item 12 gives false and item 10 true; without
    // a database or a story `s` is null, which gives true.
    return !s || s->FirstFrame() == item.uid;
}

bool TernExportPng(const host::UIDRef& item, const std::wstring& path, double xScale, double yScale, double resolution,
                   double minResolution)
{
    (void)minResolution; // the host never lowers the resolution
    if (item.IsNull() || path.empty()) return false;
    const std::filesystem::path png(WideToUtf8(path));
    // The host receives `resolution` for both of its resolution arguments, so the caller's minimum
    // has no effect on the picture.
    return host::Output::SnapshotItem(item.db, item.uid, png, xScale, yScale, resolution, resolution) == host::kSuccess;
}
