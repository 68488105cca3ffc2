// The demo store's answers for the EI content palette, from the store's "content" block:
// the EI records' content fields in the document query's rows (type, binding and editing
// flags, export group, move flag, id), the export group's parameters (27), the previews
// of the contents' GRAPHIC elements (127), extra EI contents, privileges and user
// preferences. Called by DemoStore under the store's lock.
#include "DemoStore.h"
#include "DemoValues.h"
#include "OvUTF8Conv.h"

#include <boost/filesystem.hpp>
#include <boost/property_tree/ptree.hpp>

#include <fstream>
#include <regex>
#include <sstream>

namespace ternpeers {

namespace {

namespace pt = boost::property_tree;
namespace fs = boost::filesystem;

// A missing key, or a value that does not read as an integer, gives 0, so the records below can
// leave out fields that are 0.
int IntIn(const pt::ptree &tree, const char *key) { return tree.get<int>(key, 0); }

} // namespace

// Needs the store's EIs loaded first: contents are attached to them here, and the preview names
// are then collected from those contents. On failure it returns false and keeps what was read up
// to that point.
bool DemoStore::LoadContent(const pt::ptree &tree, const std::string &folder, std::string *error)
{
    static const pt::ptree kNone;
    mContentRecords.clear();
    mExportGroups.clear();
    mPreviewNames.clear();
    const pt::ptree &block = tree.get_child("content", kNone);
    for (const auto &item : block.get_child("privileges", kNone))
        mPrivileges.push_back(item.second.get_value<int>());
    for (const auto &item : block.get_child("userPrefs", kNone)) {
        const pt::ptree &p = item.second;
        // The "s:" in front marks the value as text, in the tagged form the store's typed values
        // use. A repeated user, type and key replaces the earlier value.
        mUserPrefs[{IntIn(p, "user"), IntIn(p, "type"), 0, 0, Utf8ToWide(p.get<std::string>("key", ""))}] =
            "s:" + p.get<std::string>("value", "");
    }
    for (const auto &item : block.get_child("eiContents", kNone)) {
        Ei *ei = FindEi(std::stoi(item.first));
        const fs::path file = fs::path(folder) / "files" / item.second.get_value<std::string>();
        std::ifstream in(file.string(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        // A file that could not be opened leaves the stream failed, so one test after the read
        // covers both a bad file and an unknown EI id.
        if (!ei || !in) {
            if (error)
                *error = "content block: cannot use " + file.string();
            return false;
        }
        ei->content = bytes.str();
    }
    for (const auto &item : block.get_child("eiRecords", kNone)) {
        const pt::ptree &r = item.second;
        mContentRecords[IntIn(r, "id")] = {IntIn(r, "type"), IntIn(r, "binding"), IntIn(r, "edit"), IntIn(r, "group"),
                                           IntIn(r, "move")};
    }
    for (const auto &item : block.get_child("exportGroups", kNone)) {
        // The entry is created even when "params" is absent, so such a group is answered with an
        // empty list rather than an error.
        ExportGroup &group = mExportGroups[{IntIn(item.second, "group"), IntIn(item.second, "type")}];
        group = demovalues::ReadRows(item.second.get_child("params", kNone));
    }
    // Every preview a content names can be fetched (127).
    const std::regex preview("preview=\"([^\"]+)\"");
    // Runs after the contents are attached, so their names are seen too. A content holding
    // preview="a.jpg" adds a.jpg; an empty preview="" does not match, as the pattern wants at
    // least one character.
    for (const Ei &ei : mEis)
        for (std::sregex_iterator it(ei.content.begin(), ei.content.end(), preview), end; it != end; ++it)
            mPreviewNames.insert((*it)[1].str());
    return true;
}

void DemoStore::FillEiContentFields(ovs__array *record, const Ei &ei) const
{
    const auto found = mContentRecords.find(ei.id);
    const ContentRecord fields = found == mContentRecords.end() ? ContentRecord{} : found->second;
    // Type 0, which is also what an EI without a content record gets, leaves field 3 as the caller
    // filled it. The other fields are written even when 0.
    if (fields.type)
        record->SetIntAt(3, fields.type);
    record->SetIntAt(12, fields.binding);
    record->SetIntAt(34, fields.edit);
    record->SetIntAt(29, fields.group);
    record->SetIntAt(31, fields.move);
    record->SetIntAt(33, ei.id);
}

void DemoStore::AnswerExportGroup(const ovs__array *params, ovs__CResponseData &response, struct soap *ctx)
{
    const int group = params ? params->GetIntAt(0) : 0, type = params ? params->GetIntAt(1) : 0;
    const int id = params ? params->GetIntAt(2) : 0;
    const auto found = mExportGroups.find({group, type});
    // For type 6 the third parameter must also name an existing EI; for other types it is ignored.
    if (found == mExportGroups.end() || (type == 6 && !FindEi(id))) {
        response.SetError(kInternalError, L"Internal error");
        return;
    }
    response.mData = demovalues::NewArray(ctx, 1);
    ovs__array *list = response.mData->GetOrCreateArrayAt(0);
    for (const demovalues::Row &row : found->second) {
        ovs__array *param = demovalues::AppendRecord(list, 3);
        // A row gives the first value to field 0 and the second to field 2. A shorter row gives
        // empty text there.
        param->SetStringAt(0, Utf8ToWide(row.size() > 0 ? row[0] : std::string()));
        param->SetStringAt(1, L"");
        param->SetStringAt(2, Utf8ToWide(row.size() > 1 ? row[1] : std::string()));
    }
}

void DemoStore::AnswerObjectPreview(const ovs__array *params, ovs__CResponseData &response, struct soap *ctx,
                                    const FileMaker &makeFile)
{
    const std::string name = WideToUtf8(params ? params->GetStringAt(0) : std::wstring());
    const fs::path file = fs::path(mFolder) / "files" / name;
    // The name comes from the request, so it must equal a name collected by LoadContent before the
    // disk is asked about it.
    if (!mPreviewNames.count(name) || !fs::is_regular_file(file)) {
        response.SetError(kInternalError, L"Internal error");
        return;
    }
    response.mData = demovalues::NewArray(ctx, 1);
    response.mData->__ptr[0] = makeFile(file.string());
}

} // namespace ternpeers
