// The layout model: documents, spreads, pages, layers and page items, with their
// hierarchy, geometry and black-box data.
#pragma once

#include "model/Change.h"
#include "model/ModelKind.h"
#include "core/LargeBuffer.h"

#include <map>
#include <string>

namespace host {

// Base class of all page items, for add-ins that every page item carries.
constexpr ClassID kPageItemBoss{0x7016};

// Base of the host's own objects: black-box data and the page-item hierarchy.
class ModelObject : public HostObject {
public:
    explicit ModelObject(ClassID cls) : HostObject(cls, static_cast<uint8_t>(ModelKind::kModelObject)) {}
    using KindClass = ModelObject;
    static bool classof(const HostObject* obj)
    {
        return obj->GetKind() >= static_cast<uint8_t>(ModelKind::kModelObject);
    }

    // Black-box data: byte blocks under integer keys, saved with the document.
    // Reads the first min(capacity, length) bytes of the block; returns the count (0 when absent).
    int32_t ReadBlackBox(int32_t key, void* buffer, int32_t capacity) const;
    int32_t BlackBoxLength(int32_t key) const;
    bool HasBlackBox(int32_t key) const { return mBlackBox.count(key) != 0; }
    void WriteBlackBox(int32_t key, const void* data, int32_t length);
    void RemoveBlackBox(int32_t key);
    std::vector<int32_t> BlackBoxKeys() const;

    // Hierarchy: parent and children in stacking order (back to front).
    virtual UID Parent() const { return kInvalidUID; }
    virtual const std::vector<UID>& Children() const;
    int32_t ChildCount() const { return static_cast<int32_t>(Children().size()); }
    UID ChildUID(int32_t i) const;
    // The top of the hierarchy (the spread); the object itself at the top.
    UID Root() const;
    // This object's inner coordinates in its parent's.
    virtual PMMatrix InnerToParent() const { return {}; }
    // Bounds in inner coordinates.
    virtual PMRect InnerBounds() const { return {}; }

protected:
    ModelObject(ClassID cls, ModelKind kind) : HostObject(cls, static_cast<uint8_t>(kind)) {}

    void ReadWriteModel(HostStream& s) override;
    virtual void XferOwn(HostStream&) {}

private:
    std::map<int32_t, LargeBytes> mBlackBox;
};

class Document;
class Spread;
class Page;
class PageItem;
class DocumentLayer;
class SpreadLayer;

// As the layout utilities answer: 0 left, 1 single, 2 right.
enum class PageSide : int32_t { kLeft = 0, kSingle = 1, kRight = 2 };
enum class ItemShape : int32_t { kRectangle = 0, kOval = 1, kPolygon = 2, kGraphicFrame = 3, kNone = 4 };

struct Margins {
    double top = 36, left = 36, bottom = 36, right = 36;
    bool operator==(const Margins&) const = default;
};

struct DocumentSetup {
    double pageWidth = 595.28;
    double pageHeight = 841.89;
    int32_t pages = 1;
    bool facingPages = false;
    int32_t startPageNumber = 1;
    Margins margins;
};

class Document : public ModelObject {
public:
    explicit Document(ClassID cls) : ModelObject(cls, ModelKind::kDocument), mSubject(this) {}
    using KindClass = Document;
    static bool classof(const HostObject* obj) { return IsModelKind(obj, ModelKind::kDocument); }
    Subject* GetSubject() override { return &mSubject; }

    const std::wstring& GetName() const { return mName; }
    void SetName(const std::wstring& n);
    const std::vector<UID>& Spreads() const { return mSpreads; }
    const std::vector<UID>& MasterSpreads() const { return mMasters; }
    const std::vector<UID>& Layers() const { return mLayers; }
    UID Workspace() const { return mWorkspace; }
    // All pages of the document's spreads, in order.
    std::vector<UID> Pages() const;
    int32_t PageCount() const { return static_cast<int32_t>(Pages().size()); }
    // Index of a page among the document's pages (or among a master spread's pages); -1 when absent.
    int32_t PageIndex(UID page) const;
    const DocumentSetup& Setup() const { return mSetup; }
    // The page the document's layout view shows: the set one while it is a page of the
    // document, else the first page (0 without pages). View state: not saved, not undone.
    UID CurrentPage() const;
    void SetCurrentPage(UID page) { mCurrentPage = page; }

