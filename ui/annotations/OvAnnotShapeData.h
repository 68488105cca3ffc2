// IOvAnnotShapeData (implementation 0x186254 on the annotation trackers' objects).
#pragma once
#include "IOvAnnotShapeData.h"

using OvAnnotShapeData = OvShapeData<IOvAnnotShapeData, OvAnnotShape>;
