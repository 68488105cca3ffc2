/*
 * Finds styles, frames and groups in the host's object model and exports page items as PNG.
 * Paragraph styles are searched recursively through their groups, by name and list kind. The frame
 * and group lookups share one upward walk, which crosses from anchored objects into the text frame
 * that shows them. Lookups that return a reference or UID give the null value when nothing fits.
 */
#include "TernHostLookup.h"

#include "OvUTF8Conv.h"

#include "model/Anchors.h"
#include "model/Story.h"
#include "model/Style.h"
#include "model/StyleGroup.h"
#include "model/TextWorkspace.h"
#include "output/Render.h"

#include <algorithm>
#include <vector>

using namespace host;

namespace {

// Walks up the page-item hierarchy. An object that the text owns has no parent there:
// it continues at the frame that shows its anchor (none when the anchor is overset).
// A revisited object ends the walk.
class HierarchyWalk {
public:
    // The start object counts as the first visited one; callers that want ancestors alone call Up
    // before looking at Current.
    HierarchyWalk(Database* db, UID start) : mDb(db) { Visit(start); }

    ModelObject* Current() const { return mCurrent; }

    void Up()
    {
        if (!mCurrent) return;
        UID next = mCurrent->Parent();
        // Page items and tables without a parent may sit in text. If no place is found for the
        // anchor, next stays invalid and the walk ends.
        if (next == kInvalidUID && (mDb->Get<PageItem>(mCurrent->GetUID()) || mDb->Get<Table>(mCurrent->GetUID()))) {
            AnchorPlace place;
            if (Anchors::Place(mDb, mCurrent->GetUID(), &place)) next = place.frame;
        }
        Visit(next);
    }

private:
    void Visit(UID uid)
    {
        // Clearing the current object first lets every rejected UID end the caller's loop. The
        // list of seen UIDs guards against cycles, which could arise because anchors add links
        // beyond the parent chain.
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
    auto it = attrs.find(kTextAttrBNListLevelBoss);
    if (it == attrs.end()) return kind == 1;
    // An attribute that holds something other than an integer matches no kind, not even 1.
    const auto* value = std::get_if<int32_t>(&it->second);
    return value && *value == kind;
}

} // namespace

UID TernFindStyleUIDByName(const TextWorkspace* workspace, const std::wstring& name, int32_t kind)
{
    if (!workspace || !workspace->GetDataBase()) return kInvalidUID;
    return TernFindStyleUIDInGroup(workspace->GetDataBase()->Get<StyleGroup>(workspace->ParaStyleRoot()), name, kind);
}

UID TernFindStyleUIDInGroup(const StyleGroup* group, const std::wstring& name, int32_t kind)
{
    Database* db = group ? group->GetDataBase() : nullptr;
    if (!db) return kInvalidUID;
    // The search runs depth first in child order, so a match inside an earlier nested group wins
    // over a later style on this level. Names are compared without case.
    for (UID child : group->Children()) {
        if (const auto* nested = db->Get<StyleGroup>(child)) {
            if (UID found = TernFindStyleUIDInGroup(nested, name, kind)) return found;
        } else if (const auto* style = db->Get<Style>(child)) {
            if (EqualNoCase(style->GetName(), name) && HasKind(*style, kind)) return child;
        }
    }
    return kInvalidUID;
}

std::wstring TernPMStringToWString(const std::wstring& hostString) { return hostString; }

std::wstring TernIDFileToWString(const std::filesystem::path& file) { return Utf8ToWide(file.native()); }

UIDRef TernGetFrameOfItem(const UIDRef& item)
{
    // The walk starts at the item itself, so a text frame yields its own reference.
    for (HierarchyWalk walk(item.db, item.uid); walk.Current(); walk.Up())
        if (IsTextFrame(walk.Current())) return walk.Current()->GetRef();
    return UIDRef::gNull;
}

UIDRef TernGetOwningFrame(const ModelObject* object)
{
    if (!object) return UIDRef::gNull;
    HierarchyWalk walk(object->GetDataBase(), object->GetUID());
    // Going up once before the first test excludes the object itself, so a text frame nested in
    // another one yields the outer frame.
    for (walk.Up(); walk.Current(); walk.Up())
        if (IsTextFrame(walk.Current())) return walk.Current()->GetRef();
    return UIDRef::gNull;
}

// Starts above the item, so a group never finds itself. For an item in group A inside group B the
// result is A, or B with `outermost`, as each further group overwrites the one before. Without any
// group `group` keeps its old value, so the caller has to initialise it.
void TernFindAncestor(const UIDRef& item, UIDRef& group, bool outermost)
{
    HierarchyWalk walk(item.db, item.uid);
    for (walk.Up(); walk.Current(); walk.Up()) {
        if (!IsGroup(walk.Current())) continue;
        group = walk.Current()->GetRef();
        if (!outermost) return;
    }
}

bool TernIsFirstFrameOfStory(const UIDRef& item)
{
    UID story = item.db ? TextModel::StoryOfFrame(item.db, item.uid) : kInvalidUID;
    const Story* s = story ? TextModel::GetStory(item.db, story) : nullptr;
    // An item that belongs to no story also counts as a first frame; false means that another
    // frame begins the item's story.
    return !s || s->FirstFrame() == item.uid;
}

bool TernExportPng(const UIDRef& item, const std::wstring& path, double xScale, double yScale, double resolution,
                   double minResolution)
{
    (void)minResolution; // the host never lowers the resolution
    if (item.IsNull() || path.empty()) return false;
    const std::filesystem::path png(WideToUtf8(path));
    // The one resolution is passed for both resolution arguments, and any result but success
    // becomes false.
    return Output::SnapshotItem(item.db, item.uid, png, xScale, yScale, resolution, resolution) == kSuccess;
}
