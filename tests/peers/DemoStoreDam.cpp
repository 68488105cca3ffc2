// The demo store's digital-asset palette data: the binaries of the store's "dam" block
// (appended to the binaries the object browser lists), the binary queries of 82 and the
// rules by which 267 answers them. Called by DemoStore under the store's lock.
#include "DemoStore.h"
#include "DemoValues.h"
#include "OvUTF8Conv.h"

#include <boost/filesystem.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>

namespace ternpeers {

namespace {

namespace pt = boost::property_tree;

int DamInt(const pt::ptree &tree, const char *key) { return tree.get<int>(key, 0); }

std::wstring DamText(const pt::ptree &tree, const char *key) { return Utf8ToWide(tree.get<std::string>(key, "")); }

// A whole decimal integer; false for anything else.
bool DamNumber(const std::wstring &text, int &out)
{
    if (text.empty())
        return false;
    try {
        size_t used = 0;
        out = std::stoi(text, &used);
        return used == text.size();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

void DemoStore::LoadDam(const pt::ptree &tree, const std::string &folder)
{
    static const pt::ptree kNone;
    const pt::ptree &block = tree.get_child("dam", kNone);
    for (const auto &item : block.get_child("binaryRecords", kNone)) {
        const pt::ptree &b = item.second;
        Binary binary;
        binary.id = DamInt(b, "id");
        binary.stage = DamInt(b, "stage");
        binary.fileTypeId = DamInt(b, "fileTypeId");
        binary.name = DamText(b, "name");
        binary.fileName = DamText(b, "file");
        binary.fileType = DamText(b, "fileType");
        binary.smallThumbnail = DamText(b, "small");
        binary.largeThumbnail = DamText(b, "large");
        mBinaryRecords.push_back(binary);
        BinaryFiles &files = mBinaryFiles[binary.id];
        files.editable = files.exchange = (boost::filesystem::path(folder) / "files" / b.get<std::string>("file", "")).string();
        files.editableName = files.exchangeName = binary.fileName;
        files.same = true;
        if (std::find(mBinaries.begin(), mBinaries.end(), binary.id) == mBinaries.end())
            mBinaries.push_back(binary.id);
    }
    std::sort(mBinaryRecords.begin(), mBinaryRecords.end(), [](const Binary &a, const Binary &b) { return a.id < b.id; });
    for (const auto &item : block.get_child("queries", kNone)) {
        const pt::ptree &q = item.second;
        Query query;
        query.id = DamInt(q, "id");
        query.user = DamInt(q, "user");
        query.kind = DamInt(q, "kind");
        query.name = DamText(q, "name");
        query.rule = q.get<std::string>("rule", "");
        query.lines = demovalues::ReadRows(q.get_child("lines", kNone));
        mQueries.push_back(query);
    }
}

// 82: (id, name) of every stored query of binaries, in id order, as one flat list.
void DemoStore::AnswerBinaryQueries(ovs__CResponseData &response, struct soap *ctx)
{
    std::vector<const Query *> binaryQueries;
    for (const Query &query : mQueries)
        if (query.kind == 16)
            binaryQueries.push_back(&query);
    std::sort(binaryQueries.begin(), binaryQueries.end(), [](const Query *a, const Query *b) { return a->id < b->id; });
    response.mData = demovalues::NewArray(ctx, static_cast<int>(2 * binaryQueries.size()));
    for (size_t i = 0; i < binaryQueries.size(); ++i) {
        response.mData->SetIntAt(2 * i, binaryQueries[i]->id);
        response.mData->SetStringAt(2 * i + 1, binaryQueries[i]->name);
    }
}

bool DemoStore::IsBinaryRule(const std::string &rule)
{
    return rule == "binaries" || rule == "binaryType" || rule == "binaryHolder";
}

// "binaries" takes every binary; "binaryType" those of the file type and "binaryHolder"
// those checked out by the user that the query's first parameter names (none when it is
// not a number).
bool DemoStore::BinaryRuleTakes(const std::string &rule, const ovs__array *params, const Binary &binary) const
{
    if (rule == "binaries")
        return true;
    std::vector<std::wstring> values;
    for (ovs__array *parameter : demovalues::ListRecords(params, 10))
        values.push_back(parameter->GetStringAt(1));
    int wanted = 0;
    if (values.size() < 2 || !DamNumber(values[1], wanted))
        return false;
    if (rule == "binaryType")
        return binary.fileTypeId == wanted;
    auto holder = mBinaryHolders.find(binary.id);
    return rule == "binaryHolder" && holder != mBinaryHolders.end() && holder->second == wanted;
}

} // namespace ternpeers
