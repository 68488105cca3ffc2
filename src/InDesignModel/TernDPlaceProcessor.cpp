#include "TernDPlaceProcessor.h"

TernDPlaceProcessor& TernDPlaceProcessor::Instance()
{
    static TernDPlaceProcessor processor;
    return processor;
}
