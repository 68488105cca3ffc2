// The autotag shapes a tracker shows as feedback (OvShapeData.h).
#pragma once
#include "OvOverlayToolIDs.h"
#include "OvShapeData.h"

class TernAutotagShape;

using ITernAutotagShapeData = IOvShapeData<TernAutotagShape, tern::IID_ITERNAUTOTAGSHAPEDATA>;
