// Helpers shared by the engine job classes: failing a job, reading its parameters and
// the order-zero rule of page records.
#pragma once
#include "OvException.h"
#include "OvTranslate.h"
#include "SCCatalogue.h"
#include "SoapCommand.h"
#include "SoapData.h"

#include <cstdint>
#include <vector>

namespace enginejob {

// Ends the job with code 36 and the translated text.
[[noreturn]] inline void Fail(const wchar_t* text)
{
    BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal, Translate(text)));
}

// The request's parameters as a record view; a request without parameters reads every
// position as absent.
inline SoapData Params(const SoapCommand& command)
{
    ovs__array* params = command.GetParams();
    return params ? SoapData(params) : SoapData(0);
}

// The ints of the list at `position` (absent items are skipped).
inline std::vector<int32_t> IntList(const SoapData& params, size_t position)
{
    std::vector<int32_t> out;
    const int count = params.GetListCount(position);
    for (int i = 0; i < count; ++i) {
        int value = 0;
        if (params.GetListInt(position, i, value)) out.push_back(value);
    }
    return out;
}

// The page records of the list at `position`, in list order.
inline std::vector<SDApplyDocPage> PageRecords(const SoapData& params, size_t position)
{
    std::vector<SDApplyDocPage> out;
    const int count = params.GetListCount(position);
    for (int i = 0; i < count; ++i) {
        SDApplyDocPage record;
        if (params.GetListItem(position, i, record)) out.push_back(record);
    }
    return out;
}

// The order a page record gives its page: 0 when the rule is on, both page ids A and B
// occur among the records' page ids and the record's page id is B; else its page number.
class OrderZeroRule {
public:
    OrderZeroRule(const std::vector<SDApplyDocPage>& records, int32_t pageIdA, int32_t pageIdB, bool on)
    {
        bool haveA = false, haveB = false;
        for (const SDApplyDocPage& r : records) {
            haveA = haveA || r.GetPageId() == pageIdA;
            haveB = haveB || r.GetPageId() == pageIdB;
        }
        mActive = on && haveA && haveB;
        mPageIdB = pageIdB;
    }
    int32_t OrderOf(const SDApplyDocPage& record) const
    {
        return mActive && record.GetPageId() == mPageIdB ? 0 : record.GetPageOrder();
    }

private:
    bool mActive = false;
    int32_t mPageIdB = 0;
};

} // namespace enginejob
