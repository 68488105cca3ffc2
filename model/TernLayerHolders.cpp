/*
 * Adds the annotation and autotag data interfaces to the host's spread, master spread and page
 * classes.
 */
#include "TernLayerHolders.h"

#include "TernIDs.h"
#include "core/HostConstants.h"

void RegisterLayerHolders(host::PlugInRegistrar& registrar)
{
    registrar.RegisterAddIn({host::kSpreadBoss,
                             {{tern::IID_IOVANNOTDATAPERSIST, tern::kOvAnnotDataPersistImpl},
                              {tern::IID_ITERNSPREADAUTOTAGDATA, tern::kTernSpreadAutotagDataImpl}}});
    // Master spreads get the autotag data only; the annotation data is added to ordinary spreads
    // alone.
    registrar.RegisterAddIn(
        {host::kMasterSpreadBoss, {{tern::IID_ITERNSPREADAUTOTAGDATA, tern::kTernSpreadAutotagDataImpl}}});
    registrar.RegisterAddIn({host::kPageBoss, {{tern::IID_ITERNPAGEAUTOTAGDATA, tern::kTernPageAutotagDataImpl}}});
}
