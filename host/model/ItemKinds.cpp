/*
 * Creates guides, compound paths and text on paths, and answers what kind a page item is. A
 * compound path keeps the points of all its sub-paths in one list, with a count for each sub-path
 * to split it again. NewCompoundPath flattens the input and sends points, counts and bounds to a
 * command, which makes the page item and then sets the counts. Kind tests mostly go by class
 * derivation, so the registrations at the end decide their answers.
 */
#include "model/ItemKinds.h"
#include "model/private/Fail.h"
#include "model/private/Persist.h"

#include "model/TextCmds.h"

#include <numeric>

namespace host {

namespace {

constexpr ImplementationID kNewCompoundPathCmdImpl{0x7B63};
// Command data: the sub-paths' point counts, as little-endian uint32 values.
constexpr InterfaceID IID_ISUBPATHSIZES{0x7360};

// Makes the compound path through the page-item command, inside this one's undo step.
struct NewCompoundPathCmd : Command {
    using Command::Command;
    static IPMUnknown* Create(HostObject* boss) { return static_cast<ICommand*>(new NewCompoundPathCmd(boss)); }
    static void Destroy(IPMUnknown* p) { delete static_cast<NewCompoundPathCmd*>(static_cast<ICommand*>(p)); }
    void Do() override
    {
        // Missing data falls back to empty values, so a command run without a parent leaves the
        // refusal to NewPageItem.
        UIDRef parent = Data().GetOr<UIDRef>(IID_IUIDDATA, {});
        std::vector<PMPoint> points = Data().GetOr<std::vector<PMPoint>>(IID_IPOINTDATA, {});
        std::vector<uint8_t> bytes = Data().GetOr<std::vector<uint8_t>>(IID_ISUBPATHSIZES, {});
        std::vector<uint32_t> sizes(bytes.size() / 4);
        HostStream in(bytes);
        // Reads as many counts as there are whole groups of 4 bytes, in the order NewCompoundPath
        // wrote them.
        for (auto& n : sizes) in.XferInt(n);
        PMRect bounds = Data().GetOr<PMRect>(IID_IRECTDATA, {});
        UID uid = kInvalidUID;
        // The points go in with the new item, but the counts can only be set once it exists. On an
        // error the command stops here, since `uid` then names no item to set them on.
        if (ErrorCode e = LayoutCmds::NewPageItem(parent, kCompoundPathBoss, bounds, ItemShape::kPolygon, &uid, points))
            return Fail(e);
        parent.db->Get<CompoundPath>(uid)->SetSubPathSizes(sizes);
        SetItemList(UIDList(UIDRef(parent.db, uid)));
    }
};

} // namespace

// ---- CompoundPath

std::vector<std::vector<PMPoint>> CompoundPath::SubPaths() const
{
    std::vector<std::vector<PMPoint>> out;
    const auto& pts = PathPoints();
    size_t at = 0;
    for (uint32_t n : mSizes) {
        // Stops at a count that would run past the points, as when 7 points come with counts 4 and
        // 5: the first sub-path is returned and the second is not.
        if (at + n > pts.size()) break;
        out.emplace_back(pts.begin() + static_cast<std::ptrdiff_t>(at), pts.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    }
    // With no usable count the points are returned as a single sub-path, so a path with points
    // doesn't come back empty.
    if (out.empty() && !pts.empty()) out.push_back(pts);
    return out;
}

void CompoundPath::SetSubPathSizes(const std::vector<uint32_t>& sizes)
{
    PreDirty();
    mSizes = sizes;
}

void CompoundPath::XferOwn(HostStream& s)
{
    // The base class's data comes first, in saving as in loading; the counts follow it.
    PageItem::XferOwn(s);
    XferVector(s, mSizes, [&](uint32_t& n) { s.XferInt(n); });
}

// ---- Kinds

bool ItemKinds::IsGuide(Database* db, UID item)
{
    auto* pi = db ? db->Get<PageItem>(item) : nullptr;
    // Goes by class derivation, because guides are made as plain PageItem objects and their C++
    // type doesn't set them apart.
    return pi && GetObjectModel().IsDerivedFrom(pi->GetClass(), kGuideItemBoss);
}

bool ItemKinds::IsCompoundPath(Database* db, UID item) { return db && db->Get<CompoundPath>(item) != nullptr; }

bool ItemKinds::IsExcluded(Database* db, UID item) { return IsGuide(db, item); }

// Makes a guide as a page item whose bounds have no height or no width. A horizontal one at 50
// over pages reaching from 0 to 200 gets left 0, top 50, right 200, bottom 50.
ErrorCode ItemKinds::NewGuide(const UIDRef& spread, bool horizontal, double position, UID* out)
{
    auto* sp = spread.db ? spread.db->Get<Spread>(spread.uid) : nullptr;
    if (!sp) return FailWith(kInvalidItemError);
    // Across the spread's pages.
    PMRect span;
    // The first page replaces the default rectangle instead of being joined with it; otherwise the
    // default's own coordinates would count as part of the span.
    bool first = true;
    for (UID p : sp->Pages()) {
        PMRect r = Geometry::SpreadBounds(spread.db, p);
        span = first ? r : PMRect{std::min(span.left, r.left), std::min(span.top, r.top), std::max(span.right, r.right),
                                  std::max(span.bottom, r.bottom)};
        first = false;
    }
    PMRect bounds = horizontal ? PMRect{span.left, position, span.right, position}
                               : PMRect{position, span.top, position, span.bottom};
    return LayoutCmds::NewPageItem(spread, kGuideItemBoss, bounds, ItemShape::kNone, out);
}

// Checks the sub-paths, joins their points and passes the result to the command. Sub-paths of 4
// and 3 points become one list of 7 points and the counts 4, 3.
ErrorCode ItemKinds::NewCompoundPath(const UIDRef& parent, const std::vector<std::vector<PMPoint>>& subPaths, UID* out)
{
    std::vector<PMPoint> points;
    HostStream sizes;
    for (const auto& sub : subPaths) {
        if (sub.size() < 2) return FailWith(kInvalidItemError, L"A sub-path needs two points.");
        points.insert(points.end(), sub.begin(), sub.end());
        uint32_t n = static_cast<uint32_t>(sub.size());
        sizes.XferInt(n);
    }
    // Has to precede the bounds, which start from points[0]. Past this check there are at least
    // two points, since shorter sub-paths were refused above.
    if (subPaths.empty()) return FailWith(kInvalidItemError, L"A compound path needs a sub-path.");
    PMRect b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const PMPoint& p : points)
        b = {std::min(b.left, p.x), std::min(b.top, p.y), std::max(b.right, p.x), std::max(b.bottom, p.y)};
    InterfacePtr<ICommand> cmd = CmdUtils::CreateCommand(kNewCompoundPathCmdBoss);
    if (!cmd) return kFailure;
    cmd->SetTarget(parent.db);
    cmd->Data().Set<UIDRef>(IID_IUIDDATA, parent);
    cmd->Data().Set<PMRect>(IID_IRECTDATA, b);
    cmd->Data().Set<std::vector<PMPoint>>(IID_IPOINTDATA, points);
    cmd->Data().Set<std::vector<uint8_t>>(IID_ISUBPATHSIZES, sizes.TakeBuffer());
    ErrorCode e = CmdUtils::ProcessCommand(cmd.get());
    // The item list holds the new item here, because the command sets it as the last step of a
    // successful run.
    if (!e && out) *out = cmd->GetItemList()[0];
    return e;
}

// ---- Text on a path

bool ItemKinds::IsPathItem(Database* db, UID item)
{
    auto* pi = db ? db->Get<PageItem>(item) : nullptr;
    // Compound paths count as paths, being registered below as derived from the spline class. Text
    // frames are ruled out, as their story is the frame's content and not text on a path.
    return pi && GetObjectModel().IsDerivedFrom(pi->GetClass(), kSplineItemBoss) && !pi->IsTextFrame();
}

UID ItemKinds::PathTextStory(Database* db, UID item)
{
    // Text on a path is found by the same lookup as the story of a frame, so the path test must
    // come first to keep frames out.
    return IsPathItem(db, item) ? TextModel::StoryOfFrame(db, item) : kInvalidUID;
}

bool ItemKinds::HasPathText(Database* db, UID item) { return PathTextStory(db, item) != kInvalidUID; }

ErrorCode ItemKinds::AttachPathText(const UIDRef& item, UID* story)
{
    if (!IsPathItem(item.db, item.uid)) return FailWith(kInvalidItemError, L"Not a path.");
    // A path carries one story at most, so a second attachment is refused before a story is made.
    if (HasPathText(item.db, item.uid)) return FailWith(kInvalidItemError, L"The path carries text already.");
    return TextCmds::NewStory(item.db, story, item.uid);
}

void RegisterItemKindClasses(ObjectModel& om)
{
    // The parent classes matter here: IsGuide and IsPathItem follow them, and the factory for
    // compound paths must make a CompoundPath, which the command fetches by that type.
    om.RegisterBuiltinClass(kGuideItemBoss, kPageItemBoss, &Make<PageItem>);
    om.RegisterBuiltinClass(kCompoundPathBoss, kSplineItemBoss, &Make<CompoundPath>);
    om.RegisterImplementation(
        {kNewCompoundPathCmdImpl, &NewCompoundPathCmd::Create, &NewCompoundPathCmd::Destroy, nullptr, nullptr, PluginID()});
    om.RegisterBuiltinClass(kNewCompoundPathCmdBoss, ClassID(), nullptr, {{IID_ICOMMAND, kNewCompoundPathCmdImpl}});
}

} // namespace host
