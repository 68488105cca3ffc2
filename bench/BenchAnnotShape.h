// The overlay benches' annotation shape number `i`: a 120 x 60 note of `text` for even i,
// a 20-point sketch for odd i, placed by i and owned by user 5 ("demo").
#pragma once
#include "annotations/OvAnnotBezier.h"
#include "annotations/OvAnnotShape.h"
#include "annotations/OvAnnotTextShape.h"

inline OvAnnotShape* BenchAnnotShape(int i, const wchar_t* text)
{
    OvAnnotShape* shape = nullptr;
    if (i % 2 == 0) {
        auto* note = new OvAnnotTextShape(i % 500, i % 700, 120, 60);
        note->SetText(text);
        shape = note;
    } else {
        auto* sketch = new OvAnnotBezier(i % 500, i % 700);
        for (int p = 1; p < 20; ++p)
            sketch->AddPoint(i % 500 + p * 3.0, i % 700 + (p % 5) * 2.0);
        shape = sketch;
    }
    shape->SetOwner(5, L"demo", L"");
    return shape;
}
