/*
 * Flattens a run's OpenType feature list into fixed groups of four characters and rebuilds a list
 * from such a text. There are no separators, so both directions depend on each tag filling exactly
 * four places. Only the tags travel; the feature values are not written.
 */
#include "attributes/OvCOTFeaturesAttr.h"

#include "attributes/OvAttrClassIDs.h"
#include "attributes/OvAttrValues.h"
#include "OvUTF8Conv.h"

#include "TernLog/TernLog.h"

#include <cstring>

namespace {
bool StartsTag(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
} // namespace

bool OvCOTFeaturesAttr::Write(int32_t index, xercesc::DOMDocument* document, xercesc::DOMNode* parent)
{
    SetValueText(L"");
    const host::CompleteTextStyle* style = QueryStyleAt(index);
    const auto* features = style ? style->Get<host::OpenTypeFeatureList>(ovattr::kOTFeatures) : nullptr;
    if (features) {
        std::wstring text;
        for (const host::OpenTypeFeature& feature : *features) {
            std::string tag = feature.tag;
            // Short tags are padded with spaces and long ones cut, so "abc" still fills a whole
            // group and the next tag starts at a multiple of four.
            tag.resize(4, ' ');
            if (!StartsTag(static_cast<unsigned char>(tag[0]))) continue;
            // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended
            // into a huge or negative wide character.
            for (char c : tag) text += static_cast<wchar_t>(static_cast<unsigned char>(c));
        }
        SetValueText(text);
    }
    return OvAttributes::Write(index, document, parent);
}

bool OvCOTFeaturesAttr::Apply(OvAttributeListPtr list)
{
    if (!IsPending()) return false;
    const std::wstring& pending = GetLastValue();
    size_t units = 0;
    // A character above 0xFFFF counts as two units, as in UTF-16, even where wchar_t holds it in
    // one. Nine units make 9 / 4 = 2 groups and the last unit is ignored.
    for (wchar_t c : pending) units += static_cast<uint32_t>(c) > 0xFFFF ? 2 : 1;
    const size_t groups = units / 4;
    std::string bytes;
    {
        OvUTF8Conv conv(pending.c_str(), kOvEncodingDefault);
        if (const char* narrow = conv.GetNarrow())
            bytes.assign(narrow, std::strlen(narrow));
        else
            BOOST_LOG_SEV(ternlog::Log(), ternlog::error) << L"COTFEATURES: the value has no UTF-8 form; no features";
    }
    host::OpenTypeFeatureList features;
    size_t dropped = 0;
    // Both limits matter. Four two-byte characters give one group but eight bytes, so only the
    // first four bytes are read; after a failed conversion there are no bytes at all.
    for (size_t i = 0; i < groups && 4 * i + 4 <= bytes.size(); ++i) {
        if (!StartsTag(static_cast<unsigned char>(bytes[4 * i]))) continue;
        // Tested after the tag check, so skipped groups do not count as dropped.
        if (features.size() == kMaxFeatures) {
            ++dropped;
            continue;
        }
        features.push_back(host::OpenTypeFeature{bytes.substr(4 * i, 4), 0});
    }
    if (dropped > 0)
        BOOST_LOG_SEV(ternlog::Log(), ternlog::warning)
            << L"COTFEATURES: " << dropped << L" features beyond the first " << kMaxFeatures << L" dropped";
    OvAddAttr(*list, ovattr::kOTFeatures, host::IID_ITEXTATTROTFEATURES, features);
    return IsPending();
}
