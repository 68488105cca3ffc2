// The binary file types of the server: one process-wide list, in the server's order,
// that fills every file-type combo. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TernBinaryFileType {
public:
    TernBinaryFileType(int32_t typeId, std::wstring typeName) : id(typeId), name(std::move(typeName)) {}
    virtual ~TernBinaryFileType() = default;
    TernBinaryFileType(const TernBinaryFileType&) = default;
    TernBinaryFileType& operator=(const TernBinaryFileType&) = default;

    int32_t id = 0;
    std::wstring name;
};

// The list, asked of the server (89) on the first call only: the loaded flag is set before
// the call, so a failed first load leaves the list empty until the process ends.
const std::vector<TernBinaryFileType>& LoadBinaryFileTypes();
