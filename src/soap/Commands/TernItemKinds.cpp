/*
 * Fills the typed items from server records and works out the values that need more than a copy.
 * Constructors with a record and Update both lead to the kind's Fill, which reads fixed field
 * numbers, so a refresh overwrites whatever Fill assigns. Where a record nests a parent, Fill gets
 * that item through the shared cache and keeps a reference to it; lists become id sets, stages,
 * channels or a copied array. The rest acts on the filled values: ordering advert values by their
 * type, deleting a document's preview file when its item dies, and grouping sketch pairs by page.
 */
#include "TernItemKinds.h"

#include "LxRepositorioLocal.h"
#include "OvPathConv.h"
#include "OvTranslate.h"
#include "TernLocalName.h"
#include "TernUserRepositoryPath.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <charconv>
#include <cwctype>
#include <limits>

namespace {

// Date or date-time text as the record carries it.
std::string DateText(const SOBase& r, size_t field)
{
    // The date-time reading wins; the plain date is asked for only when the first is empty.
    std::string text = r.GetDateTime(field);
    return text.empty() ? r.GetDate(field) : text;
}


std::string TypeKey(int kind)
{
    // A code missing from the table gives an empty key, not an error.
    auto it = kObjectTypeNames.find(kind);
    return it == kObjectTypeNames.end() ? std::string() : it->second;
}

std::wstring DecimalText(int32_t value)
{
    // std::to_chars never groups digits and ignores the locale.
    char buffer[16];
    // The longest value, -2147483648, takes 11 characters, so the buffer cannot run out and ec
    // needs no check. to_chars writes no terminator, hence the range up to end.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::wstring(buffer, end);
}

template <class Set>
void FillIdSet(Set& set, const SOBase& r, size_t field)
{
    // Cleared before the list is checked, so a refresh from a record without the list empties the
    // set instead of keeping old ids.
    set.clear();
    ovs__array* list = r.GetList(field);
    if (!list)
        return;
    // Only the value at index 0 of an entry is used, and null entries are skipped.
    for (int i = 0; i < list->__size; ++i)
        if (ovs__array* item = list->GetArrayAt(static_cast<size_t>(i)))
            set.insert(item->GetIntAt(0));
}

void FillPageStages(std::vector<TernItem::PageStageInfo>& stages, const SOBase& r, size_t field)
{
    // Stages keep the order of the record's list, repeats included. As with the id sets, a missing
    // list leaves none.
    stages.clear();
    ovs__array* list = r.GetList(field);
    if (!list)
        return;
    for (int i = 0; i < list->__size; ++i)
        if (ovs__array* item = list->GetArrayAt(static_cast<size_t>(i))) {
            SDPageStageInfo info(item);
            stages.emplace_back(info.GetStageId(), info.GetValue());
        }
}

} // namespace

// Shared by every kind: constructors fill without the kind check, Update checks it.
#define TERN_ITEM_BASICS(Class, Code, KindText)                                                 \
    Class::Class() { SetIdentity(0, Code); }                                                    \
    Class::Class(const SOBase& record)                                                          \
    {                                                                                           \
        SetIdentity(record.GetObjectId(), Code);                                                \
        Fill(record);                                                                           \
    }                                                                                           \
    void Class::Update(const SOBase& record)                                                    \
    {                                                                                           \
        if (IsSameObject(record, Code))                                                         \
            Fill(record);                                                                       \
    }                                                                                           \
    std::string Class::GetTypeKey() const { return TypeKey(Code); }

#define TERN_ITEM_KIND_NAME(Class, Text)                                                        \
    std::wstring Class::GetKindName() const { return Translate(Text); }

// ---------------------------------------------------------------- parent

