// The demo store's answers of the object properties: aux-data definitions, the filtered
// searches of EIs, libraries and documents, and the library import. A search evaluates
// each condition record over the store's objects in memory: its key must be one of the
// fixed filter columns of the kind (or the kind's aux-data key), else the answer is error
// 36 "Unknown filter field"; no query text is ever built from a condition.
#include "DemoStore.h"
#include "DemoValues.h"
#include "OvUTF8Conv.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <charconv>
#include <cwctype>
#include <functional>
#include <optional>
#include <sstream>

namespace ternpeers {

namespace demoprops {

namespace pt = boost::property_tree;

using namespace demovalues;

// The text a condition compares a typed value with: booleans as "1" or "0".
std::wstring TypedText(const std::string &value)
{
    // A typed value is a one-letter tag, a colon and the text: "s:Logo" gives Logo and "b:true"
    // gives 1. Anything without a colon in second place gives empty text.
    if (value.size() < 2 || value[1] != ':')
        return std::wstring();
    const std::string text = value.substr(2);
    if (value[0] == 'b')
        return text == "true" ? L"1" : L"0";
    return Utf8ToWide(text);
}

// Each record is as wide as its row, so rows of different lengths give records of different
// lengths.
void AppendRows(ovs__array *list, const Rows &rows, struct soap *ctx)
{
    for (const Row &row : rows) {
        ovs__array *record = AppendRecord(list, static_cast<int>(row.size()));
        for (size_t i = 0; i < row.size(); ++i)
            SetTyped(record, i, row[i], ctx);
    }
}

// Works character by character under the current C locale, so the text keeps its length.
std::wstring Lower(std::wstring text)
{
    for (wchar_t &c : text)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

// The whole text must be a number, with blanks allowed around it: "12 " gives 12, while "12a" and
// empty text give none. A character outside ASCII becomes '?', which makes the parse fail instead
// of being dropped unnoticed.
std::optional<double> Number(const std::wstring &text)
{
    std::string narrow;
    for (wchar_t c : text)
        narrow += c < 128 ? static_cast<char>(c) : '?';
    std::istringstream in(narrow);
    // The classic locale fixes the point as decimal sign, whatever the global locale of the
    // process is.
    in.imbue(std::locale::classic());
    double value = 0;
    if (!(in >> value))
        return std::nullopt;
    in >> std::ws;
    return in.eof() ? std::optional<double>(value) : std::nullopt;
}

// One condition record of a search.
struct Condition
{
    // The type chooses how Matches compares, the second value is the upper bound of operator 10,
    // and fieldId matters only where the key is the aux-data key.
    int op = 0, fieldId = 0, type = 0;
    std::wstring value, second;
    std::string key;
};

// The operators of the filter form.
bool KnownOperator(int op)
{
    // Keep this list in step with Matches: an operator listed here but without a case there would
    // be accepted and then match no object.
    static const int kOperators[] = {19, 6, 9, 12, 13, 16, 10, 18, 8, 7, 17};
    return std::find(std::begin(kOperators), std::end(kOperators), op) != std::end(kOperators);
}

// Whether `actual` (absent: the object has no such value) satisfies the condition.
bool Matches(const Condition &c, const std::optional<std::wstring> &actual)
{
    // Must come before the test for an absent value, so that an unused condition also lets through
    // objects that lack the value.
    if (c.op == 19)
        return true; // unused: no condition
    // An absent value fails every remaining operator, including 9: an object without the aux-data
    // value is not found by asking for "not equal".
    if (!actual)
        return false;
    const bool numeric = c.type == 2 || c.type == 3 || c.type == 7 || c.type == 8;
    int order = 0; // actual against the value: negative, 0 or positive
    int orderSecond = 0;
    if (numeric) {
        const auto a = Number(*actual), v = Number(c.value), s = Number(c.second);
        // Text that is no number on either side means no match, again even for operator 9.
        if (!a || !v)
            return false;
        order = *a < *v ? -1 : *a > *v ? 1 : 0;
        // Without a usable second number this is 1, so operator 10 cannot hold. For 5 between 3
        // and 8, order is 1 and orderSecond is -1, which matches.
        orderSecond = s ? (*a < *s ? -1 : *a > *s ? 1 : 0) : 1;
    } else if (c.type == 4) {
        // Cuts "2024-03-05 10:30:00" to "2024-03-05", so a time of day does not spoil equality.
        // Comparing as text follows the calendar only while both sides are written year first with
        // leading zeros.
        const std::wstring day = actual->substr(0, 10); // the date part of a date-time
        order = day.compare(c.value);
        orderSecond = c.second.empty() ? 1 : day.compare(c.second);
    } else {
        // Text is compared without regard to case, and by character code rather than by a
        // language's sorting rules.
        const std::wstring a = Lower(*actual);
        order = a.compare(Lower(c.value));
        orderSecond = a.compare(Lower(c.second));
        const std::wstring v = Lower(c.value);
        switch (c.op) {
        // An empty value is contained in any text, and likewise starts and ends it, so these three
        // operators then accept every object that has the field.
        case 12: return a.find(v) != std::wstring::npos;
        case 13: return a.compare(0, v.size(), v) == 0;
        // The size test must come first: with a value longer than the text the unsigned
        // subtraction would wrap and compare would throw. "logo.EPS" against ".eps" compares the 4
        // characters from position 4 and matches.
        case 16: return a.size() >= v.size() && a.compare(a.size() - v.size(), v.size(), v) == 0;
        default: break;
        }
    }
    // Reached by all types with the signs worked out above; operator 10 includes both of its
    // bounds.
    switch (c.op) {
    case 6: return order == 0;
    case 9: return order != 0;
    case 10: return order >= 0 && orderSecond <= 0;
    case 18: return order <= 0;
    case 8: return order < 0;
    case 7: return order > 0;
    case 17: return order >= 0;
    default: return false; // text operators on other types
    }
}

// The value of aux-data id `id` among SOAuxData rows, as text; none when absent.
std::optional<std::wstring> AuxValue(const Rows &aux, int id)
{
    // Field 0 of a row holds the id and field 5 the value. Rows with fewer than six fields are
    // passed over, and the first row with the id wins.
    for (const Row &row : aux)
        if (row.size() > 5 && TypedText(row[0]) == std::to_wstring(id))
            return TypedText(row[5]);
    return std::nullopt;
}

} // namespace demoprops

// Run this after the store's own lists are loaded: the master data at the end is added with
// try_emplace, which keeps an entry that already exists. Keys used as ids must be numbers, since
// std::stoi throws on others.
void DemoStore::LoadProperties(const boost::property_tree::ptree &tree)
{
    using namespace demoprops;
    static const pt::ptree kNone;
    const pt::ptree &block = tree.get_child("properties", kNone);
    mInstanceName = Utf8ToWide(tree.get<std::string>("instance.name", ""));
    mAuxDefinitions.clear();
    // The key is the number of the command that asks for the definitions, which AnswerProperties
    // looks up as it arrives.
    for (const auto &item : block.get_child("definitions", kNone))
        mAuxDefinitions[std::stoi(item.first)] = ReadRows(item.second);
    mPropertyEis.clear();
    for (const auto &item : block.get_child("eis", kNone)) {
        PropertyEi &ei = mPropertyEis[std::stoi(item.first)];
        ei.type = item.second.get<int>("type", 0);
        ei.schema = item.second.get<int>("schema", 0);
        ei.observations = Utf8ToWide(item.second.get<std::string>("observations", ""));
        ei.created = item.second.get<std::string>("created", "");
        ei.checkedIn = item.second.get<std::string>("checkedIn", "");
        ei.aux = ReadRows(item.second.get_child("aux", kNone));
        ei.channels = ReadRows(item.second.get_child("channels", kNone));
    }
    mPropertyLibraries.clear();
    for (const auto &item : block.get_child("libraries", kNone)) {
        PropertyLibrary library;
        library.id = item.second.get<int>("id", 0);
        library.name = Utf8ToWide(item.second.get<std::string>("name", ""));
        library.checkedOutBy = item.second.get<int>("checkedOutBy", 0);
        library.aux = ReadRows(item.second.get_child("aux", kNone));
        mPropertyLibraries.push_back(library);
    }
    // Imported libraries are numbered from here in order of arrival: 73, then 74. Stored libraries
    // need ids below this, as an import does not look for a clash.
    mNextLibraryId = 73;
    mDocumentAux.clear();
    for (const auto &item : block.get_child("documentAux", kNone))
        mDocumentAux[std::stoi(item.first)] = ReadRows(item.second);
    // Master data the store's own lists lack.
    for (const auto &item : block.get_child("lists", kNone))
        mLists.try_emplace(std::stoi(item.first), ReadRows(item.second));
    for (const auto &item : block.get_child("data", kNone))
        mData.try_emplace(std::stoi(item.first), ReadRows(item.second));
    for (const auto &item : block.get_child("auxDataLists", kNone))
        mAuxDataLists.try_emplace(std::stoi(item.first), ReadRows(item.second));
}

// True means the command was handled, with a result or an error; false means it belongs elsewhere.
// Definitions and the import are answered inside the switch, while the three searches leave it and
// share the code below.
bool DemoStore::AnswerProperties(int command, const ovs__array *params, const std::vector<std::string> &savedFiles,
                                 ovs__CResponseData &response, struct soap *ctx)
{
    using namespace demoprops;
    auto results = [&](int count) {
        response.mData = demovalues::NewArray(ctx, count);
        return response.mData;
    };
    switch (command) {
    case 222:
    case 163:
    case 174: { // aux-data definitions of EIs, libraries, documents
        ovs__array *list = results(1)->GetOrCreateArrayAt(0);
        // A kind without definitions is answered with an empty list, not an error.
        if (auto it = mAuxDefinitions.find(command); it != mAuxDefinitions.end())
            AppendRows(list, it->second, ctx);
        return true;
    }
    case 221:
    case 159:
    case 173:
        break;
    case 158: { // import of libraries: one new library per record, its file the next attachment
        std::vector<ovs__array *> records;
        ovs__array *sent = params ? params->GetArrayAt(0) : nullptr;
        for (int i = 0; sent && i < sent->__size; ++i)
            if (ovs__array *record = sent->GetArrayAt(static_cast<size_t>(i)))
                records.push_back(record);
        // Empty slots were dropped above, so a list holding nothing else is refused like a missing
        // one, before any library is created.
        if (records.empty()) {
            response.SetError(kInternalError, L"Internal error");
            return true;
        }
        // The result itself is empty; the new libraries travel in the update group. Its second
        // list takes them, and the first and third are created only to be there, empty.
        results(0);
        response.mUpdateGroup = demovalues::NewArray(ctx, 3);
        response.mUpdateGroup->GetOrCreateArrayAt(0);
        ovs__array *added = response.mUpdateGroup->GetOrCreateArrayAt(1);
        response.mUpdateGroup->GetOrCreateArrayAt(2);
        size_t nextFile = 0;
        for (ovs__array *record : records) {
            PropertyLibrary library;
            library.id = mNextLibraryId++;
            library.name = record->GetStringAt(1);
            // A file is used up only by a record whose field 2 is set. With three records, the
            // second without a file, and two attachments, the first record gets attachment 0 and
            // the third gets 1. When none is left the library keeps no file.
            if (record->GetAt(2) && nextFile < savedFiles.size())
                library.file = savedFiles[nextFile++];
            // Goes into the same list that 159 searches, so an imported library can be found at
            // once.
            mPropertyLibraries.push_back(library);
            ovs__array *object = AppendRecord(added, 9);
            object->SetIntAt(0, 8);
            object->SetIntAt(1, library.id);
            object->SetStringAt(5, library.name);
            object->SetIntAt(6, library.version);
            object->SetIntAt(7, 0);
            object->FillEmpty(); // the wire ends a record at its first unset field
        }
        response.mUpdateGroup->FillEmpty();
        return true;
    }
    default:
        return false;
    }

    // A filtered search: every condition checked before any object is looked at.
    std::vector<Condition> conditions;
    // Without parameters or records there are no conditions, and the search then returns every
    // listed object of the kind.
    ovs__array *sent = params ? params->GetArrayAt(0) : nullptr;
    for (int i = 0; sent && i < sent->__size; ++i) {
        const ovs__array *record = sent->GetArrayAt(static_cast<size_t>(i));
        if (!record)
            continue;
        Condition c;
        c.op = record->GetIntAt(0);
        c.fieldId = record->GetIntAt(1);
        c.type = record->GetIntAt(3);
        c.value = record->GetStringAt(4);
        c.second = record->GetStringAt(5);
        c.key = record->GetCStringAt(6);
        conditions.push_back(c);
    }
    // The accepted keys of each search. They look like column expressions but are only compared as
    // whole strings, so a key must match to the character. A new key also needs a branch in the
    // lookup of its kind, or it falls through to that lookup's last case.
    static const std::map<int, std::vector<std::string>> kKeys = {
        {221,
         {"ei.ID", "ei.NOMBRE", "tipo_ei.NOMBRE", "etapas_ei.NAME", "esq.NOMBRE", "inst_publicaciones.NOMBRE",
          "usuarios.NOMBRE", "cast(from_unixtime(ei.FECHA_ULTIMO_DEPOSITAR,'%Y-%m-%d') as DATE)", "us2.NOMBRE",
          "cast(from_unixtime(ei.FECHA_CREACION,'%Y-%m-%d') as DATE)", "ei.AUXDATA"}},
        {159, {"l.NAME", "l.CHECKEDOUTBY", "l.AUXDATA"}},
        {173, {"t.NAME", "CHECKEDOUT", "t.AUXDATA"}},
    };
    // Only 221, 159 and 173 get past the switch and each has an entry, so at() finds one. A new
    // search command needs its entry here too.
    const std::vector<std::string> &keys = kKeys.at(command);
    for (const Condition &c : conditions) {
        // Applies to unused conditions (operator 19) as well: their key must still be a known one.
        if (std::find(keys.begin(), keys.end(), c.key) == keys.end()) {
            response.SetError(kInternalError, L"Unknown filter field");
            return true;
        }
        if (!KnownOperator(c.op)) {
            response.SetError(kInternalError, L"Unknown filter operator");
            return true;
        }
    }
    // Field `key` (aux-data id `fieldId`) of an object, as text; none when it has none.
    using Lookup = std::function<std::optional<std::wstring>(const std::string &key, int fieldId)>;
    // Stops at the first condition that fails, and is true when there are none.
    auto all = [&](const Lookup &lookup) {
        return std::all_of(conditions.begin(), conditions.end(),
                           [&](const Condition &c) { return Matches(c, lookup(c.key, c.fieldId)); });
    };
    // Finds the name for an id in the master data. A missing list or id gives empty text rather
    // than no value, so operator 9 accepts such an object, unlike one whose aux-data value is
    // absent.
    auto nameOf = [&](int listCommand, bool inData, int id) {
        const std::map<int, Items> &source = inData ? mData : mLists;
        auto it = source.find(listCommand);
        if (it != source.end())
            for (const auto &row : it->second) {
                // Rows of data 32 keep the id in field 1 and the name in field 4; the other lists
                // have them in 0 and 1. The id always stands before the name, so the one size test
                // below covers both.
                const size_t idField = inData && listCommand == 32 ? 1 : 0;
                const size_t nameField = inData && listCommand == 32 ? 4 : 1;
                if (row.size() > nameField && TypedText(row[idField]) == std::to_wstring(id))
                    return TypedText(row[nameField]);
            }
        return std::wstring();
    };

    ovs__array *list = results(1)->GetOrCreateArrayAt(0);
    if (command == 221) {
        // Stands in for EIs without a properties entry. It is declared outside the loop because
        // extra refers to it without copying.
        const PropertyEi none;
        for (const Ei &ei : mEis) {
            if (ei.unlisted)
                continue;
            auto found = mPropertyEis.find(ei.id);
            const PropertyEi &extra = found == mPropertyEis.end() ? none : found->second;
            // The type from the properties block wins over the EI's own kind. Both the condition
            // and the answered record use this value, so they cannot disagree.
            const int type = extra.type ? extra.type : ei.kind;
            // An EI counts as checked out when its layout or its content is, and the name given is
            // the store's one user name in either case.
            const std::wstring checkedOutBy = ei.layoutOut || ei.contentOut ? mUserName : std::wstring();
            // Refers to variables of this loop pass, so it must not be kept beyond it.
            const Lookup lookup = [&](const std::string &key, int fieldId) -> std::optional<std::wstring> {
                if (key == "ei.ID")
                    return std::to_wstring(ei.id);
                if (key == "ei.NOMBRE")
                    return ei.name;
                if (key == "tipo_ei.NOMBRE")
                    return nameOf(77, true, type);
                if (key == "etapas_ei.NAME")
                    return nameOf(168, false, ei.stage);
                if (key == "esq.NOMBRE")
                    return nameOf(76, false, extra.schema);
                if (key == "inst_publicaciones.NOMBRE")
                    return mInstanceName;
                if (key == "usuarios.NOMBRE")
                    return checkedOutBy;
                if (key == "us2.NOMBRE")
                    return nameOf(32, true, ei.creator);
                if (key == "ei.AUXDATA")
                    return AuxValue(extra.aux, fieldId);
                // Only the two date keys are left here, told apart by the column name inside them.
                // An EI without that date gives no value, so conditions on it fail.
                const std::string &time = key.find("DEPOSITAR") != std::string::npos ? extra.checkedIn : extra.created;
                return time.empty() ? std::nullopt : std::optional<std::wstring>(Utf8ToWide(time));
            };
            if (!all(lookup))
                continue;
            ovs__array *record = AppendRecord(list, 38);
            record->SetIntAt(0, 6);
            record->SetIntAt(1, ei.id);
            record->SetStringAt(2, extra.observations);
            record->SetIntAt(3, type);
            record->SetIntAt(4, ei.stage);
            record->SetStringAt(8, ei.name);
            record->SetIntAt(10, 0);
            // An EI whose own value is 0 gets the store's mCeId.
            record->SetIntAt(11, ei.ce ? ei.ce : mCeId);
            record->SetStringAt(14, mInstanceName);
            record->SetStringAt(16, checkedOutBy);
            record->SetStringAt(17, nameOf(32, true, ei.creator));
            // A missing date leaves its field unset. The "t:" in front puts the stored text into
            // the tagged form SetTyped takes.
            if (!extra.checkedIn.empty())
                SetTyped(record, 18, "t:" + extra.checkedIn, ctx);
            if (!extra.created.empty())
                SetTyped(record, 19, "t:" + extra.created, ctx);
            record->SetIntAt(22, extra.schema);
            record->SetIntAt(24, 0);
            record->SetBoolAt(26, false);
            AppendRows(record->GetOrCreateArrayAt(27), extra.aux, ctx);
            AppendRows(record->GetOrCreateArrayAt(28), extra.channels, ctx);
        }
    } else if (command == 159) {
        for (const PropertyLibrary &library : mPropertyLibraries) {
            const Lookup lookup = [&](const std::string &key, int fieldId) -> std::optional<std::wstring> {
                if (key == "l.NAME")
                    return library.name;
                // The holder is compared by number, not by name, and 0 is what a stored library
                // without a "checkedOutBy" entry has.
                if (key == "l.CHECKEDOUTBY")
                    return std::to_wstring(library.checkedOutBy);
                // The key check leaves only the aux-data key for this line; fieldId then says
                // which value is meant.
                return AuxValue(library.aux, fieldId);
            };
            if (!all(lookup))
                continue;
            ovs__array *record = AppendRecord(list, 9);
            record->SetIntAt(0, 8);
            record->SetIntAt(1, library.id);
            record->SetStringAt(5, library.name);
            record->SetIntAt(6, library.version);
            record->SetIntAt(7, library.checkedOutBy);
            AppendRows(record->GetOrCreateArrayAt(8), library.aux, ctx);
        }
    } else {
        for (const Document &doc : mDocuments) {
            if (doc.unlisted)
                continue;
            auto found = mDocumentAux.find(doc.id);
            // Must live in the loop body beside aux, which refers to it when the document has no
            // aux data.
            const Items noAux;
            const Items &aux = found == mDocumentAux.end() ? noAux : found->second;
            const Lookup lookup = [&](const std::string &key, int fieldId) -> std::optional<std::wstring> {
                if (key == "t.NAME")
                    return doc.fileName;
                // Uses "1" and "0", the same text TypedText gives booleans, so a condition on this
                // column must carry one of these.
                if (key == "CHECKEDOUT")
                    return std::wstring(doc.checkedOut ? L"1" : L"0");
                return AuxValue(aux, fieldId);
            };
            if (!all(lookup))
                continue;
            ovs__array *record = AppendRecord(list, 10);
            record->SetIntAt(0, 7);
            record->SetIntAt(1, doc.id);
            record->SetStringAt(5, doc.fileName);
            record->SetIntAt(6, doc.version);
            record->SetBoolAt(7, doc.checkedOut);
            AppendRows(record->GetOrCreateArrayAt(8), aux, ctx);
            record->SetStringAt(9, L"");
        }
    }
    // Finding nothing is no error: the answer is then the empty list made before the search.
    return true;
}

} // namespace ternpeers
