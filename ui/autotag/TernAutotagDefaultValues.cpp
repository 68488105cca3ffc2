/*
 * Moves one process-wide set of region defaults between memory and the session preferences. The
 * colour exists in two forms, and SetColour and SetComponents each rewrite both, so that they keep
 * matching.
 */
#include "TernAutotagDefaultValues.h"

#include "OvAnnotDefaultValues.h"
#include "document/IOvLxPreferences.h"

TernAutotagDefaultValues& TernAutotagDefaultValues::Instance()
{
    // The pointer is set only after Load has run, so no caller sees unloaded values.
    static TernAutotagDefaultValues* instance = [] {
        static TernAutotagDefaultValues values;
        values.Load();
        return &values;
    }();
    return *instance;
}

void TernAutotagDefaultValues::Load()
{
    const auto prefs = QuerySessionPreferences();
    if (!prefs)
        return;
    vertical = prefs->IsRegionHorizontal();
    cellCount = prefs->GetRegionCellCount();
    double r = 0, g = 0, b = 0, a = 0;
    prefs->GetRegionColor(r, g, b, a);
    SetComponents(r, g, b, a);
    order = prefs->GetRegionOrder();
}

void TernAutotagDefaultValues::Save()
{
    const auto prefs = QuerySessionPreferences();
    if (!prefs)
        return;
    prefs->SetRegionHorizontal(vertical);
    prefs->SetRegionCellCount(cellCount);
    prefs->SetRegionColor(red, green, blue, alpha);
    prefs->SetRegionOrder(order);
}

void TernAutotagDefaultValues::SetColour(uint32_t argb)
{
    colour = argb;
    const OvAnnotColour c = OvAnnotDefaultValues::FromWord(argb);
    red = c.r;
    green = c.g;
    blue = c.b;
    alpha = c.a;
}

void TernAutotagDefaultValues::SetComponents(double r, double g, double b, double a)
{
    red = r;
    green = g;
    blue = b;
    alpha = a;
    // Component 0.5 gives 127.5, cut to 127 (0x7F) in the word, while the component itself keeps
    // 0.5.
    colour = OvAnnotDefaultValues::ToWord(OvAnnotColour{r, g, b, a});
}
