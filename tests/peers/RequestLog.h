// One received request as a line of JSON, for the record folder's requests.jsonl:
//   {"command": N, "params": [...]}
// Values are written as engine-call --params reads them: "i:1", "b:true", "d:0.5",
// "s:text", nested arrays for lists and records, null for an empty slot; binary values
// as "x:" followed by their base64, attached files as null. A login's password (slot 3
// of command 58) is written as null.
#pragma once
#include "soapH.h"

#include <string>

namespace ternpeers {

std::string RequestJsonLine(const ovs__CRequest &request);

} // namespace ternpeers
