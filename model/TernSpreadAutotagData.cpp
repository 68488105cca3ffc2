/*
 * Registers TernSpreadAutotagData under its implementation id while static objects are
 * initialized.
 */
#include "TernSpreadAutotagData.h"

#include "TernIDs.h"
#include "TernImplementationFactory.h"

static TernRegisteredImplementation<TernSpreadAutotagData, ITernSpreadAutotagData> gTernSpreadAutotagDataImpl(
    tern::kTernSpreadAutotagDataImpl);
