#include "TernCEManager.h"

#include "SCMasterDataCommands.h"
#include "TernServerCall.h"

#include <new>

namespace {

template <class Command>
bool Run(Command& command, TernServerCall& call)
{
    return call.Execute(command, nullptr, true);
}

} // namespace

// ---------------------------------------------------------------- TernCEData

TernCEData::TernCEData(int32_t ceId, const std::wstring& name, int32_t field2, int32_t field3)
    : mId(ceId), mName(name), mField2(field2), mField3(field3)
{
}

TernCEData::~TernCEData() = default;

void TernCEData::SetProperties(int32_t field4, int32_t field5, int32_t field6, int32_t field7, int32_t field8,
                               int32_t field9, int32_t field10, bool field11, double field12, double field13,
                               int32_t field14, int32_t field15)
{
    const int32_t fields[7] = {field4, field5, field6, field7, field8, field9, field10};
    std::copy(std::begin(fields), std::end(fields), mFields4To10);
    mField11 = field11;
    mField12 = field12;
    mField13 = field13;
    mField14 = field14;
    mField15 = field15;
}

// Runs the list's command for this configuration once; the list is marked loaded
// whether or not the call succeeded, so a failure is not asked again.
template <class Command, class Record, class Build>
void TernCEData::LoadList(bool& loaded, Build build)
{
    std::lock_guard<std::mutex> lock(mLock);
    if (loaded)
        return;
    loaded = true;
    TernServerCall call;
    Command command;
    command.SetCEId(mId);
    if (!Run(command, call))
        return;
    const int count = command.GetRecordCount();
    for (int i = 0; i < count; ++i) {
        Record record;
        if (command.GetRecord(i, record))
            build(record);
    }
}


void TernCEData::LoadEiStages()
{
    LoadList<SCGetEiStages, SDEiStage>(mEiStagesLoaded, [this](const SDEiStage& r) {
        mEiStages.emplace_back(r.GetInt(0), r.GetString(1), r.GetInt(2), r.GetInt(3));
    });
}

void TernCEData::LoadGroupInstStages()
{
    LoadList<SCGetGroupInstStages, SDGroupInstStage>(mGroupInstStagesLoaded, [this](const SDGroupInstStage& r) {
        mGroupInstStages.emplace_back(r.GetInt(0), r.GetString(1), r.GetInt(2), r.GetInt(3), r.GetBool(4));
    });
}

void TernCEData::LoadInstPubStages()
{
    LoadList<SCGetInstPubStages, SDInstPubStage>(mInstPubStagesLoaded, [this](const SDInstPubStage& r) {
        mInstPubStages.emplace_back(r.GetInt(0), r.GetString(1), r.GetInt(2), r.GetInt(3));
    });
}

void TernCEData::LoadObjFuncStages()
{
    LoadList<SCGetObjFuncStages, SDObjFuncStage>(mObjFuncStagesLoaded, [this](const SDObjFuncStage& r) {
        mObjFuncStages.emplace_back(r.GetInt(0), r.GetString(1), r.GetInt(2), r.GetInt(3), r.GetBool(4), r.GetInt(6),
                                    r.GetBool(5));
    });
}

void TernCEData::LoadPageStages()
{
    std::lock_guard<std::mutex> lock(mLock);
    if (mPageStagesLoaded)
        return;
    mPageStagesLoaded = true;
    TernServerCall call;
    SCGetCEPageStages command;
    command.SetCEId(mId);
    if (!Run(command, call))
        return;
    const int count = command.GetRecordCount();
    for (int i = 0; i < count; ++i) {
        SDCEPageStage r;
        if (command.GetRecord(i, r))
            // A later record of the same stage replaces the earlier one.
            mPageStages[r.GetStageId()] =
                std::make_unique<TernPageStageData>(r.GetStageId(), r.GetName(), r.GetColor(), r.GetOrder());
    }
    mFinalPageStage = command.GetFinalStageId();
}

void TernCEData::LoadDefAuxDataPublicity()
{
    LoadList<SCGetDefAuxDataPublicity, SDDefAuxData>(mDefAuxDataPublicityLoaded, [this](const SDDefAuxData& r) {
                                             mDefAuxDataPublicity.emplace_back(r.GetLabel(), r.GetAuxDataId(),
                                                                               r.GetPropertyType(),
                                                                               r.GetChoiceListId());
                                         });
}

