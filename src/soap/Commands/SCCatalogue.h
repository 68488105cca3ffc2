// Shape of the command catalogue: one class per server command (a command ID and
// a number of positional slots over SoapCommand) and one class per record (a number
// of fields over SoapData), plus the records that several command families share.
#pragma once
#include "SoapCommand.h"
#include "SoapData.h"

#include <string>
#include <vector>

// Opens a command class. Without a request it makes its own with `slots` empty
// slots (no mParams for commands without slots); over a given request it borrows it
// and changes nothing.
#define TERN_COMMAND(Name, Id, Slots)                                                           \
    class Name : public SoapCommand {                                                           \
    public:                                                                                     \
        static constexpr int32_t kCommandId = Id;                                               \
        static constexpr int kSlotCount = Slots;                                                \
        explicit Name(ovs__CRequest* request = nullptr) : SoapCommand(Id, request)              \
        {                                                                                       \
            if (!request && Slots > 0)                                                          \
                InitParams(Slots);                                                              \
        }

// Opens a record class: a new record of `Count` empty fields, or a view over an array.
#define TERN_RECORD(Name, Count)                                                                \
    class Name : public SoapData {                                                              \
    public:                                                                                     \
        static constexpr int kFields = Count;                                                   \
        explicit Name(struct soap* ctx = nullptr) : SoapData(kFields, ctx) {}                   \
        explicit Name(ovs__array* array) : SoapData(array) {}

// File-type texts of attachments sent to the server.
namespace TernFileType {
constexpr const char* kIndesignPage = "PaginaInDesign";
constexpr const char* kContentFile = "AdjuntoContenido";
constexpr const char* kPreviewPdf = "PrevioPDF";
constexpr const char* kEiEditorDoc = "EIEditorDoc";
constexpr const char* kBinariesFile = "BinariesFile";
} // namespace TernFileType

// Names one server object.
TERN_RECORD(SDObject, 4)
    // Field 3 is 14 in every new record.
    explicit SDObject(int objectId, int typeCode, struct soap* ctx = nullptr) : SoapData(kFields, ctx)
    {
        SetInt(0, objectId);
        SetInt(1, typeCode);
        SetInt(3, 14);
    }
    int GetObjectId() const { return GetInt(0); }
    int GetObjectType() const { return GetInt(1); }
};

// One EI placed in a document.
TERN_RECORD(SDInfoEI, 22)
    int GetEiId() const { return GetInt(0); }
    bool GetServerFlag() const { return GetBool(1); }
    bool GetLayoutCheckedOut() const { return GetBool(2); }
    bool GetContentCheckedOut() const { return GetBool(3); }
    int GetPageId() const { return GetInt(4); }
    int GetDocumentId() const { return GetInt(5); }
    std::wstring GetName() const { return GetString(9); }
    int GetStatus() const { return GetInt(11); }
    bool GetDetached() const { return GetBool(12); }
    const unsigned char* GetContent(int& count) const { return GetBinary(13, count); }
    int GetOriginalId() const { return GetInt(20); }
    int GetLayoutCount() const { return GetListCount(21); }
    bool GetLayout(int index, SDInfoEILayout& out) const { return GetListItem(21, index, out); }

    void SetEiId(int id) { SetInt(0, id); }
    void SetLayoutCheckedOut(bool value) { SetBool(2, value); }
    void SetContentCheckedOut(bool value) { SetBool(3, value); }
    void SetPageId(int id) { SetInt(4, id); }
    void SetDocumentId(int id) { SetInt(5, id); }
    void SetDetached(bool value) { SetBool(12, value); }
    void SetContent(const std::string& utf8) { SetBinary(13, reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size())); }
    void AddLayout(SDInfoEILayout& layout) { AddRecordToField(21, layout); }
};

// A list of SDInfoEI as one result record.
TERN_RECORD(SDArrayInfoEI, 1)
    int GetInfoEICount() const { return GetListCount(0); }
    bool GetInfoEI(int index, SDInfoEI& out) const { return GetListItem(0, index, out); }
    // Views of the entries that belong to one document (field 5).
    std::vector<SDInfoEI> GetInfoEIsOfDocument(int documentId) const;
};

