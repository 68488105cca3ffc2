/*
 * Sets up the character level by registering its attributes, and looks up PostScript names among
 * the recorded fonts. Each attribute gets this style as its owner. The font list is held by
 * reference, not copied, so fonts recorded after construction are found as well.
 */
#include "attributes/OvCharStyle.h"

#include "attributes/OvCBLShiftAttr.h"
#include "attributes/OvCCapAttr.h"
#include "attributes/OvCColorAttr.h"
#include "attributes/OvCFontFaceAttr.h"
#include "attributes/OvCFontSizeAttr.h"
#include "attributes/OvCFontStyleAttr.h"
#include "attributes/OvCHScaleAttr.h"
#include "attributes/OvCKerningAttr.h"
#include "attributes/OvCLanguageAttr.h"
#include "attributes/OvCLeadingAttr.h"
#include "attributes/OvCLigatureAttr.h"
#include "attributes/OvCNoBreakAttr.h"
#include "attributes/OvCOTFeaturesAttr.h"
#include "attributes/OvCScriptAttr.h"
#include "attributes/OvCStrikethroughAttr.h"
#include "attributes/OvCStyleNameAttr.h"
#include "attributes/OvCTrackingAttr.h"
#include "attributes/OvCUnderlineAttr.h"
#include "attributes/OvCVScaleAttr.h"
#include "document/TernHostLookup.h"

OvCharStyle::OvCharStyle(const OvFontUsedList& fonts, host::TextWorkspace* context)
    : OvNamedStyle(context, Level::kCharacter), mFonts(fonts)
{
    // The name has its own slot instead of a place in the attribute list, which lets OvNamedStyle
    // write it before the others and apply it as a style.
    SetNameAttribute(std::make_unique<OvCStyleNameAttr>(this));
    // Every attribute of the level, in the order of the story format.
    AddAttribute(std::make_unique<OvCFontFaceAttr>(this));
    AddAttribute(std::make_unique<OvCFontStyleAttr>(this));
    AddAttribute(std::make_unique<OvCFontSizeAttr>(this));
    AddAttribute(std::make_unique<OvCLeadingAttr>(this));
    AddAttribute(std::make_unique<OvCBLShiftAttr>(this));
    AddAttribute(std::make_unique<OvCScriptAttr>(this));
    AddAttribute(std::make_unique<OvCCapAttr>(this));
    // This attribute and the next differ only in keyword and host class; both map "on" and "off"
    // to a flag.
    AddAttribute(std::make_unique<OvCLigatureAttr>(this));
    AddAttribute(std::make_unique<OvCNoBreakAttr>(this));
    AddAttribute(std::make_unique<OvCColorAttr>(this));
    AddAttribute(std::make_unique<OvCLanguageAttr>(this));
    AddAttribute(std::make_unique<OvCTrackingAttr>(this));
    AddAttribute(std::make_unique<OvCKerningAttr>(this));
    AddAttribute(std::make_unique<OvCHScaleAttr>(this));
    AddAttribute(std::make_unique<OvCVScaleAttr>(this));
    // The underline and the strikethrough share one implementation and differ in keyword, host
    // classes and the type of their switch.
    AddAttribute(std::make_unique<OvCUnderlineAttr>(this));
    AddAttribute(std::make_unique<OvCStrikethroughAttr>(this));
    AddAttribute(std::make_unique<OvCOTFeaturesAttr>(this));
}

std::wstring OvCharStyle::GetFontPSName(const std::wstring& family, const std::wstring& face) const
{
    // Only the names asked for are converted; the recorded ones are compared as stored, so a font
    // is found only if it was recorded in the converted form.
    const std::wstring wantedFamily = TernPMStringToWString(family), wantedFace = TernPMStringToWString(face);
    // Face and family must both match, since a face name such as "Bold" occurs in many families.
    for (const auto& font : mFonts)
        if (font->GetFace() == wantedFace && font->GetFamily() == wantedFamily) return font->GetPostScriptName();
    return std::wstring();
}
