/*
 * Defines the interface's virtual destructor out of line, in one translation unit.
 */
#include "TernContentDocumentImpl.h"

TernContentDocumentImpl::~TernContentDocumentImpl() = default;
