#pragma once
#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <memory>
#include <string>

// A view of one text in the XML library's form (XMLCh, UTF-16) and as wide characters.
class OvUCSConv {
public:
    // From wide text; the XMLCh form is a UTF-16 copy owned by the object.
    explicit OvUCSConv(const std::wstring& text);
    // From the XML library's text, which the object borrows; null gives an empty text.
    explicit OvUCSConv(const XMLCh* text);
    // From narrow text in the system's local code page, transcoded by the XML library
    // (which must be initialised); null gives an empty text and allocates nothing.
    explicit OvUCSConv(const char* text);
    virtual ~OvUCSConv();

    OvUCSConv(const OvUCSConv&) = delete;
    OvUCSConv& operator=(const OvUCSConv&) = delete;

    const XMLCh* GetXMLCh() const { return mXMLCh; }
    const wchar_t* GetWChar() const { return mWChar; }
    // Code units of the XMLCh form before its NUL; 0 when that form is null.
    std::size_t Length() const;

private:
    const XMLCh* mXMLCh = nullptr;
    const wchar_t* mWChar = nullptr;
    // Releases a text that the XML library transcoded.
    struct TranscodedRelease {
        void operator()(XMLCh* text) const;
    };
    std::unique_ptr<XMLCh, TranscodedRelease> mTranscoded;
    std::u16string mUtf16;
    std::wstring mWide;
};