void TernItemParent::Reset(const SOBase& record, size_t field)
{
    // The new parent is taken before the old one goes, so that a parent held only
    // here keeps its values when the record names it again.
    std::unique_ptr<SOBase> nested(SOBase::CreateServerObject(record.GetList(field)));
    // The holder adopts the reference that GetItem returns. No nested record, or one of a kind
    // without an item class, leaves no parent. Passing true means a nested record does not
    // overwrite the values of a parent that is already cached.
    mParent.Reset(nested ? nested->GetItem(true) : nullptr);
}

TernItem* TernItemParent::Get() const
{
    // The caller's reference is separate from the one held here, so the returned parent survives a
    // later Reset or the end of this holder.
    TernItem* parent = mParent.Get();
    if (parent)
        parent->Retain();
    return parent;
}

// ---------------------------------------------------------------- publication

TERN_ITEM_BASICS(TernItemPublication, kObjPublication, L"Publication")
TERN_ITEM_KIND_NAME(TernItemPublication, L"Publication")

void TernItemPublication::Fill(const SOBase& r)
{
    // Field numbers belong to one kind and do not carry over: the name is field 4 here, field 5 in
    // an instance group and field 8 in an object function.
    mName = r.GetString(4);
    mCEId = r.GetInt(3);
    mField5 = r.GetInt(5);
    mStylesDocument = r.GetString(6);
    mShortName = r.GetString(7);
}

// ---------------------------------------------------------------- instance group

TERN_ITEM_BASICS(TernItemInstanceGroup, kObjInstanceGroup, L"Instance group")
TERN_ITEM_KIND_NAME(TernItemInstanceGroup, L"Instance group")

void TernItemInstanceGroup::Fill(const SOBase& r)
{
    mName = r.GetString(5);
    mTemplate = r.GetBool(9);
    mStageId = r.GetInt(6);
    mWantedStart = DateText(r, 8);
    mWantedEnd = DateText(r, 11);
    mField3 = r.GetInt(3);
    mField12 = r.GetString(12);
    mField13 = r.GetInt(13);
    mCEId = r.GetInt(4);
    mCopyNumber = r.GetInt(15);
    mManualNumbering = r.GetBool(16);
    mField17 = r.GetInt(17);
    mStylesDocument = r.GetString(18);
    // Parents resolve recursively: one that is not cached yet is built by its own Fill, which may
    // resolve a further parent. The chain ends at a record that nests none or at a parent found in
    // the cache.
    mParent.Reset(r, 14);
}

// ---------------------------------------------------------------- publication instance

TERN_ITEM_BASICS(TernItemPubInstance, kObjInstancePub, L"Publication instance")
TERN_ITEM_KIND_NAME(TernItemPubInstance, L"Publication instance")

void TernItemPubInstance::Fill(const SOBase& r)
{
    mName = r.GetString(4);
    mSecondaryText = r.GetString(2);
    mStageId = r.GetInt(5);
    mCEId = r.GetInt(9);
    mField8 = r.GetInt(8);
    mField3 = r.GetInt(3);
    mIdentityCode = r.GetString(10);
    mField11 = r.GetInt(11);
    mSchemaId = r.GetInt(13);
    mField14 = r.GetInt(14);
    mField12 = r.GetInt(12);
    mFlatPlan = r.GetInt(17);
    mDocNameGenerator = r.GetInt(18);
    mPdfNameGenerator = r.GetInt(19);
    mField20 = r.GetInt(20);
    mStylesDocument = r.GetString(22);
    mField21 = r.GetInt(21);
    mClosedDate = DateText(r, 24);
    mClosedBy = r.GetInt(25);
    mTrackChanges = r.GetBool(26);
    mSendPublicityNotify = r.GetBool(29);
    mPrice = r.GetDouble(30);
    mParent.Reset(r, 28);
    // The cast keeps the low 8 bits only, so values from 0 to 255 survive and 256 would become 0.
    mUseNumFolio = static_cast<uint8_t>(r.GetInt(31));
    mLastPageBeforeFirst = r.GetBool(33);
    mDummyLayoutId = r.GetInt(34);
    // A record that lacks these lists clears the stages, the aux data and the channels; nothing
    // carries over from an earlier record.
    FillPageStages(mPageStages, r, 23);
    SetAuxData(r.GetList(16));
    SetChannels(r.GetList(27));
}

