#include "attributes/TernSwatches.h"

#include "document/TernStoryLookup.h"

#include "model/TextCmds.h"

#include <cwchar>
#include <unordered_map>

using namespace host;

namespace {

// Red, green and blue (0 to 1) that a colour text stands for: "#RRGGBB" read as hexadecimal
// pairs, anything else white.
void SwatchComponents(const std::wstring& hex, double rgb[3])
{
    for (int i = 0; i < 3; ++i) rgb[i] = 1.0;
    if (hex.size() != 7 || hex[0] != L'#') return;
    for (int i = 0; i < 3; ++i) {
        std::wstring pair = hex.substr(1 + 2 * static_cast<size_t>(i), 2);
        long v = std::wcstol(pair.c_str(), nullptr, 16);
        rgb[i] = static_cast<double>(v & 0xFF) / 255.0;
    }
}

std::wstring CandidateName(const std::wstring& hex, int counter)
{
    std::wstring name = L"Orvane " + hex;
    if (counter > 0) name += L" (" + std::to_wstring(counter) + L")";
    return name;
}

} // namespace

namespace {

// The first colour swatch of each colour text, per document, kept until any swatch list or
// swatch colour changes (TextModel::SwatchesVersion), so that a lookup is one search.
struct SwatchColourIndex {
    uint64_t version = 0;
    std::unordered_map<Database*, std::unordered_map<std::wstring, UID>> first;
};

const std::unordered_map<std::wstring, UID>& IndexOf(const UIDRef& doc, TextWorkspace* ws)
{
    thread_local SwatchColourIndex index;
    const uint64_t version = TextModel::SwatchesVersion();
    if (index.version != version) {
        // Every document's entries are stale (a closed document's address may come back).
        index.first.clear();
        index.version = version;
    }
    auto [it, made] = index.first.try_emplace(doc.db);
    if (!made) return it->second;
    for (UID s : ws->Swatches()) {
        if (doc.db->GetClass(s) != kColorSwatchBoss) continue;
        auto* sw = doc.db->Get<Swatch>(s);
        // "None" renders as black but is no colour: never the swatch of "#000000".
        if (!sw || sw->GetColor().space == ColorSpace::kNone) continue;
        it->second.emplace(TernSwatchToHex(s, doc), s);
    }
    return it->second;
}

} // namespace

UID TernFindSwatchByHex(const UIDRef& doc, const std::wstring& hex)
{
    TextWorkspace* ws = doc.db ? TextModel::GetWorkspace(doc.db) : nullptr;
    if (!ws) return kInvalidUID;
    const auto& index = IndexOf(doc, ws);
    auto it = index.find(hex);
    return it == index.end() ? kInvalidUID : it->second;
}

UID TernCreateSwatch(const std::wstring& name, double r, double g, double b, const UIDRef& doc)
{
    if (!doc.db) return kInvalidUID;
    if (UID existing = TextModel::FindSwatchByName(doc.db, name)) return existing;
    UID made = kInvalidUID;
    if (TextCmds::NewColorSwatch(doc.db, name, Color::RGB(r, g, b), &made) != kSuccess) return kInvalidUID;
    return made;
}

UID TernGetSwatchForHex(const UIDRef& doc, const std::wstring& hex)
{
    if (!doc.db) return kInvalidUID;
    double rgb[3];
    SwatchComponents(hex, rgb);
    // The colour text of the swatch the text asks for, so that a text in another form
    // ("#ff8000", "red") finds the swatch an earlier call made for it.
    const std::wstring wanted = Color::RGB(rgb[0], rgb[1], rgb[2]).Hex();
    int counter = 0;
    std::wstring name = CandidateName(hex, counter);
    // Each pass steps over one existing swatch, so the walk ends.
    while (UID named = TextModel::FindSwatchByName(doc.db, name)) {
        const std::wstring text = TernSwatchToHex(named, doc);
        if (text == hex || text == wanted) return named;
        name = CandidateName(hex, ++counter);
    }
    if (UID same = TernFindSwatchByHex(doc, hex)) return same;
    return TernCreateSwatch(name, rgb[0], rgb[1], rgb[2], doc);
}

UID TernGetSwatchForRGB(const UIDRef& doc, int32_t rgb)
{
    const auto v = static_cast<uint32_t>(rgb);
    return TernGetSwatchForHex(doc, HexRGB(v >> 16, v >> 8, v));
}
