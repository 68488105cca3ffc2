/*
 * Decides who makes an EI package merge: New calls the maker that Install keeps in one static, or
 * builds a TernEiPackageMerger when it is empty.
 */
#include "content/TernEiPackageMerge.h"

#include "content/TernEiPackageMerger.h"

#include <utility>

namespace {

TernEiPackageMerge::Maker& InstalledMaker()
{
    static TernEiPackageMerge::Maker maker;
    return maker;
}

} // namespace

std::unique_ptr<TernEiPackageMerge> TernEiPackageMerge::New(LxDocument& document, int32_t mode)
{
    const Maker& maker = InstalledMaker();
    if (maker)
        return maker(document, mode);
    return std::make_unique<TernEiPackageMerger>(document, mode);
}

TernEiPackageMerge::Maker TernEiPackageMerge::Install(Maker maker)
{
    // Passing the returned maker to Install again restores the earlier state.
    return std::exchange(InstalledMaker(), std::move(maker));
}
