// TernCore's text command post-processor: repairs the data tags around changed text
// (pending tag, neighbour tag, pasted tags) and records the tags whose text changed for
// the write-back into EI content. No state of its own; no exception leaves it (logged).
#pragma once
#include "core/HostObject.h"
#include "model/TextCmds.h"

class COvLxTextPostProcess : public host::CPMUnknown<host::ITextCommandPostProcess> {
public:
    using CPMUnknown::CPMUnknown;
    void InsertPostProcess(host::Story* story, int32_t position, const std::wstring& text) override;
    // Pairs with every DeletePreProcess (also a refused one): ends the deletion's bracket.
    void DeletePostProcess(host::Story* story, int32_t position, int32_t length) override;
    void ReplacePostProcess(host::Story* story, const std::vector<host::SingleReplacementInfo>& list) override;
    void PastePostProcess(host::Story* story, int32_t position, int32_t length) override;
};
