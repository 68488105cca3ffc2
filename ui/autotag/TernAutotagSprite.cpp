/*
 * Registers the autotag sprite class as a host::ISprite implementation.
 */
#include "TernAutotagSprite.h"

#include "OvImplementationFactory.h"

OV_REGISTER_IMPLEMENTATION(TernAutotagSprite, host::ISprite, tern::kTernAutotagSpriteImpl);
