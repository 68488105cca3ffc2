// The stand-in's answer to the presets command (113): one preset with usable job options.
#pragma once
#include "EditorialStandin.h"

#include "output/PdfPresets.h"

#include <string>

namespace terntest {

// Builds an answer whose fill callback writes one record around a renamed copy of the second
// built-in preset. The preset is turned to text up front, and the callback keeps its own copies of
// id, name and text, so it can run later.
inline ternpeers::StandinAnswer PresetAnswer(int id, const std::wstring& name)
{
    host::PdfExportPreset preset = host::PdfPresets::BuiltIn()[1];
    preset.settings.SetDescription(name);
    const std::string file = preset.settings.Text();
    ternpeers::StandinAnswer answer;
    answer.fill = [=](ovs__CResponseData& d) {
        d.mData = soap_new_ovs__array(d.soap, -1);
        d.mData->Resize(1);
        ovs__array* record = soap_new_ovs__array(d.soap, -1);
        record->Resize(5);
        record->SetIntAt(0, id);
        record->SetStringAt(1, name);
        record->SetIntAt(2, 1);
        record->SetBinaryAt(3, reinterpret_cast<const unsigned char*>(file.data()), static_cast<int>(file.size()));
        record->SetIntAt(4, 0);
        // The record sits one level down: element 0 of mData is the list of records.
        d.mData->GetOrCreateArrayAt(0)->Append(record);
    };
    return answer;
}

} // namespace terntest
