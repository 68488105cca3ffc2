/*
 * Holds one text both as XMLCh and as wchar_t: each constructor keeps or borrows one form and
 * converts it into the other, so the getters only return stored pointers.
 */
#include "OvUCSConv.h"

#include "OvUTF8Conv.h"

#include <xercesc/util/XMLString.hpp>

static_assert(sizeof(XMLCh) == sizeof(char16_t));

namespace {
const XMLCh kEmpty[1] = {0};
}

OvUCSConv::OvUCSConv(const std::wstring& text)
    : mUtf16(WideToUtf16(text))
{
    mXMLCh = mUtf16.c_str();
    // This points into the caller's string, not into a copy, so GetWChar holds only while that
    // string lives unchanged.
    mWChar = text.c_str();
}

OvUCSConv::OvUCSConv(const XMLCh* text)
{
    mXMLCh = text ? text : kEmpty;
    mWide = Utf16ToWide(reinterpret_cast<const char16_t*>(mXMLCh));
    mWChar = mWide.c_str();
}

OvUCSConv::OvUCSConv(const char* text)
{
    if (text)
        mTranscoded.reset(xercesc::XMLString::transcode(text));
    mXMLCh = mTranscoded ? mTranscoded.get() : kEmpty;
    mWide = Utf16ToWide(reinterpret_cast<const char16_t*>(mXMLCh));
    mWChar = mWide.c_str();
}

OvUCSConv::~OvUCSConv() = default;

void OvUCSConv::TranscodedRelease::operator()(XMLCh* text) const
{
    xercesc::XMLString::release(&text);
}

std::size_t OvUCSConv::Length() const
{
    return mXMLCh ? xercesc::XMLString::stringLen(mXMLCh) : 0;
}
