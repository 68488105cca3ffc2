// Positional records over ovs:array: field N is slot N. SD records carry the
// request and result data of commands, SO records one server object each.
#pragma once
#include "TernProtocol.h"
#include "soapH.h"

#include <cstddef>
#include <map>
#include <string>

class OvFile;

// An ovs:array a record holds: owned when free-standing, borrowed when a context
// (or another holder) frees it.
class TernArrayHolder {
public:
    // Fills unset fields with ovs:empty and returns the array (to put it in a request).
    ovs__array* GetArray();
    ovs__array* Array() const { return mArray; }
    // Replaces what the record holds by a borrowed view of `array`.
    void LayOver(ovs__array* array);

protected:
    // A new array of `fieldCount` empty fields; inside `ctx` when given, else owned.
    TernArrayHolder(int fieldCount, struct soap* ctx);
    // A borrowed view of `array`, in the array's own context.
    explicit TernArrayHolder(ovs__array* array);
    TernArrayHolder() = default;
    ~TernArrayHolder() { Free(); }
    TernArrayHolder(const TernArrayHolder&) = delete;
    TernArrayHolder& operator=(const TernArrayHolder&) = delete;
    void Free();
    // Holds an owned, free-standing deep copy of `array` (nothing for null).
    void HoldCopyOf(const ovs__array* array);

    ovs__array* mArray = nullptr;
    struct soap* mContext = nullptr;
    bool mOwnsArray = false;
};

class SoapData : public TernArrayHolder {
public:
    // A new record of `fieldCount` empty fields; inside `ctx` when given (the context
    // frees it), else free-standing and owned.
    explicit SoapData(int fieldCount, struct soap* ctx = nullptr);
    // A view over an existing array, borrowed; it takes the array's own context.
    explicit SoapData(ovs__array* array);
    SoapData(const SoapData& other);
    virtual ~SoapData();
    // Shares an array that lives in a context; deep-copies a free-standing one.
    SoapData& operator=(const SoapData& other);

    struct soap* GetContext() const { return mContext; }
    bool IsOwner() const { return mOwnsArray; }
    int GetFieldCount() const { return mArray ? mArray->__size : 0; }

    // Typed field reads: the type's empty value for a missing field or another type.
    int GetInt(size_t field) const { return mArray ? mArray->GetIntAt(field) : 0; }
    bool GetBool(size_t field) const { return mArray && mArray->GetBoolAt(field); }
    double GetDouble(size_t field) const { return mArray ? mArray->GetDoubleAt(field) : 0.0; }
    std::wstring GetString(size_t field) const { return mArray ? mArray->GetStringAt(field) : std::wstring(); }
    std::string GetCString(size_t field) const { return mArray ? mArray->GetCStringAt(field) : std::string(); }
    std::string GetDate(size_t field) const { return mArray ? mArray->GetDateAt(field) : std::string(); }
    std::string GetDateTime(size_t field) const { return mArray ? mArray->GetDateTimeAt(field) : std::string(); }
    xsd__anyType* GetValue(size_t field) const { return mArray ? mArray->GetAt(field) : nullptr; }
    ovs__array* GetList(size_t field) const { return mArray ? mArray->GetArrayAt(field) : nullptr; }

    // Items of the list in `field`; 0 when the field holds no list.
    int GetListCount(size_t field) const;
    // Lays a view of item `index` of the list in `field` over `out`; false (and `out`
    // unchanged) when the list or the item is missing.
    bool GetListItem(size_t field, int index, SoapData& out) const;
    // Item `index` of a list of ints in `field`; false when missing.
    bool GetListInt(size_t field, int index, int& value) const;

