/*
 * Keeps one DocumentPreferences value per document as data attached to the document object, and
 * gives it to callers by value. Reading falls back to the struct's defaults wherever the document
 * or its data is absent, while writing reports an error instead. A write goes through a command
 * sequence to the data object, which takes the whole struct at once. RegisterDocumentPrefsClasses
 * ties the data to the document class and supplies the function that streams it.
 */
#include "model/DocumentPrefs.h"
#include "model/private/Persist.h"

namespace host {

namespace {

constexpr ImplementationID kDocumentPrefsImpl{0x7E41};

class IDocumentPrefs : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDOCUMENTPREFS;
    DocumentPreferences prefs;
};

class DocumentPrefsData : public CPMUnknown<IDocumentPrefs> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const DocumentPreferences& p)
    {
        // Equal preferences return here, so writing the current values back never marks the
        // document as changed.
        if (p == prefs) return;
        // Runs while prefs still holds the old values; keep it ahead of the assignment.
        PreDirty();
        prefs = p;
    }
    // One routine serves both reading and writing, so the call order is the stored layout. Moving,
    // removing or inserting a field shifts everything after it in existing data.
    static void Xfer(IPMUnknown* unknown, HostStream& s, ImplementationID)
    {
        DocumentPreferences& p = static_cast<DocumentPrefsData*>(static_cast<IDocumentPrefs*>(unknown))->prefs;
        s.XferInt(p.columns);
        s.XferDouble(p.gutter);
        s.XferBool(p.allowShuffle);
        s.XferDouble(p.gridStart);
        s.XferInt(p.gridRelativeTo);
        s.XferDouble(p.gridIncrement);
        s.XferBool(p.gridShown);
        s.XferDouble(p.smallCapsSize);
        s.XferDouble(p.superscriptSize);
        s.XferDouble(p.subscriptSize);
        s.XferDouble(p.subscriptPosition);
        s.XferDouble(p.superscriptPosition);
        s.XferBool(p.justifyNextToWrap);
        s.XferBool(p.wrapByLeading);
        s.XferBool(p.wrapBelowOnly);
        s.XferDouble(p.pointsPerInch);
        // The units travel as int32_t locals. Copying them back matters when reading; when writing
        // it leaves the fields as they were.
        int32_t h = static_cast<int32_t>(p.horizontalUnit), v = static_cast<int32_t>(p.verticalUnit);
        s.XferInt(h);
        s.XferInt(v);
        p.horizontalUnit = static_cast<MeasureUnit>(h);
        p.verticalUnit = static_cast<MeasureUnit>(v);
        s.XferInt(p.frameEdges);
        s.XferBool(p.guidesShown);
        s.XferBool(p.documentGridShown);
    }
};

} // namespace

DocumentPreferences DocumentPrefs::Get(Database* db)
{
    Document* doc = GetDocument(db);
    if (!doc || !doc->HasInstance(IID_IDOCUMENTPREFS)) return {};
    InterfacePtr<IDocumentPrefs> data(doc->GetRef(), IID_IDOCUMENTPREFS);
    return data ? data->prefs : DocumentPreferences{};
}

ErrorCode DocumentPrefs::Set(Database* db, const DocumentPreferences& prefs)
{
    Document* doc = GetDocument(db);
    if (!doc) return kInvalidItemError;
    // The data is fetched before the sequence begins, so neither error return leaves a sequence
    // open.
    InterfacePtr<IDocumentPrefs> data(doc->GetRef(), IID_IDOCUMENTPREFS);
    if (!data) return kFailure;
    CommandSequence* seq = CmdUtils::BeginCommandSequence();
    seq->SetName("Document Preferences");
    static_cast<DocumentPrefsData*>(data.get())->Set(prefs);
    return CmdUtils::EndCommandSequence(seq);
}

std::wstring DocumentPrefs::UnitName(MeasureUnit unit)
{
    switch (unit) {
    case MeasureUnit::kPoints: return L"Points";
    case MeasureUnit::kPicas: return L"Picas";
    case MeasureUnit::kInches: return L"Inches";
    case MeasureUnit::kMillimeters: return L"Millimeters";
    case MeasureUnit::kCentimeters: return L"Centimeters";
    case MeasureUnit::kCiceros: return L"Ciceros";
    }
    // Reached for a value outside the enumerators, such as 6 cast to MeasureUnit.
    return {};
}

void RegisterDocumentPrefsClasses(ObjectModel& om)
{
    // Creation and deletion both pass through IDocumentPrefs, so the IPMUnknown pointer converts
    // back to the same object that was made.
    om.RegisterImplementation(
        {kDocumentPrefsImpl, [](HostObject* b) -> IPMUnknown* { return static_cast<IDocumentPrefs*>(new DocumentPrefsData(b)); },
         [](IPMUnknown* p) { delete static_cast<DocumentPrefsData*>(static_cast<IDocumentPrefs*>(p)); }, nullptr,
         &DocumentPrefsData::Xfer, PluginID()});
    om.RegisterAddIn({kDocBoss, {{IID_IDOCUMENTPREFS, kDocumentPrefsImpl}}});
}

} // namespace host
