// A page item of a system document: KdPageItem with the item record (OvKdItemData) and the
// math record (OvKdMathData). Every accessor opens the record, reads or sets one field and
// closes it again (written back only when a setter changed it); nothing is cached, so two
// wrappers of one item always see the same data. An item without record reads defaults
// (0, false, empty text). Main thread only.
#pragma once

#include "document/KdPageItem.h"
#include "document/LxBoxKey.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class LxPage;

class LxPageItem : public KdPageItem {
public:
    LxPageItem() = default;
    explicit LxPageItem(const host::UIDRef& item) : KdPageItem(item) {}
    // Copies the reference only; the error text starts empty.
    LxPageItem(const KdPageItem& other) : KdPageItem(other.GetUIDRef()) {}
    LxPageItem(const LxPageItem& other) : KdPageItem(other.GetUIDRef()) {}
    // Replace the reference only; this wrapper's error text is kept.
    LxPageItem& operator=(const KdPageItem& other)
    {
        KdPageItem::operator=(other);
        return *this;
    }
    LxPageItem& operator=(const LxPageItem& other)
    {
        KdPageItem::operator=(other);
        return *this;
    }
    LxPageItem& operator=(const host::UIDRef& item)
    {
        KdPageItem::operator=(item);
        return *this;
    }
    ~LxPageItem() override = default;

    // Item record.
    int32_t GetType() const;
    void SetType(int32_t type);
    int32_t GetItemId() const;
    void SetItemId(int32_t id);
    bool IsTemplate() const;
    void SetIsTemplate(bool on);
    int32_t GetBoxId() const;
    void SetBoxId(int32_t id);
    // The EI id as stored (an original id; see GetEiId).
    int32_t GetStoredEiId() const;
    void SetEiId(int32_t id);
    bool IsAutomaticEi() const;
    int32_t GetTagObjectType() const;
    void SetTagObjectType(int32_t type);
    int32_t GetTagObjectId() const;
    void SetTagObjectId(int32_t id);
    int32_t GetTagIndex() const;
    void SetTagIndex(int32_t index);
    void SetTagName(const std::wstring& name);
    bool HasPreview() const;
    void SetHasPreview(bool on);
    std::wstring GetPreviewName() const;
    void SetPreviewName(const std::wstring& name);
    bool IsPreviewPending() const;
    void SetPreviewPending(bool on);
    int32_t GetBinaryId() const;
    void SetBinaryId(int32_t id);
    std::wstring GetUuid() const;
    // Stores the 16 bytes as the record's uuid text.
    void SetUuid(const std::array<uint8_t, 16>& bytes);
    bool IsUuidEmpty() const;
    int32_t GetEiType() const;
    void SetEiType(int32_t type);
    void SetDocumentId(int32_t id);
    int32_t GetAutotagId() const;
    void SetAutotagId(int32_t id);
    int32_t GetVirtualPathId() const;
    void SetVirtualPathId(int32_t id);
    std::wstring GetTagRegistration() const;
    void SetTagRegistration(const std::wstring& text);
    bool IsReplaceTags() const;
    void SetReplaceTags(bool on);
    // Math record.
    bool IsMath() const;
    void SetIsMath(bool on);
    std::string GetMathData() const;
    void SetMathData(const std::string& data);

    // Placing the file of the virtual path (LxPageItemPlace.cpp).
    // Downloads the file of the item's virtual path id (named by its tag registration) and
    // places it keeping the text style. False without id or name, or when the download
    // fails; throws OvImportImageException ("Placing: " and the path) when the place fails.
    bool PlaceVirtualPathFile(bool showErrors);

    // The stored EI id, else the one of the frame it is anchored in or inline in, else the
    // first non-zero one up the parents; 0 when none.
    int32_t GetInheritedEiId() const;
    // (stored EI id, box id).
    LxBoxKey GetBoxKey() const;
    // Clears the item record except binary id and autotag id; with both 0 the item ends
    // without record.
    void ResetData();
    // For a text frame: replaces each key text by its value in the story it shows, in
    // ascending key order; nothing for other items.
    void ReplaceTags(const std::map<std::wstring, std::wstring>& replacements);
    // The item's record as the tool information palette shows it, one value per line
    // (LxPageItemInfoText.cpp).
    std::wstring GetInfoText() const;

    // Through the document's EI table (defined with it, in LxDocument.cpp).
    // The EI id the item's document knows for the stored id: 0 for 0, without looking at the
    // document; the stored id when the table has no entry for it.
    int32_t GetEiId() const;
    // The same for a stored id read before (one read of the item record for several fields).
    int32_t EiIdFromStored(int32_t stored) const;
    // Stores the document's next box id as the item's box id.
    void AssignNewBoxId();

    // Geometry and hierarchy.
    using KdPageItem::GetPage;
    [[nodiscard]] bool GetPage(LxPage& out) const;
    // The nearest (outermost false) or outermost (outermost true) enclosing group; false
    // when none. `out` may be null.
    [[nodiscard]] bool FindAncestor(LxPageItem* out, bool outermost) const;
    using KdPageItem::GetStoryFrames;
    void GetStoryFrames(std::vector<LxPageItem>& out) const;

    // Copies the binary id and the math record, then the content (KdPageItem::CopyContentFrom).
    using KdPageItem::CopyContentFrom;
    [[nodiscard]] bool CopyContentFrom(const LxPageItem& source, bool deleteFlag);

    // TernCore's members: defined by the model plug-in only
    // (src/InDesignModel/LxEnginePageOps.cpp); TernDesk must not call them, and neither
    // its plug-in nor test_desk links them.
    // Downloads the item's binary (LxDocument::DownloadBinaryInterchange) and relinks the
    // item to it with the placing flag set. False, without server call, when the item has
    // no binary id, and false when the download gave no file; throws OvImportImageException
    // ("Placing: " and the path) when the relink failed.
    [[nodiscard]] bool PlaceBinary(bool showErrors);
};
