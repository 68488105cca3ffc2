// Base of the annotation shapes users draw over spreads (text notes, freehand
// sketches): who made the shape and when, its position and line, and its record.
//
// Record (little-endian): int32 kind, uint32 version 2, four uint32 identifiers
// (first, spread UID, third, owner user id), wide string created-by, int64 created,
// int64 modified, double x, y, line colour r, g, b, a, line width, wide string local
// login password; the kind's own tail follows. Version 1 records hold the two times
// as uint32 seconds.
//
// Every setter except SetSelected and SetLayer tells the layer (NotifyChanged) before
// it changes the value, so that the layer's holder records the old state.
// Drawing, hit testing and handle dragging belong to the annotation tools.
#pragma once
#include "annotations/OvAnnotColour.h"
#include "OvSerializer.h"

#include <cstdint>
#include <string>

class OvAnnotLayer;

class OvAnnotShape : public OvSerializable {
public:
    enum Kind : int32_t { kTextNote = 1, kSketch = 2 };
    static constexpr uint32_t kAnnotShapeVersion = 2;

    explicit OvAnnotShape(int32_t kind, double x = 0, double y = 0) : mKind(kind), mX(x), mY(y) {}

    // The base record; derived kinds append their tail.
    [[nodiscard]] bool Write(OvSerializer& out) override;
    // Reads the base record; the stored kind is read and not kept. Stops at the first
    // field that cannot be read; fields read before keep their new values.
    [[nodiscard]] bool Read(OvSerializer& in) override;

    // A new empty shape of a stored kind (1 text note, 2 freehand sketch) at (0, 0); the
    // caller owns it. Null for any other kind.
    [[nodiscard]] static OvAnnotShape* NewOfKind(int32_t kind);

    int32_t GetKind() const { return mKind; }
    double GetX() const { return mX; }
    double GetY() const { return mY; }
    void SetX(double x);
    void SetY(double y);
    bool IsSelected() const { return mSelected; }
    // The flag only; the layer's selection operations keep it.
    void SetSelected(bool selected) { mSelected = selected; }
    const OvAnnotColour& GetLineColour() const { return mLineColour; }
    void SetLineColour(const OvAnnotColour& colour);
    void SetLineColour(double r, double g, double b, double a) { SetLineColour(OvAnnotColour{r, g, b, a}); }
    double GetLineWidth() const { return mLineWidth; }
    void SetLineWidth(double width);

    uint32_t GetFirstId() const { return mFirstId; }
    uint32_t GetSpreadUID() const { return mSpreadUID; }
    void SetSpreadUID(uint32_t uid);
    uint32_t GetThirdId() const { return mThirdId; }
    uint32_t GetOwnerId() const { return mOwnerId; }
    std::wstring GetCreatedBy() const { return mCreatedBy; }
    std::wstring GetLocalPassword() const { return mLocalPassword; }
    void SetOwner(uint32_t ownerId, const std::wstring& createdBy, const std::wstring& localPassword);

    int64_t GetCreated() const { return mCreated; }
    int64_t GetModified() const { return mModified; }
    // Modified becomes now (seconds since 1970); created too while it is still 0.
    void Touch();

    OvAnnotLayer* GetLayer() const { return mLayer; }
    // The back pointer only.
    void SetLayer(OvAnnotLayer* layer) { mLayer = layer; }

protected:
    // Tells the layer, when there is one, that the shape changes.
    void NotifyLayer();

private:
    int32_t mKind;
    double mX;
    double mY;
    bool mSelected = false;
    OvAnnotColour mLineColour;
    double mLineWidth = 0;
    uint32_t mFirstId = 0;
    uint32_t mSpreadUID = 0;
    uint32_t mThirdId = 0;
    uint32_t mOwnerId = 0;
    int64_t mCreated = 0;
    int64_t mModified = 0;
    std::wstring mCreatedBy;
    std::wstring mLocalPassword;
    OvAnnotLayer* mLayer = nullptr;
};