    // Typed field writes: a value of the same type is updated in place, another replaced.
    void SetInt(size_t field, int value);
    void SetBool(size_t field, bool value);
    void SetDouble(size_t field, double value);
    void SetString(size_t field, const std::wstring& value);
    void SetCString(size_t field, const std::string& value);
    void SetDate(size_t field, const std::string& value);
    // The field becomes a copy of the record's array.
    void SetRecord(size_t field, SoapData& record);
    ovs__array* GetOrCreateList(size_t field);
    void SetFloat(size_t field, float value);
    void SetBinary(size_t field, const unsigned char* bytes, int count);
    const unsigned char* GetBinary(size_t field, int& count) const;
    // Appends to the list in `field`, made when the field holds no list.
    void AddIntToField(size_t field, int value);
    void AddRecordToField(size_t field, SoapData& record);
    // The field becomes the file as a DIME attachment (the attachment takes the file
    // object); an empty name takes the file-name part of its path.
    void AttachFile(size_t field, OvFile* file, const char* fileType, const std::wstring& name);
    // Name of the attachment in `field`; empty when it holds none.
    std::wstring GetAttachedFileName(size_t field) const;
    // Renames the attachment in `field`, when it holds one.
    void RenameAttachedFile(size_t field, const std::wstring& name);

private:
    bool InRange(size_t field) const { return mArray && field < static_cast<size_t>(mArray->__size); }
};


// Internal type names by object type code (the item model's type keys).
extern const std::map<int, std::string> kObjectTypeNames;

// ---------------------------------------------------------------- SD records

// Item of an EI's object-function list.
class SDObjfuncEi : public SoapData {
public:
    static constexpr int kFields = 6;
    explicit SDObjfuncEi(struct soap* ctx = nullptr) : SoapData(kFields, ctx) {}
    explicit SDObjfuncEi(ovs__array* array) : SoapData(array) {}
    int GetObjFuncId() const { return GetInt(0); }
};

// Item of a page's object-function list.
class SDObjfuncPage : public SoapData {
public:
    static constexpr int kFields = 6;
    explicit SDObjfuncPage(struct soap* ctx = nullptr) : SoapData(kFields, ctx) {}
    explicit SDObjfuncPage(ovs__array* array) : SoapData(array) {}
    int GetObjFuncId() const { return GetInt(0); }
};

// An auxiliary value of an advert.
class SDPubField : public SoapData {
public:
    static constexpr int kFields = 4;
    explicit SDPubField(struct soap* ctx = nullptr) : SoapData(kFields, ctx) {}
    explicit SDPubField(ovs__array* array) : SoapData(array) {}
    int GetDefinitionId() const { return GetInt(0); }
    std::wstring GetName() const { return GetString(1); }
    std::wstring GetValueText() const { return GetString(2); }
    int GetValueType() const { return GetInt(3); }
};

// A sketch's page: the page and two parallel lists of ints forming pairs.
class SDSketchPageGeometry : public SoapData {
public:
    static constexpr int kFields = 3;
    explicit SDSketchPageGeometry(struct soap* ctx = nullptr) : SoapData(kFields, ctx) {}
    explicit SDSketchPageGeometry(ovs__array* array) : SoapData(array) {}
    int GetPage() const { return GetInt(0); }
    int GetPairCount() const;
    bool GetPair(int index, int& first, int& second) const;
};

// Layout of one EI on one page, sent with a check-in.
class SDInfoEILayout : public SoapData {
public:
    static constexpr int kFields = 8;
    explicit SDInfoEILayout(struct soap* ctx = nullptr) : SoapData(kFields, ctx) {}
    explicit SDInfoEILayout(ovs__array* array) : SoapData(array) {}
    void SetEiId(int id) { SetInt(1, id); }
    // The six values of one layout entry: page key, left, top, width, height, item count.
    void SetLayout(const int (&values)[6]);
    int GetEiId() const { return GetInt(1); }
};

class SDChannel : public SoapData {
public:
    static constexpr int kFields = 3;
    explicit SDChannel(struct soap* ctx = nullptr) : SoapData(kFields, ctx) {}
    explicit SDChannel(ovs__array* array) : SoapData(array) {}
    int GetChannelId() const { return GetInt(0); }
    std::wstring GetChannelName() const { return GetString(1); }
    bool GetFlag() const { return GetBool(2); }
};

