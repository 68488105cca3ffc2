#pragma once
// The editorial-server stand-in's answer of SCGetSchemaAndContent (command 112) for a test.
#include "EditorialStandin.h"

#include <string>

namespace terntest {

// Schema, content XML, schema flag, name and the object's server record (type 6 with
// `recordValue` in field 3).
inline ternpeers::StandinAnswer ContentAnswer(const std::string& xml, int objectId, int recordValue = 0,
                                              const std::string& schema = std::string())
{
    ternpeers::StandinAnswer answer;
    answer.fill = [=](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(5);
        d.mData->SetBinaryAt(0, reinterpret_cast<const unsigned char*>(schema.data()), static_cast<int>(schema.size()));
        d.mData->SetBinaryAt(1, reinterpret_cast<const unsigned char*>(xml.data()), static_cast<int>(xml.size()));
        d.mData->SetIntAt(2, schema.empty() ? 0 : 1);
        d.mData->SetStringAt(3, L"Noticia");
        ovs__array* record = soap_new_ovs__array(d.soap, -1);
        record->Resize(4);
        record->SetIntAt(0, 6);
        record->SetIntAt(1, objectId);
        record->SetIntAt(2, 0);
        record->SetIntAt(3, recordValue);
        d.mData->SetArrayAt(4, record);
    };
    return answer;
}

} // namespace terntest
