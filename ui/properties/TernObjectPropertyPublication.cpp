/*
 * Adds the styles document and short name to a publication's common rows, and gives the edit rule
 * for them.
 */
#include "TernObjectPropertyPublication.h"

#include "OvTranslate.h"
#include "TernItemKinds.h"

namespace {

void PublicationRows(TernObjectPropertyRows<TernItemPublication>& kind, std::vector<TernProperty>& list,
                     const TernItem* item, const TernItemPublication& publication)
{
    kind.AddRow(list, item, TernProperty::kText, L"Styles doc", "Publication.DocStylesName",
                publication.GetStylesDocument());
    kind.AddRow(list, item, TernProperty::kText, L"Short name", "Publication.ShortName", publication.GetShortName());
}

// Asked only after the common rule has agreed, so true lets that answer stand; the styles document
// name is read-only for every user.
bool PublicationEditable(const std::string& key, const TernItemPublication&)
{
    return key != "Publication.DocStylesName";
}

} // namespace

TernObjectPropertyPublication::TernObjectPropertyPublication()
    : TernObjectPropertyRows(Spec{L"Publication", &PublicationRows, &PublicationEditable})
{
}