void TernCEData::LoadVirtualPaths()
{
    LoadList<SCGetVirtualPath, SDVirtualPath>(mVirtualPathsLoaded, [this](const SDVirtualPath& r) {
        mVirtualPaths.emplace_back(r.GetInt(0), r.GetInt(2), r.GetString(1), r.GetString(3), r.GetString(4),
                                   r.GetInt(5));
    });
}

// One element for the whole result of a successful load, none after a failure.
template <class Command>
void TernCEData::LoadValidNext(std::vector<TernValidNextStageData>& list, bool& loaded)
{
    std::lock_guard<std::mutex> lock(mLock);
    if (loaded)
        return;
    loaded = true;
    TernServerCall call;
    Command command;
    command.SetCEId(mId);
    if (!Run(command, call))
        return;
    std::vector<TernValidNextStageData::NextStage> moves;
    const int count = command.GetRecordCount();
    for (int i = 0; i < count; ++i) {
        SDValidNextStage r;
        if (command.GetRecord(i, r))
            moves.emplace_back(r.GetStageFrom(), r.GetStageTo());
    }
    list.emplace_back(mId, moves);
}

void TernCEData::LoadValidNextEIStages() { LoadValidNext<SCGetValidNextEIStages>(mValidNextEIStages, mValidNextEIStagesLoaded); }

void TernCEData::LoadValidNextPageStages()
{
    LoadValidNext<SCGetValidNextPageStages>(mValidNextPageStages, mValidNextPageStagesLoaded);
}

const std::vector<TernEiStageData>& TernCEData::GetEiStages()
{
    LoadEiStages();
    return mEiStages;
}

const std::vector<TernGIStageData>& TernCEData::GetGroupInstStages()
{
    LoadGroupInstStages();
    return mGroupInstStages;
}

const std::vector<TernIPStageData>& TernCEData::GetInstPubStages()
{
    LoadInstPubStages();
    return mInstPubStages;
}

const std::vector<TernObjFuncStageData>& TernCEData::GetObjFuncStages()
{
    LoadObjFuncStages();
    return mObjFuncStages;
}

const std::vector<TernDefAuxData>& TernCEData::GetDefAuxDataPublicity()
{
    LoadDefAuxDataPublicity();
    return mDefAuxDataPublicity;
}

const std::vector<TernVirtualPathData>& TernCEData::GetVirtualPaths()
{
    LoadVirtualPaths();
    return mVirtualPaths;
}

const std::vector<TernValidNextStageData>& TernCEData::GetValidNextEIStages()
{
    LoadValidNextEIStages();
    return mValidNextEIStages;
}

const std::vector<TernValidNextStageData>& TernCEData::GetValidNextPageStages()
{
    LoadValidNextPageStages();
    return mValidNextPageStages;
}

const std::map<int32_t, std::unique_ptr<TernPageStageData>>& TernCEData::GetPageStages()
{
    LoadPageStages();
    return mPageStages;
}

const TernPageStageData* TernCEData::GetPageStage(int32_t stageId)
{
    LoadPageStages();
    auto it = mPageStages.find(stageId);
    return it == mPageStages.end() ? nullptr : it->second.get();
}

int32_t TernCEData::GetFinalPageStage()
{
    LoadPageStages();
    return mFinalPageStage;
}

namespace {

template <class List>
std::wstring NameOf(const List& list, int32_t stageId)
{
    for (const auto& stage : list)
        if (stage.GetId() == stageId)
            return stage.GetName();
    return std::wstring();
}

} // namespace

std::wstring TernCEData::GetEiStageName(int32_t stageId) { return NameOf(GetEiStages(), stageId); }

std::wstring TernCEData::GetInstPubStageName(int32_t stageId) { return NameOf(GetInstPubStages(), stageId); }

// ---------------------------------------------------------------- TernCEManager

TernCEManager::TernCEManager() : mDefault(0, std::wstring(), 0, 0) {}

TernCEManager::~TernCEManager() = default;

TernCEManager& TernCEManager::Instance()
{
    static std::once_flag once;
    static TernCEManager* instance = nullptr;
    std::call_once(once, [] {
        static TernCEManager manager;
        instance = &manager;
    });
    return *instance;
}