// One page of a document.
TERN_RECORD(SDInfoPages, 20)
    int GetPageId() const { return GetInt(0); }
    int GetInsertPosition() const { return GetInt(1); }
    int GetHorizontalGutter() const { return GetInt(2); }
    int GetVerticalGutter() const { return GetInt(3); }
    int GetHorizontalModules() const { return GetInt(4); }
    int GetVerticalModules() const { return GetInt(5); }
    int GetInkCount() const { return GetInt(6); }
    int GetPageNumber() const { return GetInt(7); }
    int GetOrder() const { return GetInt(8); }
    int GetPageSide() const { return GetInt(17); }
    int GetExtraEiId() const { return GetInt(19); }

    void SetPageId(int id) { SetInt(0, id); }
    void SetInsertPosition(int value) { SetInt(1, value); }
    void SetHorizontalGutter(int value) { SetInt(2, value); }
    void SetVerticalGutter(int value) { SetInt(3, value); }
    void SetHorizontalModules(int value) { SetInt(4, value); }
    void SetVerticalModules(int value) { SetInt(5, value); }
    void SetInkCount(int value) { SetInt(6, value); }
    void SetPageNumber(int value) { SetInt(7, value); }
    void SetPageSide(int value) { SetInt(17, value); }
};

// One system document.
TERN_RECORD(SDInfoDoc, 28)
    int GetDocumentId() const { return GetInt(0); }
    int GetVersion() const { return GetInt(1); }
    std::wstring GetFileName() const { return GetString(2); }
    int GetDocumentKind() const { return GetInt(3); }
    // The local name: field 4, or field 2 when field 4 is empty.
    std::wstring GetLocalName() const;
    std::wstring GetAttachedFileName() const { return SoapData::GetAttachedFileName(5); }
    int GetPageCount() const { return GetListCount(9); }
    bool GetInfoPages(int index, SDInfoPages& out) const { return GetListItem(9, index, out); }
    int GetInfoEICount() const { return GetListCount(10); }
    bool GetInfoEI(int index, SDInfoEI& out) const { return GetListItem(10, index, out); }
    int GetUserVersion() const { return GetInt(11); }
    std::wstring GetUserCopyName() const { return GetString(12); }
    int GetStructConfigId() const { return GetInt(14); }
    int GetStageId() const { return GetInt(15); }
    int GetPubInstanceId() const { return GetInt(16); }
    int GetSecondDocumentId() const { return GetInt(21); }
    int GetSecondDocumentValue() const { return GetInt(22); }
    bool GetStoriesOption() const { return GetBool(23); }
    int GetReferenceNumber() const { return GetInt(25); }
    std::wstring GetSecondFileName() const { return GetString(26); }
    int GetDamMode() const { return GetInt(27); }
    // The name of the user's local copy: field 12 + ".indd", or "p%d(%05d).indd"
    // of fields 0 and 11 when field 12 is empty.
    std::wstring GetUserCopyFileName() const;
    // Whether the check-out downloads the document: read-only, no user copy, or one
    // older than the server's.
    bool NeedsDownload(bool readOnly, bool userCopyExists) const;

    void SetDocumentId(int id) { SetInt(0, id); }
    void SetVersion(int version) { SetInt(1, version); }
    // Sets field 2 and renames an attachment already held in field 5.
    void SetFileName(const std::wstring& name);
    void SetDocumentKind(int kind) { SetInt(3, kind); }
    void AttachFile(OvFile* file, const char* fileType, const std::wstring& name) { SoapData::AttachFile(5, file, fileType, name); }
    void AddInfoPages(SDInfoPages& page) { AddRecordToField(9, page); }
    void AddInfoEI(SDInfoEI& ei) { AddRecordToField(10, ei); }
    void SetStructConfigId(int id) { SetInt(14, id); }
    void SetStageId(int id) { SetInt(15, id); }
    void SetPubInstanceId(int id) { SetInt(16, id); }
    void SetSecondDocumentId(int id) { SetInt(21, id); }
    void SetSecondDocumentValue(int value) { SetInt(22, value); }
    void SetReferenceNumber(int value) { SetInt(25, value); }
};

