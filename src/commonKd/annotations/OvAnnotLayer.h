// The annotation layer of one spread: its live shapes in drawing order (last on top),
// the selected ones, and the shapes the user deleted, kept until the layer is cleared.
// The layer owns the live and the deleted shapes.
//
// Record (little-endian): uint32 version 1, uint32 live count and the live shapes'
// records, uint32 deleted count and the deleted shapes' records; each shape record
// starts with its int32 kind.
//
// The owner (the spread's holder) is told before every change of the stored shapes;
// selection changes are not stored and tell nobody.
#pragma once
#include "OvSerializer.h"

#include <cstdint>
#include <vector>

class IOvAnnotDataPersist;
class OvAnnotShape;
class OvDrawContext;

class OvAnnotLayer : public OvSerializable {
public:
    static constexpr uint32_t kVersion = 1;

    explicit OvAnnotLayer(IOvAnnotDataPersist* owner = nullptr) : mOwner(owner) {}
    ~OvAnnotLayer() override;
    OvAnnotLayer(const OvAnnotLayer&) = delete;
    OvAnnotLayer& operator=(const OvAnnotLayer&) = delete;

    [[nodiscard]] bool Write(OvSerializer& out) override;
    // Appends the stored shapes to the lists (callers empty the layer first). Ends with
    // false at the first failing read or at a shape of an unknown kind; shapes read
    // before it stay. The version is read and not checked.
    [[nodiscard]] bool Read(OvSerializer& in) override;
    // Every shape's Draw in list order, then DrawSelection.
    virtual void Draw(OvDrawContext& context);
    // Every selected shape's DrawSelection.
    virtual void DrawSelection(OvDrawContext& context);

    // Takes ownership: the shape's layer becomes this one, it is drawn last.
    void AddShape(OvAnnotShape* shape);
    // Marks it selected and adds it to the selection once.
    void Select(OvAnnotShape* shape);
    void ClearSelection();
    // Takes the shape out of the selection and, when it is live, out of the layer; the
    // caller owns it afterwards.
    void RemoveShape(OvAnnotShape* shape);
    // Moves every selected shape, in list order, to the deleted shapes.
    void DeleteSelected();
    // Deletes every live shape whose owner id is set and differs from `userId`.
    void RemoveOtherUsersShapes(uint32_t userId);
    // Deletes every live and deleted shape and empties the selection.
    void Clear();
    // Clear without telling the owner (its holder is being loaded).
    void ClearUntold();
    // Replaces every live and deleted shape by those of `from`, which ends empty; the
    // selection is cleared and the owner told.
    void ReplaceWith(OvAnnotLayer& from);

    void GetShapes(std::vector<OvAnnotShape*>& out) const { out.insert(out.end(), mShapes.begin(), mShapes.end()); }
    void GetDeletedShapes(std::vector<OvAnnotShape*>& out) const
    {
        out.insert(out.end(), mDeleted.begin(), mDeleted.end());
    }
    std::vector<OvAnnotShape*> GetSelection() const { return mSelection; }
    // The topmost shape that HitTest hits at (x, y), with its handle; null and 0 when none.
    OvAnnotShape* FindShapeAt(double x, double y, int32_t& handle) const;

    // Tells the owner that the stored shapes change.
    void NotifyChanged();
    IOvAnnotDataPersist* GetOwner() const { return mOwner; }

private:
    // Reads `count` shapes into `list`; `live` ones join this layer.
    bool ReadShapes(OvSerializer& in, std::vector<OvAnnotShape*>& list, bool live);

    std::vector<OvAnnotShape*> mShapes;
    std::vector<OvAnnotShape*> mSelection;
    std::vector<OvAnnotShape*> mDeleted;
    IOvAnnotDataPersist* mOwner;
};