void TernCEManager::EnsureLoaded()
{
    if (mLoaded)
        return;
    mLoaded = true;
    TernServerCall call;
    SCGetCE command;
    if (!Run(command, call))
        return;
    const int count = command.GetRecordCount();
    for (int i = 0; i < count; ++i) {
        SDCE r;
        if (!command.GetRecord(i, r))
            continue;
        auto ce = std::make_unique<TernCEData>(r.GetInt(0), r.GetString(1), r.GetInt(2), r.GetInt(3));
        ce->SetProperties(r.GetInt(4), r.GetInt(5), r.GetInt(6), r.GetInt(7), r.GetInt(8), r.GetInt(9), r.GetInt(10),
                          r.GetInt(11) != 0, static_cast<double>(r.GetInt(12)), static_cast<double>(r.GetInt(13)),
                          r.GetInt(14), r.GetInt(15));
        mCEs[ce->GetId()] = std::move(ce);
    }
}

const std::map<int32_t, std::unique_ptr<TernCEData>>& TernCEManager::GetCEs()
{
    EnsureLoaded();
    return mCEs;
}

TernCEData& TernCEManager::Get(int32_t ceId)
{
    EnsureLoaded();
    auto it = mCEs.find(ceId);
    return it == mCEs.end() ? mDefault : *it->second;
}

const std::vector<TernEiStageData>& TernCEManager::GetEiStages(int32_t ceId) { return Get(ceId).GetEiStages(); }

const std::vector<TernGIStageData>& TernCEManager::GetGroupInstStages(int32_t ceId)
{
    return Get(ceId).GetGroupInstStages();
}

const std::vector<TernIPStageData>& TernCEManager::GetInstPubStages(int32_t ceId)
{
    return Get(ceId).GetInstPubStages();
}

const std::vector<TernObjFuncStageData>& TernCEManager::GetObjFuncStages(int32_t ceId)
{
    return Get(ceId).GetObjFuncStages();
}

const std::vector<TernDefAuxData>& TernCEManager::GetDefAuxDataPublicity(int32_t ceId)
{
    return Get(ceId).GetDefAuxDataPublicity();
}

const std::vector<TernVirtualPathData>& TernCEManager::GetVirtualPaths(int32_t ceId)
{
    return Get(ceId).GetVirtualPaths();
}

const std::vector<TernValidNextStageData>& TernCEManager::GetValidNextEIStages(int32_t ceId)
{
    return Get(ceId).GetValidNextEIStages();
}

const std::vector<TernValidNextStageData>& TernCEManager::GetValidNextPageStages(int32_t ceId)
{
    return Get(ceId).GetValidNextPageStages();
}

const std::map<int32_t, std::unique_ptr<TernPageStageData>>& TernCEManager::GetPageStages(int32_t ceId)
{
    return Get(ceId).GetPageStages();
}

int32_t TernCEManager::GetFinalPageStage(int32_t ceId) { return Get(ceId).GetFinalPageStage(); }

std::wstring TernCEManager::GetEiStageName(int32_t ceId, int32_t stageId) { return Get(ceId).GetEiStageName(stageId); }

std::wstring TernCEManager::GetInstPubStageName(int32_t ceId, int32_t stageId)
{
    return Get(ceId).GetInstPubStageName(stageId);
}

std::wstring TernCEManager::GetPageStageName(int32_t ceId, int32_t stageId)
{
    const TernPageStageData* stage = Get(ceId).GetPageStage(stageId);
    return stage ? stage->GetName() : std::wstring();
}

int32_t TernCEManager::GetPageStageColour(int32_t ceId, int32_t stageId)
{
    const TernPageStageData* stage = Get(ceId).GetPageStage(stageId);
    return stage ? stage->GetColour() : 0;
}

int32_t TernCEManager::ClampPageStage(int32_t ceId, int32_t stageId)
{
    TernCEData& ce = Get(ceId);
    const int32_t final = ce.GetFinalPageStage();
    if (final == 0)
        return stageId;
    const TernPageStageData* given = ce.GetPageStage(stageId);
    const TernPageStageData* last = ce.GetPageStage(final);
    if (!given || !last)
        return stageId;
    return given->GetOrder() >= last->GetOrder() ? final : stageId;
}

int32_t TernCEManager::GetVirtualPathValue(int32_t ceId, int32_t pathId)
{
    for (const auto& path : Get(ceId).GetVirtualPaths())
        if (path.GetId() == pathId)
            return path.GetField5();
    return 0;
}

bool TernCEManager::IsCEFlag3Set(int32_t ceId) { return Get(ceId).GetFlag3() == 1; }

int32_t TernCEManager::GetCEField15(int32_t ceId) { return Get(ceId).GetCEField15(); }

void TernCEManager::ResetForTesting()
{
    TernCEManager& instance = Instance();
    instance.~TernCEManager();
    new (&instance) TernCEManager();
}
