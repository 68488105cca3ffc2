#include "OvCharStyle.h"

#include "TernHostLookup.h"

OvCharStyle::OvCharStyle(const OvFontUsedList& fonts, host::TextWorkspace* context)
    : OvNamedStyle(context, Level::kCharacter), mFonts(fonts)
{
    // Name attribute: "CSTYLENAME".
    // The list, in the order of the story format; each takes its place when its class
    // exists: "CFONTFACE", "CFONTSTYLE" (also "CBOLD" and "CITALIC"), "CFONTSIZE",
    // "CLEADING", "CBLSHIFT", "CSCRIPT", "CCAP", "CLIGATURE", "CNOBREAK", "CCOLOR",
    // "CLANGUAGE", "CTRACKING", "CKERNING", "CHSCALE", "CVSCALE", "CUNDERLINE",
    // "CSTRIKETHROUGH", "COTFEATURES".
}

std::wstring OvCharStyle::GetFontPSName(const std::wstring& family, const std::wstring& face) const
{
    const std::wstring wantedFamily = TernPMStringToWString(family), wantedFace = TernPMStringToWString(face);
    for (const auto& font : mFonts)
        if (font->GetFace() == wantedFace && font->GetFamily() == wantedFamily) return font->GetPostScriptName();
    return std::wstring();
}
