// ITernAutotagShapeData (implementation 0x186275 on the autotag trackers' objects).
#pragma once
#include "ITernAutotagShapeData.h"

using TernAutotagShapeData = OvShapeData<ITernAutotagShapeData, TernAutotagShape>;
