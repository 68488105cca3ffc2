/*
 * Creates the operator combo on demand as an owned, visible child; until AddOperator has run,
 * LayOutOperator leaves the widgets as they are.
 */
#include "TernEditorHolder.h"

TernEditorHolder::TernEditorHolder() = default;

TernEditorHolder::~TernEditorHolder() = default;

void TernEditorHolder::AddOperator(uint16_t typeBits, juce::Component* first, juce::Component* second)
{
    mOperator = std::make_unique<TernOperatorFilterComponent>(typeBits, first, second);
    addAndMakeVisible(*mOperator);
}

void TernEditorHolder::LayOutOperator()
{
    if (mOperator)
        mOperator->LayOut();
}
