/*
 * Registers TernPageAutotagData under its implementation id while static objects are initialized.
 */
#include "TernPageAutotagData.h"

#include "TernIDs.h"
#include "TernImplementationFactory.h"

static TernRegisteredImplementation<TernPageAutotagData, ITernPageAutotagData> gTernPageAutotagDataImpl(
    tern::kTernPageAutotagDataImpl);
