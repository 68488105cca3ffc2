#pragma once
// Test byte blocks of the autotag layer (spreads, master spreads) and the autotag page
// record (pages), under TernCore's implementation IDs.
#include "FakeByteBlocks.h"

namespace kdtest {

inline void RegisterFakeAutotagBlocks()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    auto& om = host::GetObjectModel();
    const host::ImplementationID layerBlock(tern::kTernCorePrefix + 0x81);
    const host::ImplementationID pageBlock(tern::kTernCorePrefix + 0x83);
    (void)om.RegisterImplementation(BlockEntry<IOvDataPersist>(layerBlock.value));
    (void)om.RegisterImplementation(BlockEntry<IOvDataPersist>(pageBlock.value));
    (void)om.RegisterAddIn({host::kSpreadBoss, {{tern::IID_ITERNAUTOTAGLAYERBLACKBOX, layerBlock}}});
    (void)om.RegisterAddIn({host::kMasterSpreadBoss, {{tern::IID_ITERNAUTOTAGLAYERBLACKBOX, layerBlock}}});
    (void)om.RegisterAddIn({host::kPageBoss, {{tern::IID_ITERNAUTOTAGPAGEBLACKBOX, pageBlock}}});
}

} // namespace kdtest