// ---------------------------------------------------------------- object function

TERN_ITEM_BASICS(TernItemObjFunc, kObjObjFunc, L"")

void TernItemObjFunc::Fill(const SOBase& r)
{
    mName = r.GetString(8);
    mSecondaryText = r.GetString(2);
    mObjFuncType = r.GetInt(3);
    mColor = r.GetInt(10);
    mField7 = r.GetInt(7);
    mField9 = r.GetInt(9);
    mStageId = r.GetInt(5);
    mField16 = r.GetInt(16);
    mCEId = r.GetInt(12);
    mField11 = r.GetInt(11);
    mField14 = r.GetInt(14);
    mClass = r.GetInt(17);
    mSchemaId = r.GetInt(18);
    mField19 = r.GetInt(19);
    mContentsSequence = r.GetInt(20);
    mTrackChanges = r.GetBool(29);
    mField32 = r.GetInt(32);
    mField33 = r.GetInt(33);
    mDate34 = DateText(r, 34);
    mPubInstance = r.GetString(21);
    mField22 = r.GetString(22);
    mKindText = r.GetString(31);
    mParent.Reset(r, 24);
    mStylesDocument = r.GetString(27);
    mField26 = r.GetInt(26);
    FillPageStages(mPageStages, r, 28);
    SetAuxData(r.GetList(25));
    SetChannels(r.GetList(30));
}

// ---------------------------------------------------------------- page

TernItemPage::TernItemPage()
{
    SetIdentity(0, kObjPage);
    // Inside a constructor the virtual call runs TernItemPage's own GetName, which formats the
    // page number, so the stored name agrees with GetName from the start.
    mName = GetName();
}

TernItemPage::TernItemPage(const SOBase& record)
{
    SetIdentity(record.GetObjectId(), kObjPage);
    Fill(record);
}

void TernItemPage::Update(const SOBase& record)
{
    if (IsSameObject(record, kObjPage))
        Fill(record);
    // Runs on both paths. After a record of another object, which Fill did not read, it formats
    // the page number as it stands.
    mName = GetName();
}

std::string TernItemPage::GetTypeKey() const { return TypeKey(kObjPage); }
TERN_ITEM_KIND_NAME(TernItemPage, L"Page")

std::wstring TernItemPage::GetName() const { return DecimalText(mPageNumber); }

void TernItemPage::Fill(const SOBase& r)
{
    mSecondaryText = r.GetString(2);
    mPageNumber = r.GetInt(16);
    mNumInks = r.GetInt(17);
    mDocId = r.GetInt(7);
    mDocVersion = r.GetInt(8);
    mPagesInDocument = r.GetInt(19);
    mColumns = r.GetInt(22);
    mRows = r.GetInt(23);
    mTemplateId = r.GetInt(20);
    mField9 = r.GetInt(9);
    // The record carries gutters as whole thousandths: 4233 becomes 4.233. Dividing by 1000.0
    // keeps the fraction, which an integer division would drop.
    mHGutter = r.GetInt(24) / 1000.0;
    mVGutter = r.GetInt(25) / 1000.0;
    mStageId = r.GetInt(3);
    mColor = r.GetInt(31);
    // A 0 from the record is stored as 0xFFFFFF, so a filled page does not hold 0 here. Object
    // functions and adverts keep a 0 as it comes.
    if (mColor == 0)
        mColor = 0xFFFFFF;
    mField10 = r.GetInt(10);
    mField14 = r.GetInt(14);
    mField33 = r.GetInt(33);
    mLastCheckinDate = DateText(r, 13);
    mField41 = r.GetBool(41);
    mField5 = r.GetInt(5);
    mField11 = r.GetInt(11);
    mCEId = r.GetInt(12);
    mField15 = r.GetBool(15);
    mPubInstance = r.GetString(26);
    mListedDocumentName = r.GetString(27);
    mLayoutCheckedoutBy = r.GetString(28);
    mContentCheckedoutBy = r.GetString(34);
    mFolio = r.GetString(29);
    mTemplate = r.GetString(21);
    mDocumentName = r.GetString(44);
    mParent.Reset(r, 32);
    mInDesignNumber = r.GetInt(35);
    mPDFValid = r.GetBool(36);
    mField43 = r.GetInt(43);
    FillIdSet(mObjFuncIds, r, 30);
    mField42 = r.GetInt(42);
    SetAuxData(r.GetList(37));
    SetChannels(r.GetList(38));
    // Has to follow the reading of field 16, since the name is that number as text: page 12 is
    // named "12". Set any earlier, it would show the number from before the refresh.
    mName = GetName();
}

