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
//
// Shapes draw through OvDrawContext and answer hit tests and handle drags for the select
// tool. Handles: 0 none; 1 top-left, 2 top middle, 3 top-right, 4 left middle, 5 right
// middle, 6 bottom-left, 7 bottom middle, 8 bottom-right; 9 the body (a move). Kinds are
// told by GetKind, never by the type information (each plug-in has its own).
#pragma once
#include "annotations/OvAnnotColour.h"
#include "annotations/OvAnnotPlaceData.h"
#include "OvSerializer.h"

#include <cstdint>
#include <string>

class OvAnnotLayer;
class OvDrawContext;

class OvAnnotShape : public OvSerializable {
public:
    enum Kind : int32_t { kTextNote = 1, kSketch = 2, kSelectRect = 3 };
    enum Handle : int32_t { kNoHandle = 0, kBodyHandle = 9 };
    static constexpr uint32_t kAnnotShapeVersion = 2;

    explicit OvAnnotShape(int32_t kind, double x = 0, double y = 0) : mKind(kind), mX(x), mY(y) {}

    // The base record; derived kinds append their tail. False when a clear local password
    // could not be turned into a verifier.
    [[nodiscard]] bool Write(OvSerializer& out) override;
    // Reads the base record; the stored kind is read and not kept. Stops at the first
    // field that cannot be read; fields read before keep their new values.
    [[nodiscard]] bool Read(OvSerializer& in) override;

    // Draws the shape (the base draws nothing).
    virtual void Draw(OvDrawContext& context);
    // The selection frame: the bounds, blue, hairline.
    virtual void DrawSelection(OvDrawContext& context);
    // True and the handle under (x, y); the base never hits.
    virtual bool HitTest(double x, double y, int32_t& handle);
    // Makes a negative size positive (the base has none).
    virtual void Normalize() {}
    // The area drawing touches: the bounds grown by the stroke (the base: all 0).
    virtual void GetStrokeBounds(double& x, double& y, double& w, double& h);
    virtual void GetBounds(double& x, double& y, double& w, double& h);
    virtual void MoveBy(double dx, double dy);
    // Sets x, then y, each telling the layer.
    virtual void SetPosition(double x, double y);
    // The drag of `handle` by (dx, dy) since `start`; the base places the shape at the start
    // position moved by the offset.
    virtual void DragHandle(double dx, double dy, int32_t handle, const OvAnnotPlaceData& start);
    virtual void SetLineWidth(double width);

    // A new empty shape of a stored kind (1 text note, 2 freehand sketch) at (0, 0); the
    // caller owns it. Null for any other kind.
    [[nodiscard]] static OvAnnotShape* NewOfKind(int32_t kind);
    // Reads one shape record: its uint32 kind, then the kind's record. Null for a kind
    // other than 1 and 2 (the 4 bytes of the kind consumed) and for a record that cannot
    // be read in full; the caller owns the shape.
    [[nodiscard]] static OvAnnotShape* CreateFromStream(OvSerializer& in);
    // The rectangle of GetBounds and the position, for a drag that begins.
    OvAnnotPlaceData GetPlaceData();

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