// One preview or PDF file of a checked-in page.
TERN_RECORD(SDPagePreviewInfo, 8)
    void SetPageId(int id) { SetInt(0, id); }
    void SetDocumentId(int id) { SetInt(1, id); }
    void SetWidth(int pointsX100) { SetInt(3, pointsX100); }
    void SetHeight(int pointsX100) { SetInt(4, pointsX100); }
    void SetKind(int kind) { SetInt(5, kind); }
    void SetPresetId(int id) { SetInt(6, id); }
    void SetFileName(const std::wstring& name) { SetString(7, name); }
    int GetPageId() const { return GetInt(0); }
    int GetKind() const { return GetInt(5); }
    std::wstring GetFileName() const { return GetString(7); }
};

// One PDF export preset on the server.
TERN_RECORD(SDPresetInfo, 5)
    int GetPresetId() const { return GetInt(0); }
    std::wstring GetName() const { return GetString(1); }
    int GetPresetNumber() const { return GetInt(2); }
    const unsigned char* GetFileContents(int& count) const { return GetBinary(3, count); }
};

// One condition of an object search.
TERN_RECORD(SDFilterParameter, 7)
    void SetOperatorId(int id) { SetInt(0, id); }
    void SetPropertyId(int id) { SetInt(1, id); }
    void SetAuxData(bool value) { SetBool(2, value); }
    void SetPropertyType(int type) { SetInt(3, type); }
    void SetValue(const std::wstring& value) { SetString(4, value); }
    void SetSecondValue(const std::wstring& value) { SetString(5, value); }
    void SetFilterKey(const std::string& key) { SetCString(6, key); }
};

TERN_RECORD(SDReplaceTag, 2)
    std::wstring GetFind() const { return GetString(0); }
    std::wstring GetReplace() const { return GetString(1); }
};

// One advert of a page plan.
TERN_RECORD(SDDocPageAd, 7)
    int GetAdvertId() const { return GetInt(0); }
    int GetColumn() const { return GetInt(1); }
    int GetRow() const { return GetInt(2); }
    int GetWidthColumns() const { return GetInt(3); }
    int GetHeightRows() const { return GetInt(4); }
    std::wstring GetTagText() const { return GetString(5); }
    int GetVirtualPathId() const { return GetInt(6); }
};

// The server's plan for one page.
TERN_RECORD(SDApplyDocPage, 11)
    int GetPageId() const { return GetInt(0); }
    int GetTemplateDocumentId() const { return GetInt(1); }
    int GetPageOrder() const { return GetInt(2); }
    int GetReplaceTagCount() const { return GetListCount(3); }
    bool GetReplaceTag(int index, SDReplaceTag& out) const { return GetListItem(3, index, out); }
    int GetAdvertCount() const { return GetListCount(4); }
    bool GetAdvert(int index, SDDocPageAd& out) const { return GetListItem(4, index, out); }
    bool GetApplyTemplate() const { return GetBool(5); }
    bool GetPlaceAdverts() const { return GetBool(6); }
    int GetGridRows() const { return GetInt(7); }
    int GetGridColumns() const { return GetInt(8); }
    // Gutters arrive in micrometres; host points are x 72 / 25400, unrounded.
    double GetRowGutterPoints() const { return GetInt(9) * 72.0 / 25400.0; }
    double GetColumnGutterPoints() const { return GetInt(10) * 72.0 / 25400.0; }
};

// View over a response's update group: modified, added and deleted server objects.
class SDUpdateGroup : public SoapData {
public:
    explicit SDUpdateGroup(ovs__array* array) : SoapData(array) {}
    int GetModifiedCount() const { return GetListCount(0); }
    int GetAddedCount() const { return GetListCount(1); }
    int GetDeletedCount() const { return GetListCount(2); }
    // Item i of a list as an SO record (owned by the caller); null when absent.
    SOBase* GetModified(int index) const { return Item(0, index); }
    SOBase* GetAdded(int index) const { return Item(1, index); }
    SOBase* GetDeleted(int index) const { return Item(2, index); }

private:
    SOBase* Item(size_t field, int index) const;
};