std::wstring TernItemPage::GetParentName() const
{
    // The holder adopts the reference that GetParent adds and releases it on return. The name is
    // returned by value, so it does not depend on the parent staying alive.
    TernItemRef parent(GetParent());
    return parent ? parent->GetName() : std::wstring();
}

std::wstring TernItemPage::GetDocumentVersion() const { return DecimalText(mDocVersion); }

// ---------------------------------------------------------------- EI

TERN_ITEM_BASICS(TernItemEi, kObjEi, L"Information entity")
TERN_ITEM_KIND_NAME(TernItemEi, L"Information entity")

void TernItemEi::Fill(const SOBase& r)
{
    mName = r.GetString(8);
    mSecondaryText = r.GetString(2);
    mTypeId = r.GetInt(3);
    mStageId = r.GetInt(4);
    mField6 = r.GetInt(6);
    mField7 = r.GetInt(7);
    mField9 = r.GetInt(9);
    mField10 = r.GetInt(10);
    mCEId = r.GetInt(11);
    mField12 = r.GetInt(12);
    mLastCheckinDate = DateText(r, 18);
    mField13 = r.GetInt(13);
    mCreationDate = DateText(r, 19);
    mPubInstance = r.GetString(14);
    mField15 = r.GetString(15);
    mCheckedoutBy = r.GetString(16);
    mCreatedBy = r.GetString(17);
    mSchemaId = r.GetInt(22);
    mField23 = r.GetInt(23);
    mContentsSequence = r.GetInt(24);
    mIsTemplate = r.GetBool(26);
    mField5 = r.GetInt(5);
    mField29 = r.GetInt(29);
    FillIdSet(mObjFuncIds, r, 25);
    mField21 = r.GetInt(21);
    mField30 = r.GetInt(30);
    mField31 = r.GetInt(31);
    mField32 = r.GetInt(32);
    mField33 = r.GetInt(33);
    mField34 = r.GetInt(34);
    mContentCheckedoutBy = r.GetString(35);
    mField36 = r.GetInt(36);
    mInDesignPage = r.GetInt(37);
    SetAuxData(r.GetList(27));
    SetChannels(r.GetList(28));
}

// ---------------------------------------------------------------- document

TERN_ITEM_BASICS(TernItemDocument, kObjDocument, L"Document")
TERN_ITEM_KIND_NAME(TernItemDocument, L"Document")

void TernItemDocument::Fill(const SOBase& r)
{
    mName = r.GetString(5);
    mVersion = r.GetInt(6);
    mCheckedOut = r.GetBool(7);
    // The destructor acts on this name, so a refresh also changes which file is deleted with the
    // item.
    mPreviewFileName = r.GetString(9);
    SetAuxData(r.GetList(8));
}