    // Editing (commands call these; they record their changes for undo).
    void SetSetup(const DocumentSetup& s);
    void InsertSpread(UID spread, int32_t index, bool master);
    void RemoveSpread(UID spread);
    void InsertLayer(UID layer, int32_t index);
    void SetWorkspace(UID ws);

protected:
    void XferOwn(HostStream& s) override;

private:
    Subject mSubject;
    std::wstring mName;
    std::vector<UID> mSpreads, mMasters, mLayers;
    UID mWorkspace = kInvalidUID;
    DocumentSetup mSetup;
    UID mCurrentPage = kInvalidUID;
};

class Spread : public ModelObject {
public:
    explicit Spread(ClassID cls) : ModelObject(cls, ModelKind::kSpread) {}
    using KindClass = Spread;
    static bool classof(const HostObject* obj) { return IsModelKind(obj, ModelKind::kSpread); }
    bool IsMaster() const { return GetClass() == kMasterSpreadBoss; }
    const std::vector<UID>& Pages() const { return mPages; }
    int32_t PageCount() const { return static_cast<int32_t>(mPages.size()); }
    const std::vector<UID>& Children() const override { return mChildren; }
    // The spread layer of a document layer (0: the pages layer) in one of its two parts
    // (`part` false: the part new and pasted items go to); 0 when the spread has none.
    UID LayerFor(UID documentLayer, bool part = false) const;
    // Master spreads: the prefix and name ("A", "Master").
    const std::wstring& GetMasterName() const { return mMasterName; }
    void SetMasterName(const std::wstring& n);
    // Where the spread lies on the pasteboard.
    PMMatrix SpreadToPasteboard() const;
    // The union of its pages' bounds, in spread coordinates; empty without pages.
    PMRect InnerBounds() const override;

    void InsertPage(UID page, int32_t index);
    void RemovePage(UID page);
    void InsertChild(UID child, int32_t index);
    void RemoveChild(UID child);
    // Places the pages side by side around the spread's origin.
    void LayoutPages();

protected:
    void XferOwn(HostStream& s) override;

private:
    std::vector<UID> mPages, mChildren;
    std::wstring mMasterName;
};

class DocumentLayer : public ModelObject {
public:
    explicit DocumentLayer(ClassID cls) : ModelObject(cls, ModelKind::kDocumentLayer) {}
    using KindClass = DocumentLayer;
    static bool classof(const HostObject* obj) { return IsModelKind(obj, ModelKind::kDocumentLayer); }
    const std::wstring& GetName() const { return mName; }
    bool IsVisible() const { return mVisible; }
    bool IsLocked() const { return mLocked; }
    bool IsPrintable() const { return mPrintable; }
    void SetAttributes(const std::wstring& name, bool visible, bool locked, bool printable);

protected:
    void XferOwn(HostStream& s) override;

private:
    std::wstring mName;
    bool mVisible = true, mLocked = false, mPrintable = true;
};

// A spread's content layer for one document layer (or the pages layer). Each document
// layer has two on every spread, told apart by their part (false, true); the pages layer
// has one (part false).
class SpreadLayer : public ModelObject {
public:
    explicit SpreadLayer(ClassID cls) : ModelObject(cls, ModelKind::kSpreadLayer) {}
    using KindClass = SpreadLayer;
    static bool classof(const HostObject* obj) { return IsModelKind(obj, ModelKind::kSpreadLayer); }
    UID Parent() const override { return mSpread; }
    // The pages layer's children are its spread's pages.
    const std::vector<UID>& Children() const override;
    UID DocumentLayerUID() const { return mLayer; }
    bool IsPagesLayer() const { return mLayer == kInvalidUID; }
    bool GetPart() const { return mPart; }
    void Init(UID spread, UID layer, bool part = false);
    void InsertChild(UID child, int32_t index);
    void RemoveChild(UID child);

protected:
    void XferOwn(HostStream& s) override;

private:
    // Undo records a child entering or leaving as that one entry.
    static std::vector<UID>& ChildrenOf(HostObject& layer) { return static_cast<SpreadLayer&>(layer).mChildren; }

    UID mSpread = kInvalidUID, mLayer = kInvalidUID;
    bool mPart = false;
    std::vector<UID> mChildren;
};

class Page : public ModelObject {
public:
    explicit Page(ClassID cls) : ModelObject(cls, ModelKind::kPage) {}
    using KindClass = Page;
    static bool classof(const HostObject* obj) { return IsModelKind(obj, ModelKind::kPage); }
    UID Parent() const override { return mParent; }
    UID GetSpread() const { return mSpread; }
    PMMatrix InnerToParent() const override { return mToSpread; }
    PMRect InnerBounds() const override { return {0, 0, mWidth, mHeight}; }
    const Margins& GetMargins() const { return mMargins; }
    UID GetMaster() const { return mMaster; }
    // The page of the master spread that shows under this page (a right-hand page takes
    // the master's second page when it has one); 0 without a master.
    UID GetMasterPage() const;
    int32_t IndexInSpread() const;
    int32_t IndexInDocument() const;
    PageSide Side() const;
    // The page number as its numbering section shows it ("4", "iv"), with the section's
    // prefix when asked; master pages give their master's prefix.
    std::wstring FolioText(bool withPrefix = false) const;

