/*
 * Creates package merge objects through a replaceable maker function, so that callers need not
 * know the implementing class. Until a maker is installed, New returns null.
 */
#include "TernEiPackageMerge.h"

#include <utility>

namespace {

TernEiPackageMerge::Maker& InstalledMaker()
{
    // A function-local static is constructed on first use, so Install also works during static
    // initialisation.
    static TernEiPackageMerge::Maker maker;
    return maker;
}

} // namespace

std::unique_ptr<TernEiPackageMerge> TernEiPackageMerge::New(LxDocument& document, int32_t mode)
{
    const Maker& maker = InstalledMaker();
    return maker ? maker(document, mode) : nullptr;
}

TernEiPackageMerge::Maker TernEiPackageMerge::Install(Maker maker)
{
    // The previous maker is handed back, which lets a caller restore it later.
    return std::exchange(InstalledMaker(), std::move(maker));
}
