/*
 * Registers AnnotSprite with the host as its sprite implementation, behaviour coming from
 * OvShapeSprite.
 */
#include "AnnotSprite.h"

#include "OvImplementationFactory.h"

OV_REGISTER_IMPLEMENTATION(AnnotSprite, host::ISprite, tern::kAnnotSpriteImpl);
