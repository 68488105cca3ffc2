// Feeds arbitrary bytes, as the server's answer to the request for a stored query's
// definition, to the SOAP reader of answers and then to the walk of the definition: its
// direct parameters or its lines and the parameters they declare. Each declared number
// must come once and never be 0.
#include "FuzzMessage.h"
#include "TernQueryDefReader.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    ReadFuzzMessage(bytes, SOAP_IO_DEFAULT, [](struct soap *s) {
        nslx__ExecCommandResponse op;
        soap_default_nslx__ExecCommandResponse(s, &op);
        if (!soap_get_nslx__ExecCommandResponse(s, &op, "", nullptr) || !op.data)
            return;
        SCGetQueryDef answer;
        answer.SetResponse(op.data);
        const TernQueryDefReader definition(answer);
        std::set<int32_t> numbers;
        for (const TernQueryDefReader::Declaration &declared : definition.GetDeclarations())
            if (declared.number == 0 || !numbers.insert(declared.number).second)
                __builtin_trap();
        if (definition.GetType() == 1 && !definition.GetLines().empty())
            __builtin_trap();
        answer.SetResponse(nullptr);
    });
    return 0;
}
