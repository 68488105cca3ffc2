// Shared by the stored-query tests: the demo session with fresh master-data caches,
// scripted answers built from typed rows ("i:1", "s:x", "b:true", "-" for an empty slot),
// and the requests the stand-in recorded in its requests.jsonl.
#pragma once

#include "DemoDeskSession.h"
#include "ProcessStandin.h"
#include "TernCEManager.h"
#include "TernGlobalData.h"
#include "TernSelectionContext.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace querytest {

using Row = std::vector<std::string>;

inline void SetTyped(ovs__array* array, size_t index, const std::string& value)
{
    const std::string text = value.size() > 2 ? value.substr(2) : std::string();
    switch (value.empty() ? '-' : value[0]) {
    case 'i': array->SetIntAt(index, std::stoi(text)); break;
    case 'b': array->SetBoolAt(index, text == "true"); break;
    case 's': array->SetStringAt(index, std::wstring(text.begin(), text.end())); break;
    default: break;
    }
}

inline ovs__array* NewArray(struct soap* ctx, int size)
{
    ovs__array* array = soap_new_ovs__array(ctx, -1);
    array->Resize(size);
    return array;
}

// Records of `fields` fields appended to the list in `slot` of `data`.
inline void AddRecords(ovs__array* data, size_t slot, int fields, const std::vector<Row>& rows)
{
    ovs__array* list = data->GetOrCreateArrayAt(slot);
    for (const Row& row : rows) {
        ovs__array* record = NewArray(data->soap, fields);
        for (size_t i = 0; i < row.size(); ++i)
            SetTyped(record, i, row[i]);
        record->FillEmpty(); // the wire would end the record at its first unset slot
        list->Append(record);
    }
}

// An answer whose result 0 is a list of records of `fields` fields.
inline ternpeers::StandinAnswer ListAnswer(int fields, std::vector<Row> rows)
{
    ternpeers::StandinAnswer answer;
    answer.fill = [fields, rows](ovs__CResponseData& d) {
        d.mData = NewArray(d.soap, 1);
        AddRecords(d.mData, 0, fields, rows);
        d.mData->FillEmpty();
    };
    return answer;
}

inline ternpeers::StandinAnswer ErrorAnswer()
{
    ternpeers::StandinAnswer answer;
    answer.errorCode = 9;
    answer.errorText = L"Refused";
    return answer;
}

// A query definition: type, lines (kind, sub id, field id, value, second value) or direct
// parameters (number, name, type, kind, field id).
inline ternpeers::StandinAnswer DefinitionAnswer(int type, std::vector<Row> lines, std::vector<Row> direct = {})
{
    ternpeers::StandinAnswer answer;
    answer.fill = [type, lines, direct](ovs__CResponseData& d) {
        d.mData = NewArray(d.soap, 6);
        d.mData->SetIntAt(0, type);
        std::vector<Row> records;
        for (const Row& line : lines)
            records.push_back({"i:0", "i:0", "s:", line[0], line[1], line[2], "i:0", line[3], line[4], "s:"});
        AddRecords(d.mData, 1, 10, records);
        AddRecords(d.mData, 2, 5, direct);
        d.mData->SetIntAt(3, 6);
        d.mData->SetIntAt(4, 0);
        d.mData->SetStringAt(5, L"Scripted");
        d.mData->FillEmpty();
    };
    return answer;
}

// The demo session, with the master-data caches and the selection context forgotten so
// that they load from this test's server.
struct QueryDesk {
    QueryDesk()
    {
        TernCEManager::ResetForTesting();
        TernGlobalData::ResetForTesting();
        TernSelectionContext::Reset();
    }
    ~QueryDesk()
    {
        TernCEManager::ResetForTesting();
        TernGlobalData::ResetForTesting();
        TernSelectionContext::Reset();
    }
    terntest::DemoDeskSession demo;
    terntest::DeskSession& desk = demo.desk;
};

// The stand-in's requests.jsonl and a read position in it.
class RequestLog {
public:
    RequestLog() : mStart(Size()) {}

    static std::string Path()
    {
        return (terntest::ProcessStandin().home.Path() / "server" / "requests.jsonl").string();
    }
    // The lines written since this object was made, parsed.
    std::vector<boost::property_tree::ptree> Lines() const
    {
        std::ifstream in(Path());
        in.seekg(static_cast<std::streamoff>(mStart));
        std::vector<boost::property_tree::ptree> out;
        for (std::string line; std::getline(in, line);) {
            std::istringstream text(line);
            boost::property_tree::ptree tree;
            boost::property_tree::read_json(text, tree);
            out.push_back(tree);
        }
        return out;
    }
    std::vector<int> Commands() const
    {
        std::vector<int> out;
        for (const auto& line : Lines())
            out.push_back(line.get<int>("command"));
        return out;
    }

private:
    static size_t Size()
    {
        std::ifstream in(Path(), std::ios::ate);
        return in ? static_cast<size_t>(in.tellg()) : 0;
    }
    size_t mStart;
};

// The values of a request line's parameters, as written ("i:5", "null", nested lists
// flattened to their first level's texts).
inline std::vector<std::string> Params(const boost::property_tree::ptree& line)
{
    std::vector<std::string> out;
    for (const auto& value : line.get_child("params")) {
        if (value.second.empty())
            out.push_back(value.second.data());
        else
            out.push_back("[list]");
    }
    return out;
}

// The values of slot 10 of a 267 line: field 1 of each record.
inline std::vector<std::string> QueryValues(const boost::property_tree::ptree& line)
{
    std::vector<std::string> out;
    size_t slot = 0;
    for (const auto& value : line.get_child("params"))
        if (slot++ == 10)
            for (const auto& record : value.second) {
                auto field = record.second.begin();
                ++field;
                out.push_back(field->second.data());
            }
    return out;
}

} // namespace querytest
