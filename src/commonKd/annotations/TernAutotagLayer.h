// The autotag layer of one spread (or master spread): its region shapes, the selected
// ones, the regions the user deleted, and the EI that the autotag engine made for the
// spread. The layer owns the live and the deleted regions.
//
// Record (little-endian): uint32 version 1, uint32 autotag EI id, uint32 autotag EI
// value, uint32 live count and the live regions' records, uint32 deleted count and the
// deleted regions' records. It is stored in the spread's byte block of interface
// IID_ITERNAUTOTAGLAYERBLACKBOX, and written only by SaveToBlackBox.
#pragma once
#include "OvSerializer.h"
#include "core/HostIds.h"

#include <cstdint>
#include <vector>

class OvDrawContext;
class TernAutotagShape;

class TernAutotagLayer : public OvSerializable {
public:
    static constexpr uint32_t kVersion = 1;

    // An empty layer, loaded from the spread's block when the spread has one.
    explicit TernAutotagLayer(const host::UIDRef& spread = host::UIDRef());
    ~TernAutotagLayer() override;
    TernAutotagLayer(const TernAutotagLayer&) = delete;
    TernAutotagLayer& operator=(const TernAutotagLayer&) = delete;

    [[nodiscard]] bool Write(OvSerializer& out) override;
    // Appends the stored regions to the lists. Ends with false at the first failing read
    // or at a shape of an unknown kind; regions read before it stay. The version is read
    // and not checked.
    [[nodiscard]] bool Read(OvSerializer& in) override;
    // Stores the record in the spread's block (header included), in one transaction.
    // False when the spread has no such block.
    [[nodiscard]] bool SaveToBlackBox();

    // Every region's Draw in list order, then every selected region's DrawSelection.
    virtual void Draw(OvDrawContext& context);

    // Takes ownership of the region and appends it.
    void AddShape(TernAutotagShape* shape);
    // Deletes each given region that is live in this layer.
    void DeleteShapes(const std::vector<TernAutotagShape*>& shapes);
    void Select(TernAutotagShape* shape);
    void ClearSelection();
    // Moves every selected region, in list order, to the deleted regions.
    void DeleteSelected();
    // Takes the region out of the selection and the live list; the caller owns it.
    void RemoveShape(TernAutotagShape* shape);
    // Deletes every live and deleted region and empties the selection.
    void Clear();
    // Replaces the regions, the deleted regions and the EI values by those of `from`,
    // which ends empty; the selection is cleared.
    void ReplaceWith(TernAutotagLayer& from);
    // Appends, in list order, the live regions of which more than half of their own area
    // lies inside the rectangle (a region without area never does).
    void ShapesInRect(double left, double top, double width, double height,
                      std::vector<TernAutotagShape*>& out) const;
    // The master regions that show on the pages of this layer's spread, as new clones in
    // this spread's coordinates (the caller owns them): per page in page order, the
    // regions of the master spread's layer lying on the page's master page, moved by the
    // difference of the two pages' top-left corners (both in their spreads'
    // coordinates), except those whose id the page's record already holds. Nothing for a
    // null spread.
    void RegionsOfSpread(std::vector<TernAutotagShape*>& out) const;

    void GetShapes(std::vector<TernAutotagShape*>& out) const
    {
        out.insert(out.end(), mShapes.begin(), mShapes.end());
    }
    void GetDeletedShapes(std::vector<TernAutotagShape*>& out) const
    {
        out.insert(out.end(), mDeleted.begin(), mDeleted.end());
    }
    std::vector<TernAutotagShape*> GetSelection() const { return mSelection; }

    uint32_t GetEiId() const { return mEiId; }
    uint32_t GetEiValue() const { return mEiValue; }
    void SetEiIds(uint32_t id, uint32_t value)
    {
        mEiId = id;
        mEiValue = value;
    }
    const host::UIDRef& GetSpread() const { return mSpread; }

private:
    std::vector<TernAutotagShape*> mShapes;
    std::vector<TernAutotagShape*> mSelection;
    std::vector<TernAutotagShape*> mDeleted;
    uint32_t mEiId = 0;
    uint32_t mEiValue = 0;
    host::UIDRef mSpread;
};
