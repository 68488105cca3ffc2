#pragma once
// The demo store's values: rows of typed texts ("i:1", "s:text", "b:true", "d:0.5",
// "t:2026-12-14 10:00:00") read from its file, and the SOAP records they become.
#include "soapH.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <string>
#include <vector>

namespace ternpeers::demovalues {

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

// The rows of a list of lists of texts.
Rows ReadRows(const boost::property_tree::ptree &list);

// Sets slot `index` of `array` from one typed value: "i:" an int, "b:" a bool ("true"),
// "d:" a double ("C" locale), "s:" a string, and with a context "t:" a date-time and "D:"
// a date; anything else leaves the slot empty.
void SetTyped(ovs__array *array, size_t index, const std::string &value, struct soap *ctx = nullptr);

// A new array of `size` slots in the context `ctx`.
ovs__array *NewArray(struct soap *ctx, int size);

// A new record of `fields` slots appended to `list`.
ovs__array *AppendRecord(ovs__array *list, int fields);

// The records in slot `slot` of a request's parameters; entries that are not records are
// skipped.
std::vector<ovs__array *> ListRecords(const ovs__array *params, size_t slot);

// The rows a stored query's run answers, of `total` found: slot 6 of its parameters the
// first row (below 0: every row), slot 7 the row limit (every row when not above 0).
struct Page
{
    int first = 0, count = 0;
};
Page QueryPage(const ovs__array *params, int total);

// Every unset slot made an empty value, at every depth: the wire ends a list at its first
// null slot.
void FillEmptyDeep(ovs__array *array);

} // namespace ternpeers::demovalues
