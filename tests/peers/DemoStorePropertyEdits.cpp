// The demo store's answer to the property panel's edits (171): the names and aux data of
// EIs, documents and libraries, answered with an update group naming each object with
// its whole record. The object browser's renames ("Ei.ItemName", "Document.ItemName",
// "Library.ItemName") stay with the browser actions; a key the store does not know, or an
// aux-data id the object lacks, is refused with error 36 and a text naming it. Called by
// DemoStore::Fill under the store's lock.
#include "DemoStore.h"
#include "DemoValues.h"
#include "OvUTF8Conv.h"

#include <algorithm>
#include <locale>
#include <sstream>

namespace ternpeers {

namespace {

using namespace demovalues;

// The typed text of a received aux-data value; empty for none.
std::string EditTypedOf(const xsd__anyType *value)
{
    // The prefixes are the ones SetTyped reads, so the text can be stored in a row and later
    // turned back into a record slot. A null value fails each cast and ends as the empty text.
    if (const auto *text = dynamic_cast<const xsd__string_ *>(value))
        return "s:" + WideToUtf8(text->__item);
    if (const auto *number = dynamic_cast<const xsd__int_ *>(value))
        return "i:" + std::to_string(number->__item);
    if (const auto *flag = dynamic_cast<const xsd__boolean_ *>(value))
        return flag->__item ? "b:true" : "b:false";
    if (const auto *date = dynamic_cast<const xsd__date_ *>(value))
        return "D:" + date->__item;
    if (const auto *decimal = dynamic_cast<const xsd__double_ *>(value)) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        // 17 significant digits bring a double back to the same value when it is read again: 0.1
        // is stored as d:0.10000000000000001. The classic locale fixes the decimal point, as
        // SetTyped expects.
        out.precision(17);
        out << decimal->__item;
        return "d:" + out.str();
    }
    return std::string();
}

// Gives each row a record with as many slots as it has texts. A text without a type prefix keeps
// its position as an unset slot, which FillEmptyDeep fills at the end.
void AppendEditedRows(ovs__array *list, const std::vector<std::vector<std::string>> &rows, struct soap *ctx)
{
    for (const auto &row : rows) {
        ovs__array *record = AppendRecord(list, static_cast<int>(row.size()));
        for (size_t i = 0; i < row.size(); ++i)
            SetTyped(record, i, row[i], ctx);
    }
}

// A text shorter than the prefix compares as unequal, since compare clamps the length and does not
// throw.
bool EditKeyStartsWith(const std::string &text, const std::string &prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

} // namespace

// Compares the id as typed text, so user 7 matches "i:7". The two prefix characters are cut from
// the name, and the min keeps substr from throwing on a shorter text. An unknown user gives an
// empty name.
std::wstring DemoStore::UserNameOf(int userId) const
{
    auto it = mData.find(32); // users: id in field 1, name in field 4
    if (it != mData.end())
        for (const auto &row : it->second)
            if (row.size() > 4 && row[1] == "i:" + std::to_string(userId))
                return Utf8ToWide(row[4].substr(std::min<size_t>(2, row[4].size())));
    return std::wstring();
}

// Returns false when the request is left to the caller, and true when the response is complete, be
// it an error or an update group.
bool DemoStore::AnswerPropertyEdits(const ovs__array *params, ovs__CResponseData &response, struct soap *ctx)
{
    const int kind = params ? params->GetIntAt(0) : 0;
    const std::string key = params ? params->GetCStringAt(2) : std::string();
    if ((kind == 6 && key == "Ei.ItemName") || (kind == 7 && key == "Document.ItemName") ||
        (kind == 8 && key == "Library.ItemName")) {
        if (kind == 8) { // the browser keeps its own library states: the searches' follow
            const std::wstring name = params->GetStringAt(3);
            const ovs__array *ids = params->GetArrayAt(1);
            for (int i = 0; ids && i < ids->__size; ++i)
                for (PropertyLibrary &library : mPropertyLibraries)
                    if (library.id == ids->GetIntAt(static_cast<size_t>(i)))
                        library.name = name;
        }
        return false;
    }
    std::vector<int> ids;
    if (const ovs__array *list = params ? params->GetArrayAt(1) : nullptr)
        for (int i = 0; i < list->__size; ++i)
            ids.push_back(list->GetIntAt(static_cast<size_t>(i)));

    // What the edit is: a name, or aux data (the id in the key for EIs, in the record for
    // documents and libraries).
    const bool name = kind == 7 && key == "documentos.ItemName";
    int auxId = 0;
    std::string value; // typed text of an aux-data value
    bool aux = false;
    const ovs__array *record = params ? params->GetArrayAt(3) : nullptr;
    // The prefix is 10 characters long, so "Ei.AuxData42" gives id 42. At least one digit is
    // required, and a key below 20 characters holds at most nine, so stoi neither meets an empty
    // text nor overflows an int.
    if (kind == 6 && EditKeyStartsWith(key, "Ei.AuxData") && key.size() > 10 &&
        std::all_of(key.begin() + 10, key.end(), [](char c) { return c >= '0' && c <= '9'; }) && key.size() < 20) {
        aux = true;
        auxId = std::stoi(key.substr(10));
        // An EI's value comes from field 1 of the record in slot 3, or from slot 3 itself when
        // that is no array.
        value = record ? EditTypedOf(record->GetAt(1)) : EditTypedOf(params->GetAt(3));
    } else if ((kind == 7 && key == "documentos.AuxData") || (kind == 8 && key == "Library.AuxData")) {
        // The id exists only inside the record here, so without a record the edit is refused below
        // as an unknown property.
        aux = record != nullptr;
        auxId = record ? record->GetIntAt(0) : 0;
        value = record ? EditTypedOf(record->GetAt(1)) : std::string();
    }
    if ((!name && !aux) || ids.empty()) {
        response.SetError(kInternalError, L"Unknown property: " + Utf8ToWide(key));
        return true;
    }

    // The aux-data rows of each object, checked before anything changes.
    auto auxRows = [&](int id) -> Items * {
        // The pointer returned leads into the store itself, so a write through it is the edit.
        // Null means that the object has no entry.
        if (kind == 6) {
            auto it = mPropertyEis.find(id);
            return it == mPropertyEis.end() ? nullptr : &it->second.aux;
        }
        if (kind == 7) {
            auto it = mDocumentAux.find(id);
            return it == mDocumentAux.end() ? nullptr : &it->second;
        }
        for (PropertyLibrary &library : mPropertyLibraries)
            if (library.id == id)
                return &library.aux;
        return nullptr;
    };
    auto auxRow = [&](int id) -> std::vector<std::string> * {
        Items *rows = auxRows(id);
        if (!rows)
            return nullptr;
        // Field 0 holds the aux-data id and field 5 its value; a row too short to have field 5 is
        // passed over because the edit writes there.
        for (auto &row : *rows)
            if (row.size() > 5 && row[0] == "i:" + std::to_string(auxId))
                return &row;
        return nullptr;
    };
    // One missing row refuses the whole edit: with ids 5 and 9, where 9 lacks it, 5 stays
    // unchanged too. The loop below relies on this check when it dereferences auxRow without a
    // test.
    if (aux)
        for (int id : ids)
            if (!auxRow(id)) {
                response.SetError(kInternalError, L"Unknown aux data " + std::to_wstring(auxId) + L" of object " +
                                                      std::to_wstring(id));
                return true;
            }

    response.mUpdateGroup = demovalues::NewArray(ctx, 3);
    ovs__array *modified = response.mUpdateGroup->GetOrCreateArrayAt(0);
    response.mUpdateGroup->GetOrCreateArrayAt(1);
    response.mUpdateGroup->GetOrCreateArrayAt(2);
    for (int id : ids) {
        // Written before the record is built, so that the answer shows the new value.
        if (aux)
            (*auxRow(id))[5] = value;
        if (kind == 6) {
            const Ei *ei = FindEi(id);
            if (!ei)
                continue;
            // An edit of kind 6 that gets this far is aux data, whose entry the check has found,
            // so operator[] inserts nothing.
            const PropertyEi &extra = mPropertyEis[id];
            ovs__array *r = AppendRecord(modified, 38);
            r->SetIntAt(0, 6);
            r->SetIntAt(1, ei->id);
            r->SetStringAt(2, extra.observations);
            // A zero type falls back to the EI's own kind, just as a zero ce below falls back to
            // mCeId.
            r->SetIntAt(3, extra.type ? extra.type : ei->kind);
            r->SetIntAt(4, ei->stage);
            r->SetStringAt(8, ei->name);
            r->SetIntAt(11, ei->ce ? ei->ce : mCeId);
            r->SetStringAt(14, mInstanceName);
            r->SetStringAt(16, ei->layoutOut || ei->contentOut ? mUserName : std::wstring());
            r->SetStringAt(17, UserNameOf(ei->creator));
            // The stored time has no prefix, so "t:" is added for SetTyped; an empty time is left
            // for FillEmptyDeep.
            if (!extra.checkedIn.empty())
                SetTyped(r, 18, "t:" + extra.checkedIn, ctx);
            if (!extra.created.empty())
                SetTyped(r, 19, "t:" + extra.created, ctx);
            r->SetIntAt(22, extra.schema);
            r->SetIntAt(24, 0);
            r->SetBoolAt(26, false);
            AppendEditedRows(r->GetOrCreateArrayAt(27), extra.aux, ctx);
            AppendEditedRows(r->GetOrCreateArrayAt(28), extra.channels, ctx);
        } else if (kind == 7) {
            Document *doc = FindDocument(id);
            if (!doc)
                continue;
            // The new name is kept beside the document, whose fileName stays as it was. The lookup
            // that follows also finds a name given by an earlier edit, so an aux-data edit does
            // not bring the old one back.
            if (name)
                mDocumentNames[id] = params->GetStringAt(3);
            auto renamed = mDocumentNames.find(id);
            ovs__array *r = AppendRecord(modified, 10);
            r->SetIntAt(0, 7);
            r->SetIntAt(1, id);
            r->SetStringAt(5, renamed == mDocumentNames.end() ? doc->fileName : renamed->second);
            r->SetIntAt(6, doc->version);
            r->SetBoolAt(7, doc->checkedOut);
            // A rename skips the aux-data check, so the document may have no rows here.
            if (const Items *rows = auxRows(id))
                AppendEditedRows(r->GetOrCreateArrayAt(8), *rows, ctx);
            r->SetStringAt(9, L"");
        } else {
            // Only kind 8 with aux data arrives here, since the tests above accept no other kind.
            for (const PropertyLibrary &library : mPropertyLibraries) {
                if (library.id != id)
                    continue;
                ovs__array *r = AppendRecord(modified, 9);
                r->SetIntAt(0, 8);
                r->SetIntAt(1, id);
                r->SetStringAt(5, library.name);
                r->SetIntAt(6, library.version);
                r->SetIntAt(7, library.checkedOutBy);
                AppendEditedRows(r->GetOrCreateArrayAt(8), library.aux, ctx);
            }
        }
    }
    // Has to follow the last record. An EI record leaves slots 5 to 7 unset, and a list that ended
    // there would lose the name in slot 8.
    FillEmptyDeep(response.mUpdateGroup);
    response.mData = soap_new_ovs__array(ctx, -1);
    return true;
}

} // namespace ternpeers