TernItemDocument::~TernItemDocument()
{
    if (mPreviewFileName.empty())
        return;
    // Only a bare name inside the user's Preview folder, and only a plain file.
    try {
        namespace fs = boost::filesystem;
        // An exception that leaves a destructor ends the program, so the path work and the
        // deletion both sit inside the catch-all.
        LxRepositorioLocal repository(TernUserRepositoryPath());
        std::wstring path;
        if (!MakeLocalPathFromServerName(repository.GetPreviewPath(), mPreviewFileName, path))
            return;
        boost::system::error_code ec;
        // symlink_status does not follow links, so a link reports its own type and stays, as does
        // a folder. A missing file is not a regular file either. The overloads with ec report
        // failure there instead of throwing.
        if (fs::symlink_status(OvWideToPath(path), ec).type() == fs::regular_file)
            fs::remove(OvWideToPath(path), ec);
    } catch (...) {
        // A preview that cannot be examined or deleted stays.
    }
}

// ---------------------------------------------------------------- library

TERN_ITEM_BASICS(TernItemLibrary, kObjLibrary, L"Library")
TERN_ITEM_KIND_NAME(TernItemLibrary, L"Library")

void TernItemLibrary::Fill(const SOBase& r)
{
    mName = r.GetString(5);
    mVersion = r.GetInt(6);
    // Read as a number here, while the document kind reads its field 7 as a yes/no value.
    mCheckedoutBy = r.GetInt(7);
    SetAuxData(r.GetList(8));
}

// ---------------------------------------------------------------- advert

TERN_ITEM_BASICS(TernItemPublicity, kObjAd, L"Advertisement")
TERN_ITEM_KIND_NAME(TernItemPublicity, L"Advertisement")

void TernItemPublicity::Fill(const SOBase& r)
{
    mSecondaryText = r.GetString(14);
    mCEId = r.GetInt(15);
    mField3 = r.GetInt(3);
    mCode = r.GetString(4);
    mHUnit = r.GetInt(5);
    mWidth = r.GetInt(6);
    mVUnit = r.GetInt(7);
    mHeight = r.GetInt(8);
    mFile = r.GetString(9);
    mFolio = r.GetInt(11);
    mColor = r.GetInt(12);
    mOddEven = r.GetInt(13);
    mField16 = r.GetInt(16);
    // Update runs Fill again on the same item; without the clear, a refresh would append a second
    // copy of the values.
    mAuxValues.clear();
    if (ovs__array* list = r.GetList(10)) {
        for (int i = 0; i < list->__size; ++i) {
            SDPubField field(list->GetArrayAt(static_cast<size_t>(i)));
            mAuxValues.emplace_back(field.GetName(), field.GetDefinitionId(), field.GetValueType(),
                                    field.GetValueText());
        }
    }
}

bool TernItemPublicity::GetAuxValue(int32_t definitionId, AuxValue& out) const
{
    // The first value with the id wins. When none matches, `out` is left untouched, so callers
    // must test the result before reading it.
    for (const AuxValue& value : mAuxValues)
        if (value.GetDefinitionId() == definitionId) {
            out = value;
            return true;
        }
    return false;
}

namespace {

// Only 0 to 9 count. Their codes rise with their value, which lets NaturalCompare order digits by
// comparing characters.
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Case-insensitive order in which digit runs compare as numbers and white space is
// skipped; "item9" comes before "item10".
int NaturalCompare(const std::wstring& a, const std::wstring& b)
{
    size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && std::iswspace(a[i]))
            ++i;
        while (j < b.size() && std::iswspace(b[j]))
            ++j;
        // The text that runs out first sorts first: "ab" against "abc" gives 0 - 1 = -1, and two
        // texts ending together give 0. White space was skipped just above, so trailing blanks
        // make no difference.
        if (i == a.size() || j == b.size())
            return (i == a.size() ? 0 : 1) - (j == b.size() ? 0 : 1);
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            // Leading zeros carry no value, so "007" equals "7". A run of zeros alone shrinks to
            // length 0 and so sorts before a run with any other digit.
            while (i < a.size() && a[i] == L'0')
                ++i;
            while (j < b.size() && b[j] == L'0')
                ++j;
            size_t ei = i, ej = j;
            while (ei < a.size() && IsDigit(a[ei]))
                ++ei;
            while (ej < b.size() && IsDigit(b[ej]))
                ++ej;
            // Without leading zeros the longer run is the larger number: for "item9" and "item10"
            // the lengths are 1 and 2, giving -1. Nothing is converted, so long runs cannot
            // overflow.
            if (ei - i != ej - j)
                return ei - i < ej - j ? -1 : 1;
            // With equal lengths the first differing digit decides. If none differs, both
            // positions end just past their runs and the comparison goes on from there.
            for (; i < ei; ++i, ++j)
                if (a[i] != b[j])
                    return a[i] < b[j] ? -1 : 1;
            continue;
        }
        // Also reached when just one side is a digit; the two are then ordered by character code.
        const wint_t ca = std::towlower(a[i]), cb = std::towlower(b[j]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
}

