// TernCore's text command pre-processor: refuses edits of locked EI text, brackets each
// deletion for the update manager and remembers what the post-processor needs (pending
// tag, remainders of a partly deleted tag, tags of replaced text). No state of its own;
// no exception leaves it (logged).
#pragma once
#include "core/HostObject.h"
#include "model/TextCmds.h"

class COvLxTextPreProcess : public host::CPMUnknown<host::ITextCommandPreProcess> {
public:
    using CPMUnknown::CPMUnknown;
    bool DeletePreProcess(host::Story* story, int32_t& start, int32_t& length) override;
    std::optional<std::wstring> InsertPreProcess(host::Story* story, int32_t& position,
                                                 const std::wstring& text) override;
    std::optional<std::wstring> ReplacePreProcess(host::Story* story, int32_t& position, int32_t& length,
                                                  const std::wstring& text) override;

private:
    bool DeleteBody(host::Story* story, int32_t& start, int32_t& length);
};
