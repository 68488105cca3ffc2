// TernProperty::CreateComponent: the editor row class by type code.
#include "TernBooleanPropertyComponent.h"
#include "TernColourPropertyComponent.h"
#include "TernDatePropertyComponent.h"
#include "TernDecimalPropertyComponent.h"
#include "TernListPropertyComponent.h"
#include "TernMultiListPropertyComponent.h"
#include "TernNumericPropertyComponent.h"
#include "TernPathPropertyComponent.h"
#include "TernProperty.h"
#include "TernTextPropertyComponent.h"

// Passes the filter mode on unchanged and hands the new row to the caller, who owns it. Both text
// types share one row class. A type code without a case gives null, which callers have to check:
// TernPropertyPanel::SetProperties, which asks for rows with the filter mode off, leaves such a
// property out, so the panel can show fewer rows than it was given properties.
std::unique_ptr<TernPropertyComponent> TernProperty::CreateComponent(bool filterMode) const
{
    switch (mType) {
    case kText:
    case kUtf8Text:
        return std::make_unique<TernTextPropertyComponent>(*this, filterMode);
    case kInteger:
        return std::make_unique<TernNumericPropertyComponent>(*this, filterMode);
    case kDecimal:
        return std::make_unique<TernDecimalPropertyComponent>(*this, filterMode);
    case kDate:
        return std::make_unique<TernDatePropertyComponent>(*this, filterMode);
    case kBoolean:
        return std::make_unique<TernBooleanPropertyComponent>(*this, filterMode);
    case kPath:
        return std::make_unique<TernPathPropertyComponent>(*this, filterMode);
    case kChoice:
        return std::make_unique<TernListPropertyComponent>(*this, filterMode);
    case kColour:
        return std::make_unique<TernColourPropertyComponent>(*this, filterMode);
    case kChoices:
        return std::make_unique<TernMultiListPropertyComponent>(*this, filterMode);
    default:
        return nullptr; // 0 or less, above 10
    }
}