std::string Narrow(const std::wstring& text)
{
    std::string out;
    // Characters are replaced one for one, not dropped, so that digits on either side do not join
    // up: "1€2" becomes "1?2" and reads as 1, where dropping would give 12.
    for (wchar_t c : text)
        out += (c > 0 && c < 0x80) ? static_cast<char>(c) : '?';
    return out;
}

std::string Trimmed(const std::wstring& text)
{
    std::string s = Narrow(text);
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    // The earlier return guarantees a character other than white space, so the second search finds
    // one too. For "  42 " first is 2 and the last position 3, which gives a length of 2.
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// A text that does not read as a number counts as 0.
int64_t ReadInteger(const std::wstring& text)
{
    const std::string s = Trimmed(text);
    int64_t value = 0;
    const char* first = s.data();
    // from_chars accepts a leading minus but no plus, so a plus is stepped over here.
    if (!s.empty() && s[0] == '+')
        ++first;
    auto [end, ec] = std::from_chars(first, s.data() + s.size(), value);
    // Only a leading number is needed: "12 pt" reads as 12. A number too large for 64 bits fails
    // with a range error and counts as 0.
    return ec == std::errc() ? value : 0;
}

double ReadDecimal(const std::wstring& text)
{
    const std::string s = Trimmed(text);
    double value = 0;
    const char* first = s.data();
    if (!s.empty() && s[0] == '+')
        ++first;
    // from_chars takes a point as the decimal mark whatever the locale, so "3,5" reads as 3. It
    // also accepts the words "nan" and "inf", which is why ClampDouble has to deal with them.
    auto [end, ec] = std::from_chars(first, s.data() + s.size(), value);
    return ec == std::errc() ? value : 0.0;
}

// Days since 1970-01-01 of a "%Y%m%d" text; a text that is not such a date counts as 0.
int64_t ReadDay(const std::wstring& text)
{
    const std::string s = Trimmed(text);
    // Exactly eight digits are required, so the stoi calls below get pure digits and cannot throw.
    if (s.size() != 8 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    int64_t y = std::stoi(s.substr(0, 4));
    const unsigned m = static_cast<unsigned>(std::stoi(s.substr(4, 2)));
    const unsigned d = static_cast<unsigned>(std::stoi(s.substr(6, 2)));
    if (m < 1 || m > 12 || d < 1 || d > 31)
        return 0;
    // Years are counted from March, which puts the leap day at the end; January and February
    // therefore belong to the year before.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. The y - 399 makes the division round down for a
    // negative year, which only January and February of year 0000 produce.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March. The months from March on repeat a pattern of 153 days in five months,
    // and the division spreads the 30 and 31 day lengths: 1 March gives 0 and 1 January gives 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 moves the origin to 1970. For 19700101, y is 1969, era 4, yoe 369 and doy 306, so doe
    // is 134685 + 92 - 3 + 306 = 135080, and 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

int Clamp(int64_t value)
{
    // Limiting keeps the sign, which a plain cast may flip: 3000000000 becomes 2147483647 here,
    // but would typically wrap to -1294967296.
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int ClampDouble(double value)
{
    // Only a NaN differs from itself. It would pass through std::clamp unchanged, and converting
    // it to int is undefined. One arises from a "nan" text or from subtracting two infinities.
    if (!(value == value))
        return 0;
    return static_cast<int>(std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

} // namespace

int TernItemPublicity::AuxValue::Compare(const AuxValue& other) const
{
    // Values of different types count as equal, as do two of a type not listed below, so a 0 does
    // not prove that the texts match.
    if (mType != other.mType)
        return 0;
    // Callers should rely on the sign alone: text types give -1, 0 or 1, while numbers and dates
    // give a limited difference. Dates 20240301 and 20240228 give 2, as 2024 has a 29 February.
    switch (mType) {
    case 1:
    case 6: return NaturalCompare(mValue, other.mValue);
    case 2:
    case 5:
    case 8: return Clamp(ReadInteger(mValue) - ReadInteger(other.mValue));
    case 3: return ClampDouble(ReadDecimal(mValue) - ReadDecimal(other.mValue));
    case 4: return Clamp(ReadDay(mValue) - ReadDay(other.mValue));
    default: return 0;
    }
}

// ---------------------------------------------------------------- task

TernItemTask::TernItemTask()
{
    SetIdentity(0, kObjTask);
    // This is what sets the task apart from the shared constructors: without a record the
    // acceptance is -1, while Fill replaces it with field 26.
    mAcceptance = -1;
}

TernItemTask::TernItemTask(const SOBase& record)
{
    SetIdentity(record.GetObjectId(), kObjTask);
    Fill(record);
}

void TernItemTask::Update(const SOBase& record)
{
    if (IsSameObject(record, kObjTask))
        Fill(record);
}

std::string TernItemTask::GetTypeKey() const { return TypeKey(kObjTask); }
TERN_ITEM_KIND_NAME(TernItemTask, L"Task")

void TernItemTask::Fill(const SOBase& r)
{
    mName = r.GetString(7);
    mSecondaryText = r.GetString(2);
    mField3 = r.GetInt(3);
    mField4 = r.GetInt(4);
    mField5 = r.GetInt(5);
    mField6 = r.GetInt(6);
    mField8 = r.GetString(8);
    mInitialDate = DateText(r, 9);
    mFinalDate = DateText(r, 10);
    mRealInitialDate = DateText(r, 11);
    mRealFinalDate = DateText(r, 12);
    mAssignationDate = DateText(r, 19);
    mReceptionDate = DateText(r, 20);
    mConfirmationDate = DateText(r, 21);
    mResponseDate = DateText(r, 22);
    mField16 = r.GetString(16);
    mField17 = r.GetString(17);
    mField18 = r.GetString(18);
    mRealizationPercent = r.GetInt(13);
    mField14 = r.GetInt(14);
    mField15 = r.GetInt(15);
    mNameText = r.GetString(23);
    mGenerator = r.GetInt(24);
    mObsolete = r.GetBool(25);
    mAcceptance = r.GetInt(26);
    mField27 = r.GetInt(27);
    mField28 = r.GetInt(28);
    mIdentityCode = r.GetString(29);
}

// The number in field 6 decides whether there is an assigner text at all; while it is 0, the text
// of field 17 is withheld even if the record has one.
std::wstring TernItemTask::GetAssignerText() const { return mField6 != 0 ? mField17 : std::wstring(); }

std::wstring TernItemTask::GetReceptorText() const
{
    // Field 4 is asked first, so when fields 4 and 5 are both set the text of field 18 is returned
    // and that of field 16 ignored.
    if (mField4 != 0)
        return mField18;
    if (mField5 != 0)
        return mField16;
    return std::wstring();
}

// ---------------------------------------------------------------- user, department

TERN_ITEM_BASICS(TernItemUser, kObjUser, L"User")
TERN_ITEM_KIND_NAME(TernItemUser, L"User")

void TernItemUser::Fill(const SOBase& r)
{
    mName = r.GetString(4);
    mLogin = r.GetString(3);
}

TERN_ITEM_BASICS(TernItemDepartment, kObjDepartment, L"Department")
TERN_ITEM_KIND_NAME(TernItemDepartment, L"Department")

void TernItemDepartment::Fill(const SOBase& r)
{
    mName = r.GetString(3);
}

// ---------------------------------------------------------------- binary

TERN_ITEM_BASICS(TernItemBinary, kObjBinary, L"Binaries")
TERN_ITEM_KIND_NAME(TernItemBinary, L"Binaries")

void TernItemBinary::Fill(const SOBase& r)
{
    mName = r.GetString(3);
    mField4 = r.GetInt(4);
    mCheckedoutBy = r.GetString(8);
    mFileName = r.GetString(5);
    mThumbnailFile = r.GetString(9);
    mField10 = r.GetString(10);
    mFileType = r.GetString(6);
    mStageId = r.GetInt(14);
    mFileTypeId = r.GetInt(15);
    SetAuxData(r.GetList(7));
}

std::wstring TernItemBinary::GetFileExtension() const
{
    // The folder part is cut off first, at the last slash of either kind, so that a dot in a
    // folder name is not taken for the extension: "v1.2/readme" gives an empty text.
    const size_t slash = mFileName.find_last_of(L"/\\");
    const std::wstring last = slash == std::wstring::npos ? mFileName : mFileName.substr(slash + 1);
    const size_t dot = last.rfind(L'.');
    // The last dot counts, and it is left out: "cover.v2.pdf" gives "pdf". A name ending in a dot
    // gives an empty text, since substr accepts a start equal to the length.
    return dot == std::wstring::npos ? std::wstring() : last.substr(dot + 1);
}

// ---------------------------------------------------------------- sketch

TERN_ITEM_BASICS(TernItemSketch, kObjSketch, L"Sketch")
TERN_ITEM_KIND_NAME(TernItemSketch, L"Sketch")

void TernItemSketch::ModuleManager::ModulePage::Add(int32_t first, int32_t second)
{
    mModules.emplace_back(first, second);
    // Sorting after each insertion keeps the pairs ordered by second, then first: adding (5,2),
    // (1,2) and (9,1) leaves (9,1), (1,2), (5,2). Equal pairs are all kept.
    std::sort(mModules.begin(), mModules.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
}

void TernItemSketch::ModuleManager::Add(int32_t page, int32_t first, int32_t second)
{
    // Pages stay in the order in which they first appear, with one entry per page number; only the
    // pairs inside a page are sorted.
    auto it = std::find_if(mPages.begin(), mPages.end(), [page](const ModulePage& p) { return p.GetPage() == page; });
    if (it == mPages.end()) {
        mPages.emplace_back(page);
        // `it` only meant "not found" and may be invalid after the append, so it is set to the new
        // last page before use.
        it = std::prev(mPages.end());
    }
    it->Add(first, second);
}

void TernItemSketch::Fill(const SOBase& r)
{
    mName = r.GetString(3);
    mField4 = r.GetInt(4);
    mProprietor = r.GetString(5);
    // Emptied first, since a refresh would otherwise add the pairs again. The pointer is used
    // unchecked, so the manager must exist before the record constructor's body calls Fill.
    mModules->Clear();
    if (ovs__array* list = r.GetList(6)) {
        for (int i = 0; i < list->__size; ++i) {
            ovs__array* item = list->GetArrayAt(static_cast<size_t>(i));
            if (!item)
                continue;
            SDSketchPageGeometry geometry(item);
            const int count = geometry.GetPairCount();
            for (int j = 0; j < count; ++j) {
                int first = 0, second = 0;
                // A pair that cannot be read is skipped and the rest still count. Entries that
                // repeat a page number end up together, because Add looks the page up.
                if (geometry.GetPair(j, first, second))
                    mModules->Add(geometry.GetPage(), first, second);
            }
        }
    }
}
