// The document's hyperlinks: each goes from a source (a page item or a range of text)
// to a destination (a URL, a text anchor, a page) of this document or of another one.
// The table keeps them with the document; a hyperlink goes with its source.
#pragma once

#include "model/Layout.h"

namespace host {

constexpr ClassID kHyperlinkBoss{0x13504};
constexpr ClassID kHyperlinkDestinationBoss{0x13502};
// The document's table of hyperlinks and destinations (an add-in of the document).
constexpr InterfaceID IID_IHYPERLINKTABLE{0x13501};
// Adds hyperlinks and destinations and deletes hyperlinks.
constexpr ClassID kHyperlinkCmdBoss{0x13530};

enum class HyperlinkSourceKind : int32_t { kPageItem = 1, kText = 2 };

struct HyperlinkSource {
    HyperlinkSourceKind kind = HyperlinkSourceKind::kPageItem;
    UID item = kInvalidUID;  // a page item
    UID story = kInvalidUID; // a text range: [start, start + length) of the story
    int32_t start = 0, length = 0;
    bool operator==(const HyperlinkSource&) const = default;
};

// Destination kinds as destinations report them.
enum class DestinationKind : int32_t { kTextAnchor = 0, kPage = 1, kURL = 2 };

struct HyperlinkDestinationData {
    DestinationKind kind = DestinationKind::kURL;
    std::wstring name;
    std::wstring url;        // kURL
    UID story = kInvalidUID; // kTextAnchor: the anchor at `index` of the story
    int32_t index = 0;
    UID page = kInvalidUID;  // kPage
    bool operator==(const HyperlinkDestinationData&) const = default;
};

class HyperlinkDestination : public ModelObject {
public:
    explicit HyperlinkDestination(ClassID cls) : ModelObject(cls, ModelKind::kHyperlinkDestination) {}
    using KindClass = HyperlinkDestination;
    static bool classof(const HostObject* obj) { return IsModelKind(obj, ModelKind::kHyperlinkDestination); }
    const HyperlinkDestinationData& Data() const { return mData; }
    void SetData(const HyperlinkDestinationData& d);

protected:
    void XferOwn(HostStream& s) override;

private:
    HyperlinkDestinationData mData;
};

class Hyperlink : public ModelObject {
public:
    explicit Hyperlink(ClassID cls) : ModelObject(cls, ModelKind::kHyperlink) {}
    using KindClass = Hyperlink;
    static bool classof(const HostObject* obj) { return IsModelKind(obj, ModelKind::kHyperlink); }
    const std::wstring& GetName() const { return mName; }
    const HyperlinkSource& Source() const { return mSource; }
    // The destination's UID: in this document, or in the document named by OtherDocument.
    UID Destination() const { return mDestination; }
    // The name of the document that holds the destination; empty for this document.
    const std::wstring& OtherDocument() const { return mOtherDocument; }
    bool IsDestinationInOtherDocument() const { return !mOtherDocument.empty(); }
    void Set(const std::wstring& name, const HyperlinkSource& source, UID destination, const std::wstring& otherDocument);
    void SetSource(const HyperlinkSource& source);

protected:
    void XferOwn(HostStream& s) override;

private:
    std::wstring mName;
    HyperlinkSource mSource;
    UID mDestination = kInvalidUID;
    std::wstring mOtherDocument;
};

namespace Hyperlinks {
// The hyperlinks in table order (the order they were made); none without a document.
std::vector<UID> All(Database* db);
// The destinations in ascending UID.
std::vector<UID> Destinations(Database* db);
Hyperlink* Get(Database* db, UID hyperlink);
HyperlinkDestination* GetDestination(Database* db, UID destination);
// The first hyperlink whose source is the page item; 0 when none.
UID OfItem(Database* db, UID item);
// The URL of a hyperlink of this document whose destination is a URL; empty otherwise.
std::wstring URLOf(Database* db, UID hyperlink);

// Commands (one undo step each). A text source must lie in the story's text, a page-item
// source must be a page item; the destination must be one of the table's unless it is in
// another document.
[[nodiscard]] ErrorCode NewDestination(Database* db, const HyperlinkDestinationData& data, UID* out = nullptr);
[[nodiscard]] ErrorCode NewHyperlink(Database* db, const std::wstring& name, const HyperlinkSource& source,
                                     UID destination, const std::wstring& otherDocument = {}, UID* out = nullptr);
[[nodiscard]] ErrorCode DeleteHyperlink(const UIDRef& hyperlink);

// Building blocks that edits call (they record their changes for undo): hyperlinks whose
// source goes, go; text sources and anchors follow the text.
void ItemDeleting(Database* db, UID item);
void TextInserted(Database* db, UID story, int32_t pos, int32_t len);
void TextErased(Database* db, UID story, int32_t pos, int32_t len);
void StoryDeleting(Database* db, UID story);
} // namespace Hyperlinks

void RegisterHyperlinkClasses(ObjectModel& om);

} // namespace host