class SDPageStageInfo : public SoapData {
public:
    static constexpr int kFields = 2;
    explicit SDPageStageInfo(struct soap* ctx = nullptr) : SoapData(kFields, ctx) {}
    explicit SDPageStageInfo(ovs__array* array) : SoapData(array) {}
    int GetStageId() const { return GetInt(0); }
    int GetValue() const { return GetInt(1); }
};

// ---------------------------------------------------------------- aux data

// An auxiliary data value or a user preference (11 fields); not a SoapData.
class SOAuxData : public TernArrayHolder {
public:
    static constexpr int kFields = 11;
    explicit SOAuxData(struct soap* ctx = nullptr);
    explicit SOAuxData(ovs__array* array);
    SOAuxData(const SOAuxData& other);
    virtual ~SOAuxData();
    // Always a free-standing deep copy, owned.
    SOAuxData& operator=(const SOAuxData& other);

    int GetIntField0() const { return mArray ? mArray->GetIntAt(0) : 0; }
    std::wstring GetStringField1() const { return mArray ? mArray->GetStringAt(1) : std::wstring(); }
    int GetIntField2() const { return mArray ? mArray->GetIntAt(2) : 0; }
    bool GetBoolField3() const { return mArray && mArray->GetBoolAt(3); }
    bool GetBoolField4() const { return mArray && mArray->GetBoolAt(4); }
    xsd__anyType* GetValue() const { return mArray ? mArray->GetAt(5) : nullptr; }
    int GetIntField7() const { return mArray ? mArray->GetIntAt(7) : 0; }
    int GetIntField8() const { return mArray ? mArray->GetIntAt(8) : 0; }
    int GetIntField9() const { return mArray ? mArray->GetIntAt(9) : 0; }
    std::wstring GetStringField10() const { return mArray ? mArray->GetStringAt(10) : std::wstring(); }

    void SetIntField0(int value);
    void SetValue(int value);
    void SetValue(double value);
    void SetValue(const std::wstring& value);
    void SetIntField8(int value);
    void SetIntField9(int value);
    void SetStringField10(const std::wstring& value);

private:
    bool Writable(size_t field) const { return mArray && field < static_cast<size_t>(mArray->__size); }
};

// ---------------------------------------------------------------- SO records

class TernItem;

class SOBase : public SoapData {
public:
    explicit SOBase(ovs__array* array) : SoapData(array) {}
    // A new record of `fieldCount` fields with field 0 set to the type code.
    SOBase(int typeCode, struct soap* ctx, int fieldCount);

    int GetObjectType() const { return GetInt(0); }
    int GetObjectId() const { return GetInt(1); }

    // The SO record class of the array's type code laid over it (borrowed), or null
    // for codes without a class. The caller owns the result.
    static SOBase* CreateServerObject(ovs__array* array);

    // The item of the record's object with one reference for the caller, or null for
    // kinds without items. A cached item is refreshed from the record unless noRefresh.
    // The caller releases the item, or adopts it: TernItemRef(record.GetItem()).
    TernItem* GetItem(bool noRefresh = false) const;

protected:
    SOBase* Parent(size_t field) const { return CreateServerObject(GetList(field)); }
    int AuxCount(size_t field) const { return GetListCount(field); }
    bool AuxAt(size_t field, int index, SOAuxData& out) const;
};

// Aux data, channels and stage lists of the classes that carry them.
#define TERN_SO_AUXDATA(field)                                                     \
    int GetAuxDataCount() const { return AuxCount(field); }                       \
    bool GetAuxData(int index, SOAuxData& out) const { return AuxAt(field, index, out); }
