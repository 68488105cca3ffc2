// Feeds arbitrary bytes to the readers of peer messages: the first byte picks
// the reader, the rest is the message as it comes off the wire.
#include "FuzzMessage.h"
#include "soapH.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The selected reader runs as the callback of ReadFuzzMessage, so it is reached only when the
// envelope, header and body start parse and no fault is found. A failed parse is an ordinary
// outcome and still returns 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Empty input has no selector byte, and size - 1 below would wrap around.
    if (size < 1)
        return 0;
    std::string bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
    // The remainder maps every byte to a reader: 7 gives 1, while 5 and 11 reach the default.
    switch (data[0] % 6) {
    case 0:
        ReadFuzzMessage(bytes, SOAP_IO_DEFAULT, [](struct soap *s) {
            nslx__ExecCommand op;
            soap_default_nslx__ExecCommand(s, &op);
            soap_get_nslx__ExecCommand(s, &op, "nslx:ExecCommand", nullptr);
        });
        break;
    case 1:
        ReadFuzzMessage(bytes, SOAP_IO_CHUNK, [](struct soap *s) {
            nslx__ExecCommandResponse op;
            soap_default_nslx__ExecCommandResponse(s, &op);
            // A successful read can still leave data null, so both are checked before the
            // dereference.
            if (soap_get_nslx__ExecCommandResponse(s, &op, "", nullptr) && op.data) {
                ovs__CResponseData copy;
                // The copy is assigned and destroyed while the context still holds the source.
                copy = *op.data;
            }
        });
        break;
    case 2:
        ReadFuzzMessage(bytes, SOAP_IO_DEFAULT, [](struct soap *s) {
            mlx__Command op;
            soap_default_mlx__Command(s, &op);
            if (soap_get_mlx__Command(s, &op, "mlx:Command", nullptr) && op.command)
                op.command->Execute();
        });
        break;
    case 3:
        ReadFuzzMessage(bytes, SOAP_IO_DEFAULT, [](struct soap *s) {
            mlx__Response op;
            soap_default_mlx__Response(s, &op);
            soap_get_mlx__Response(s, &op, "", nullptr);
        });
        break;
    case 4:
        ReadFuzzMessage(bytes, SOAP_IO_DEFAULT, [](struct soap *s) {
            clx__DatosSesion_Response op;
            op.soap_default(s);
            op.soap_get(s, "", nullptr);
        });
        break;
    default:
        ReadFuzzMessage(bytes, SOAP_IO_DEFAULT, [](struct soap *s) {
            int type = 0;
            // Reads body elements of whatever type until a null result ends the loop.
            while (soap_getelement(s, nullptr, &type))
                ;
        });
        break;
    }
    return 0;
}
