/*
 * Assembles the attributes that carry character formatting and looks up PostScript names in a list
 * of used fonts. The constructor gives every attribute this style as its owner, with the name
 * attribute set apart from the list. The sequence of AddAttribute calls fixes the list order, so a
 * new attribute has to be inserted at its place in the story format rather than appended at the
 * end.
 */
#include "OvCharStyle.h"

#include "OvCBLShiftAttr.h"
#include "OvCCapAttr.h"
#include "OvCColorAttr.h"
#include "OvCFontFaceAttr.h"
#include "OvCFontSizeAttr.h"
#include "OvCFontStyleAttr.h"
#include "OvCHScaleAttr.h"
#include "OvCKerningAttr.h"
#include "OvCLanguageAttr.h"
#include "OvCLeadingAttr.h"
#include "OvCLigatureAttr.h"
#include "OvCNoBreakAttr.h"
#include "OvCOTFeaturesAttr.h"
#include "OvCScriptAttr.h"
#include "OvCStrikethroughAttr.h"
#include "OvCStyleNameAttr.h"
#include "OvCTrackingAttr.h"
#include "OvCUnderlineAttr.h"
#include "OvCVScaleAttr.h"
#include "TernHostLookup.h"

OvCharStyle::OvCharStyle(const OvFontUsedList& fonts, host::TextWorkspace* context)
    : OvNamedStyle(context, Level::kCharacter), mFonts(fonts)
{
    SetNameAttribute(std::make_unique<OvCStyleNameAttr>(this));
    // The list, in the order of the story format; the attributes not built yet take their
    // places when their classes exist.
    AddAttribute(std::make_unique<OvCFontFaceAttr>(this));
    AddAttribute(std::make_unique<OvCFontStyleAttr>(this));
    AddAttribute(std::make_unique<OvCFontSizeAttr>(this));
    AddAttribute(std::make_unique<OvCLeadingAttr>(this));
    AddAttribute(std::make_unique<OvCBLShiftAttr>(this));
    AddAttribute(std::make_unique<OvCScriptAttr>(this));
    AddAttribute(std::make_unique<OvCCapAttr>(this));
    AddAttribute(std::make_unique<OvCLigatureAttr>(this));
    AddAttribute(std::make_unique<OvCNoBreakAttr>(this));
    AddAttribute(std::make_unique<OvCColorAttr>(this));
    AddAttribute(std::make_unique<OvCLanguageAttr>(this));
    AddAttribute(std::make_unique<OvCTrackingAttr>(this));
    AddAttribute(std::make_unique<OvCKerningAttr>(this));
    AddAttribute(std::make_unique<OvCHScaleAttr>(this));
    AddAttribute(std::make_unique<OvCVScaleAttr>(this));
    AddAttribute(std::make_unique<OvCUnderlineAttr>(this));
    AddAttribute(std::make_unique<OvCStrikethroughAttr>(this));
    AddAttribute(std::make_unique<OvCOTFeaturesAttr>(this));
}

// Searches the font list linearly and returns the first entry whose face and family both match.
// The comparison is exact, case included, unlike OvFindInstalledFace, so "bold" does not find
// "Bold". An empty string means that the list holds no such font.
std::wstring OvCharStyle::GetFontPSName(const std::wstring& family, const std::wstring& face) const
{
    const std::wstring wantedFamily = TernPMStringToWString(family), wantedFace = TernPMStringToWString(face);
    for (const auto& font : mFonts)
        if (font->GetFace() == wantedFace && font->GetFamily() == wantedFamily) return font->GetPostScriptName();
    return std::wstring();
}
