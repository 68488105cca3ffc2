// The annotation shapes a tracker shows as feedback (OvShapeData.h).
#pragma once
#include "OvOverlayToolIDs.h"
#include "OvShapeData.h"

class OvAnnotShape;

using IOvAnnotShapeData = IOvShapeData<OvAnnotShape, tern::IID_IOVANNOTSHAPEDATA>;
