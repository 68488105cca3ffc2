#include "TernModelUtils.h"

#include "OvKdDocData.h"
#include "TernDPlaceProcessor.h"
#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "TernLog/TernLog.h"

TERN_REGISTER_IMPLEMENTATION(TernModelUtils, ITernModelUtils, tern::kTernModelUtilsImpl);

TernModelUtils::TernModelUtils(host::HostObject* boss) : CPMUnknown(boss)
{
    (void)mCopiedCentreX;
    (void)mCopiedCentreY;
}

TernModelUtils::~TernModelUtils() = default;

void TernModelUtils::CopyEi()
{
    BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::warning) << L"Copy EI: not available";
}

void TernModelUtils::PasteEi()
{
    BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::warning) << L"Paste EI: not available";
}

void TernModelUtils::SetSelectedEi(int32_t eiId) { TernDPlaceProcessor::Instance().SetSelectedEiId(eiId); }

int32_t TernModelUtils::GetSelectedEi() const { return TernDPlaceProcessor::Instance().GetSelectedEiId(); }

OvKdDocData* TernModelUtils::GetDocData(const host::UIDRef& document)
{
    if (document.IsNull())
        return nullptr;
    auto found = mDocData.find(document.GetDataBase());
    if (found != mDocData.end()) {
        found->second->AddReference();
        return found->second;
    }
    auto* record = new OvKdDocData(document);
    mDocData[document.GetDataBase()] = record;
    return record;
}

void TernModelUtils::RemoveDocData(host::Database* db) { mDocData.erase(db); }
