// Feeds arbitrary bytes, read as UTF-8, to the readers of stored queries' texts: the
// remembered values text of a query's parameters (split, joined and split again, the values
// must come back the same), the placeholders of its definition lines ("?n", "V?n") and the
// numbers of its parameter values (an integer read, written and read again must stay the
// same).
#include "OvUTF8Conv.h"
#include "TernQueryNumbers.h"
#include "TernQueryValuesText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring text = Utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size));

    const std::vector<std::wstring> values = queryvalues::Split(text);
    if (queryvalues::Split(queryvalues::Join(values)) != values)
        __builtin_trap();

    // Every value as a definition line's value and as a parameter's value.
    for (const std::wstring& value : values) {
        int32_t number = 0;
        bool marker = false;
        (void)queryplaceholders::ParameterNumber(value, number, marker);
        if (querynumbers::ReadInt(value, number)) {
            int32_t again = 0;
            if (!querynumbers::ReadInt(querynumbers::IntText(number), again) || again != number)
                __builtin_trap();
        }
        int64_t wide = 0;
        if (querynumbers::ReadInt64(value, wide)) {
            int64_t again = 0;
            if (!querynumbers::ReadInt64(querynumbers::IntText(wide), again) || again != wide)
                __builtin_trap();
        }
        double real = 0;
        if (querynumbers::ReadDouble(value, real))
            (void)querynumbers::FixedText(real, 6);
    }
    return 0;
}
