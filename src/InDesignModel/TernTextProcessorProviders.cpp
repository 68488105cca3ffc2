// The service providers under which the host finds TernCore's text command processors.
#include "TernIDs.h"
#include "TernImplementationFactory.h"

#include "app/Signals.h"
#include "model/TextCmds.h"

namespace {

// The service id is a template argument, so each instantiation is a type of its own and can be
// registered under its own implementation id below.
template <uint32_t Service>
class TernTextProcessorProvider : public host::CPMUnknown<host::IK2ServiceProvider> {
public:
    using CPMUnknown::CPMUnknown;
    // Rebuilds the typed id from the raw number. Each provider reports exactly one service, so
    // neither answers for the other's.
    std::vector<host::ServiceID> GetServiceIDs() const override { return {host::ServiceID(Service)}; }
};

} // namespace

using TernTextPreProcessProvider = TernTextProcessorProvider<host::kTextCommandPreProcessService.Get()>;
using TernTextPostProcessProvider = TernTextProcessorProvider<host::kTextCommandPostProcessService.Get()>;
TERN_REGISTER_IMPLEMENTATION(TernTextPreProcessProvider, host::IK2ServiceProvider, tern::kTernTextPreProcessProviderImpl);
TERN_REGISTER_IMPLEMENTATION(TernTextPostProcessProvider, host::IK2ServiceProvider, tern::kTernTextPostProcessProviderImpl);