    void Init(UID spread, UID pagesLayer, double w, double h, const Margins& m);
    void SetMargins(const Margins& m);
    void SetMaster(UID master);
    void SetPlacement(UID spread, UID pagesLayer, const PMMatrix& toSpread);

protected:
    void XferOwn(HostStream& s) override;

private:
    UID mSpread = kInvalidUID, mParent = kInvalidUID, mMaster = kInvalidUID;
    double mWidth = 0, mHeight = 0;
    Margins mMargins;
    PMMatrix mToSpread;
};

class PageItem : public ModelObject {
public:
    explicit PageItem(ClassID cls) : ModelObject(cls, ModelKind::kPageItem) {}
    using KindClass = PageItem;
    static bool classof(const HostObject* obj)
    {
        return IsModelKind(obj, ModelKind::kPageItem, ModelKind::kCompoundPath);
    }
    UID Parent() const override { return mParent; }
    const std::vector<UID>& Children() const override { return mChildren; }
    PMMatrix InnerToParent() const override { return mToParent; }
    // Groups: the union of their children's bounds.
    PMRect InnerBounds() const override;
    ItemShape Shape() const { return mShape; }
    const std::vector<PMPoint>& PathPoints() const { return mPoints; }
    bool IsGroup() const;
    bool IsTextFrame() const;
    bool IsGraphicFrame() const;
    bool IsPlacedContent() const;
    bool IsLocked() const { return mLocked; }
    bool IsPositionLocked() const { return mPositionLocked; }

    void Init(UID parent, const PMRect& bounds, ItemShape shape, const std::vector<PMPoint>& points);
    void SetParent(UID parent);
    void SetInnerToParent(const PMMatrix& m);
    void SetInnerBounds(const PMRect& r);
    void SetShape(ItemShape s);
    void SetLocked(bool l);
    void SetPositionLocked(bool l);
    void InsertChild(UID child, int32_t index);
    void RemoveChild(UID child);

protected:
    PageItem(ClassID cls, ModelKind kind) : ModelObject(cls, kind) {}
    void XferOwn(HostStream& s) override;

private:
    struct LockDelta;
    // Undo records a child entering or leaving as that one entry.
    static std::vector<UID>& ChildrenOf(HostObject& item) { return static_cast<PageItem&>(item).mChildren; }
    // Undo records a lock change as the locks before it, not as the item's whole state.
    void SetLocks(bool locked, bool positionLocked);

    UID mParent = kInvalidUID;
    std::vector<UID> mChildren;
    PMRect mBounds;
    PMMatrix mToParent;
    ItemShape mShape = ItemShape::kRectangle;
    std::vector<PMPoint> mPoints;
    bool mLocked = false, mPositionLocked = false;
};

// Geometry and hierarchy queries on any layout object of a database.
namespace Geometry {
PMMatrix InnerToSpread(Database* db, UID uid);
PMMatrix InnerToPasteboard(Database* db, UID uid);
// From the object's inner coordinates to those of `ancestor` (identity when uid == ancestor).
PMMatrix InnerToArbitraryParent(Database* db, UID uid, UID ancestor);
PMRect SpreadBounds(Database* db, UID uid);
// The spread the object lies on; 0 when none.
UID SpreadOf(Database* db, UID uid);
// The page an item lies on, by the centre of its bounding box; 0 on the pasteboard
// and on master spreads.
UID OwnerPage(Database* db, UID item);
// The spread-level ancestor of an item (its top-level item).
UID SpreadLevelAncestor(Database* db, UID item);
// The spread layer that holds the item's spread-level ancestor (its part tells the item's
// part of its layer); 0 when none.
UID SpreadLayerOf(Database* db, UID item);
} // namespace Geometry

// Whether every child list and parent link agree and no object is its own ancestor
// (checked when a document is read).
bool IsHierarchyConsistent(Database* db);

// The document of a database (its root), or null.
Document* GetDocument(Database* db);

// Registers the layout classes with the object model.
void RegisterLayoutClasses(ObjectModel& om);

} // namespace host