#define TERN_SO_CHANNELS(field)                                                    \
    int GetChannelCount() const { return GetListCount(field); }                   \
    bool GetChannel(int index, SDChannel& out) const { return GetListItem(field, index, out); }
#define TERN_SO_STAGES(field)                                                      \
    int GetStageInfoCount() const { return GetListCount(field); }                 \
    bool GetStageInfo(int index, SDPageStageInfo& out) const { return GetListItem(field, index, out); }

class SOPublication : public SOBase {
public:
    using SOBase::SOBase;
    int GetStructConfigId() const { return GetInt(3); }
    std::wstring GetName() const { return GetString(4); }
    int GetField5() const { return GetInt(5); }
    std::wstring GetStylesDocument() const { return GetString(6); }
    std::wstring GetShortName() const { return GetString(7); }
};

class SOInstanceGroup : public SOBase {
public:
    using SOBase::SOBase;
    int GetStructConfigId() const { return GetInt(4); }
    std::wstring GetName() const { return GetString(5); }
    int GetStageId() const { return GetInt(6); }
    std::string GetWantedStart() const { return GetDate(8); }
    bool IsTemplate() const { return GetBool(9); }
    std::string GetWantedEnd() const { return GetDate(11); }
    SOBase* GetParent() const { return Parent(14); }
    int GetCopyNumber() const { return GetInt(15); }
    bool IsManualNumbering() const { return GetBool(16); }
    std::wstring GetStylesDocument() const { return GetString(18); }
};

class SOPubInstance : public SOBase {
public:
    using SOBase::SOBase;
    std::wstring GetSecondText() const { return GetString(2); }
    std::wstring GetName() const { return GetString(4); }
    int GetStageId() const { return GetInt(5); }
    int GetStructConfigId() const { return GetInt(9); }
    std::wstring GetIdentityCode() const { return GetString(10); }
    int GetSchemaId() const { return GetInt(13); }
    TERN_SO_AUXDATA(16)
    int GetFlatPlanType() const { return GetInt(17); }
    int GetDocNameGenerator() const { return GetInt(18); }
    int GetPdfNameGenerator() const { return GetInt(19); }
    std::wstring GetStylesDocument() const { return GetString(22); }
    TERN_SO_STAGES(23)
    std::string GetClosingDate() const { return GetDateTime(24); }
    int GetClosedBy() const { return GetInt(25); }
    bool GetTrackChanges() const { return GetBool(26); }
    TERN_SO_CHANNELS(27)
    SOBase* GetParent() const { return Parent(28); }
    bool GetSendAdvertNotify() const { return GetBool(29); }
    double GetPrice() const { return GetDouble(30); }
    int GetUseNumFolio() const { return GetInt(31); }
    bool GetLastPageBeforeFirst() const { return GetBool(33); }
    int GetDummyLayoutId() const { return GetInt(34); }
};

class SOObjFuncReal : public SOBase {
public:
    using SOBase::SOBase;
    std::wstring GetSecondText() const { return GetString(2); }
    int GetObjFuncType() const { return GetInt(3); }
    int GetStageId() const { return GetInt(5); }
    std::wstring GetName() const { return GetString(8); }
    int GetColor() const { return GetInt(10); }
    int GetStructConfigId() const { return GetInt(12); }
    int GetClass() const { return GetInt(17); }
    int GetSchemaId() const { return GetInt(18); }
    int GetContentsSequence() const { return GetInt(20); }
    std::wstring GetPubInstance() const { return GetString(21); }
    SOBase* GetParent() const { return Parent(24); }
    TERN_SO_AUXDATA(25)
    std::wstring GetStylesDocument() const { return GetString(27); }
    TERN_SO_STAGES(28)
    bool GetTrackChanges() const { return GetBool(29); }
    TERN_SO_CHANNELS(30)
    std::wstring GetKindText() const { return GetString(31); }
};

