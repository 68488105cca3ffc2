/*
 * Holds one process-wide pointer to the login source, swapped atomically, and answers from a
 * constant neutral object while that pointer is null.
 */
#include "TernLoginSource.h"

#include <atomic>

namespace {

class NeutralLoginSource final : public TernLoginSource {
public:
    std::wstring GetUserName() const override { return {}; }
    int GetUserId() const override { return 0; }
    int GetPrefInt18() const override { return 0; }
    int GetPrefInt38() const override { return 0; }
    int GetPrefInt42() const override { return 0; }
};

const NeutralLoginSource gNeutral;
std::atomic<const TernLoginSource*> gSource{nullptr};

} // namespace

void SetTernLoginSource(TernLoginSource* source)
{
    gSource.store(source, std::memory_order_release);
}

const TernLoginSource& GetTernLoginSource()
{
    // Loaded once, so the null test and the returned reference use the same pointer despite a
    // concurrent store.
    const TernLoginSource* s = gSource.load(std::memory_order_acquire);
    return s ? *s : gNeutral;
}
