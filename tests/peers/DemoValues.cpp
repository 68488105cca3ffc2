/*
 * Turns typed texts into SOAP slots and manages the arrays that hold them. An array or record gets
 * its size first, SetTyped then fills single slots, and FillEmptyDeep closes the gaps last. New
 * arrays belong to the soap context passed in.
 */
#include "DemoValues.h"

#include "OvUTF8Conv.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <locale>
#include <sstream>

namespace ternpeers::demovalues {

Rows ReadRows(const boost::property_tree::ptree &list)
{
    Rows rows;
    for (const auto &row : list) {
        Row values;
        for (const auto &value : row.second)
            values.push_back(value.second.get_value<std::string>());
        rows.push_back(values);
    }
    return rows;
}

void SetTyped(ovs__array *array, size_t index, const std::string &value, struct soap *ctx)
{
    // "i:7" splits into kind i and text 7; a text without the colon in second place leaves the
    // slot untouched.
    if (value.size() < 2 || value[1] != ':')
        return;
    const std::string text = value.substr(2);
    switch (value[0]) {
    case 'i': array->SetIntAt(index, std::stoi(text)); break;
    case 'b': array->SetBoolAt(index, text == "true"); break;
    case 'd': {
        std::istringstream in(text);
        in.imbue(std::locale::classic());
        double number = 0;
        in >> number;
        array->SetDoubleAt(index, number);
        break;
    }
    case 's': array->SetStringAt(index, Utf8ToWide(text)); break;
    case 'D':
        // Dates and times are stored straight into __ptr, so index must be below the array's size.
        if (ctx) {
            auto *date = soap_new_xsd__date_(ctx, -1);
            date->__item = text;
            array->__ptr[index] = date;
        }
        break;
    case 't':
        if (ctx) {
            auto *time = soap_new_xsd__dateTime_(ctx, -1);
            time->__item = text;
            array->__ptr[index] = time;
        }
        break;
    default: break;
    }
}

ovs__array *NewArray(struct soap *ctx, int size)
{
    auto *array = soap_new_ovs__array(ctx, -1);
    array->Resize(size);
    return array;
}

ovs__array *AppendRecord(ovs__array *list, int fields)
{
    list->Resize(list->__size + 1);
    ovs__array *record = list->GetOrCreateArrayAt(static_cast<size_t>(list->__size - 1));
    record->Resize(fields);
    return record;
}

std::vector<ovs__array *> ListRecords(const ovs__array *params, size_t slot)
{
    std::vector<ovs__array *> out;
    ovs__array *list = params ? params->GetArrayAt(slot) : nullptr;
    for (int i = 0; list && i < list->__size; ++i)
        if (ovs__array *record = list->GetArrayAt(static_cast<size_t>(i)))
            out.push_back(record);
    return out;
}

Page QueryPage(const ovs__array *params, int total)
{
    const int start = params ? params->GetIntAt(6) : -1;
    const int limit = params ? params->GetIntAt(7) : 0;
    if (start < 0)
        return {0, total};
    // Clamping keeps the range inside the rows found: of 10, start 8 with limit 5 gives 2 rows
    // from 8, and start 12 gives none.
    const int first = std::min(start, total);
    return {first, limit > 0 ? std::min(limit, total - first) : total - first};
}

void FillEmptyDeep(ovs__array *array)
{
    if (!array)
        return;
    array->FillEmpty();
    // The cast yields null for a slot that is no array, and the check above ends the recursion
    // there.
    for (int i = 0; i < array->__size; ++i)
        FillEmptyDeep(dynamic_cast<ovs__array *>(array->__ptr[i]));
}

} // namespace ternpeers::demovalues