class SOPage : public SOBase {
public:
    static constexpr int kFields = 45;
    using SOBase::SOBase;
    explicit SOPage(struct soap* ctx = nullptr) : SOBase(kObjPage, ctx, kFields) {}
    std::wstring GetSecondText() const { return GetString(2); }
    int GetStageId() const { return GetInt(3); }
    int GetDocumentId() const { return GetInt(7); }
    int GetDocumentVersion() const { return GetInt(8); }
    int GetStructConfigId() const { return GetInt(12); }
    std::string GetLastCheckin() const { return GetDateTime(13); }
    int GetPageNumber() const { return GetInt(16); }
    int GetInkCount() const { return GetInt(17); }
    int GetPagesInDocument() const { return GetInt(19); }
    int GetTemplateId() const { return GetInt(20); }
    std::wstring GetTemplate() const { return GetString(21); }
    int GetColumns() const { return GetInt(22); }
    int GetRows() const { return GetInt(23); }
    int GetHorizontalGutter() const { return GetInt(24); }
    int GetVerticalGutter() const { return GetInt(25); }
    std::wstring GetPubInstance() const { return GetString(26); }
    std::wstring GetListedDocumentName() const { return GetString(27); }
    std::wstring GetLayoutCheckoutUser() const { return GetString(28); }
    std::wstring GetFolio() const { return GetString(29); }
    int GetObjFuncCount() const { return GetListCount(30); }
    bool GetObjFunc(int index, SDObjfuncPage& out) const { return GetListItem(30, index, out); }
    int GetColor() const { return GetInt(31); }
    SOBase* GetParent() const { return Parent(32); }
    std::wstring GetContentCheckoutUser() const { return GetString(34); }
    int GetHostPageNumber() const { return GetInt(35); }
    bool IsPdfValid() const { return GetBool(36); }
    TERN_SO_AUXDATA(37)
    TERN_SO_CHANNELS(38)
    std::wstring GetDocumentName() const { return GetString(44); }
};

class SOInfEntity : public SOBase {
public:
    using SOBase::SOBase;
    std::wstring GetSecondText() const { return GetString(2); }
    int GetEiTypeId() const { return GetInt(3); }
    int GetStageId() const { return GetInt(4); }
    std::wstring GetName() const { return GetString(8); }
    int GetStructConfigId() const { return GetInt(11); }
    std::wstring GetPubInstance() const { return GetString(14); }
    std::wstring GetLayoutCheckoutUser() const { return GetString(16); }
    std::wstring GetCreator() const { return GetString(17); }
    std::string GetLastCheckin() const { return GetDateTime(18); }
    std::string GetCreationDate() const { return GetDateTime(19); }
    int GetSchemaId() const { return GetInt(22); }
    int GetContentsSequence() const { return GetInt(24); }
    int GetObjFuncCount() const { return GetListCount(25); }
    bool GetObjFunc(int index, SDObjfuncEi& out) const { return GetListItem(25, index, out); }
    bool IsTemplate() const { return GetBool(26); }
    TERN_SO_AUXDATA(27)
    TERN_SO_CHANNELS(28)
    std::wstring GetContentCheckoutUser() const { return GetString(35); }
    int GetHostPage() const { return GetInt(37); }
};

class SODocument : public SOBase {
public:
    using SOBase::SOBase;
    std::wstring GetName() const { return GetString(5); }
    int GetVersion() const { return GetInt(6); }
    bool IsCheckedOut() const { return GetBool(7); }
    TERN_SO_AUXDATA(8)
    std::wstring GetPreviewFileName() const { return GetString(9); }
};

class SOLibrary : public SOBase {
public:
    using SOBase::SOBase;
    std::wstring GetName() const { return GetString(5); }
    int GetVersion() const { return GetInt(6); }
    int GetCheckoutUserId() const { return GetInt(7); }
    TERN_SO_AUXDATA(8)
};

