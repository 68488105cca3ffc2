// Page-item kinds beyond frames and groups: ruler guides, compound paths and text on a
// path, with the kind tests the plug-ins ask.
#pragma once

#include "model/LayoutCmds.h"

namespace host {

// A ruler guide: a page item of no shape across its spread, saved with the document but
// never drawn, exported or listed among the spread's page items (the exclusion test holds).
constexpr ClassID kGuideItemBoss{0x7060};
// A compound path: one item of several closed sub-paths, filled with the even-odd rule.
constexpr ClassID kCompoundPathBoss{0x7061};
constexpr ClassID kNewCompoundPathCmdBoss{0x7262};

class CompoundPath : public PageItem {
public:
    explicit CompoundPath(ClassID cls) : PageItem(cls, ModelKind::kCompoundPath) {}
    using KindClass = CompoundPath;
    static bool classof(const HostObject* obj) { return IsModelKind(obj, ModelKind::kCompoundPath); }
    // The sub-paths in inner coordinates, in order.
    std::vector<std::vector<PMPoint>> SubPaths() const;
    // Splits PathPoints() into sub-paths of these sizes (their sum is the point count).
    void SetSubPathSizes(const std::vector<uint32_t>& sizes);

protected:
    void XferOwn(HostStream& s) override;

private:
    std::vector<uint32_t> mSizes;
};

namespace ItemKinds {
bool IsGuide(Database* db, UID item);
bool IsCompoundPath(Database* db, UID item);
// The exclusion test: items left out of every list of a document's page items (guides).
bool IsExcluded(Database* db, UID item);

// A guide across the spread (horizontal: at y = position, else at x = position, in spread
// coordinates) on its first content layer.
[[nodiscard]] ErrorCode NewGuide(const UIDRef& spread, bool horizontal, double position, UID* out = nullptr);
// A compound path of the sub-paths (points in the parent's coordinates; each at least two
// points) under `parent`, as LayoutCmds::NewPageItem places items.
[[nodiscard]] ErrorCode NewCompoundPath(const UIDRef& parent, const std::vector<std::vector<PMPoint>>& subPaths,
                                        UID* out = nullptr);

// Text on a path: a story attached to a path item (any item of the spline class that is
// not a text frame), reached from it and saved with it. Not composed along the path: its
// text is never overset and not drawn.
bool IsPathItem(Database* db, UID item);
// The story attached to a path item; 0 when none.
UID PathTextStory(Database* db, UID item);
bool HasPathText(Database* db, UID item);
// Attaches a new empty story to a path item; refused when it carries one already.
[[nodiscard]] ErrorCode AttachPathText(const UIDRef& item, UID* story = nullptr);
} // namespace ItemKinds

void RegisterItemKindClasses(ObjectModel& om);

} // namespace host