class SOPublicity : public SOBase {
public:
    using SOBase::SOBase;
    std::wstring GetCode() const { return GetString(4); }
    int GetHorizontalUnit() const { return GetInt(5); }
    int GetWidth() const { return GetInt(6); }
    int GetVerticalUnit() const { return GetInt(7); }
    int GetHeight() const { return GetInt(8); }
    std::wstring GetFile() const { return GetString(9); }
    int GetPubFieldCount() const { return GetListCount(10); }
    bool GetPubField(int index, SDPubField& out) const { return GetListItem(10, index, out); }
    int GetFolio() const { return GetInt(11); }
    int GetColor() const { return GetInt(12); }
    int GetOddEven() const { return GetInt(13); }
    std::wstring GetSecondText() const { return GetString(14); }
    int GetStructConfigId() const { return GetInt(15); }
};

class SOFolder : public SOBase {
public:
    using SOBase::SOBase;
};

class SOTask : public SOBase {
public:
    using SOBase::SOBase;
    std::wstring GetSecondText() const { return GetString(2); }
    std::wstring GetName() const { return GetString(7); }
    std::string GetWantedStart() const { return GetDateTime(9); }
    std::string GetWantedEnd() const { return GetDateTime(10); }
    std::string GetActualStart() const { return GetDateTime(11); }
    std::string GetActualEnd() const { return GetDateTime(12); }
    int GetPercentDone() const { return GetInt(13); }
    std::string GetAssignmentDate() const { return GetDateTime(19); }
    std::string GetReceptionDate() const { return GetDateTime(20); }
    std::string GetReceptionConfirmDate() const { return GetDateTime(21); }
    std::string GetResponseDate() const { return GetDateTime(22); }
    std::wstring GetNameExtension() const { return GetString(23); }
    int GetGenerator() const { return GetInt(24); }
    bool IsObsolete() const { return GetBool(25); }
    int GetAcceptance() const { return GetInt(26); }
    std::wstring GetIdentityCode() const { return GetString(29); }
};

class SOUser : public SOBase {
public:
    static constexpr int kFields = 5;
    using SOBase::SOBase;
    explicit SOUser(struct soap* ctx = nullptr) : SOBase(kObjUser, ctx, kFields) {}
    std::wstring GetLogin() const { return GetString(3); }
    std::wstring GetName() const { return GetString(4); }
};

class SODepartment : public SOBase {
public:
    static constexpr int kFields = 6;
    using SOBase::SOBase;
    explicit SODepartment(struct soap* ctx = nullptr) : SOBase(kObjDepartment, ctx, kFields) {}
    std::wstring GetName() const { return GetString(3); }
    int GetList4Count() const { return GetListCount(4); }
    bool GetList4At(int index, int& value) const { return GetListInt(4, index, value); }
    int GetList5Count() const { return GetListCount(5); }
    bool GetList5At(int index, int& value) const { return GetListInt(5, index, value); }
};

class SOBinaries : public SOBase {
public:
    using SOBase::SOBase;
    std::wstring GetName() const { return GetString(3); }
    std::wstring GetFileName() const { return GetString(5); }
    std::wstring GetFileType() const { return GetString(6); }
    TERN_SO_AUXDATA(7)
    std::wstring GetCheckoutUser() const { return GetString(8); }
    std::wstring GetThumbnailFile() const { return GetString(9); }
    int GetBinaryStageId() const { return GetInt(14); }
    int GetBinaryFileTypeId() const { return GetInt(15); }
};

class SOSketches : public SOBase {
public:
    using SOBase::SOBase;
    std::wstring GetName() const { return GetString(3); }
    std::wstring GetProprietor() const { return GetString(5); }
    int GetPageGeometryCount() const { return GetListCount(6); }
    bool GetPageGeometry(int index, SDSketchPageGeometry& out) const { return GetListItem(6, index, out); }
};

#undef TERN_SO_AUXDATA
#undef TERN_SO_CHANNELS
#undef TERN_SO_STAGES
