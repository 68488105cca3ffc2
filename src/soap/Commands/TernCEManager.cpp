/*
 * Finds configurations by id and passes each question on to the one found. The list of
 * configurations is loaded on first access, while the lists inside each are loaded later by
 * TernCEData itself. Almost every method goes through Get, which first calls EnsureLoaded and
 * falls back to mDefault, so callers need no check for an unknown id.
 */
#include "TernCEManager.h"

#include "SCMasterDataCommands.h"
#include "TernServerCall.h"

#include <new>
// The fallback gets only an id of 0, an empty name and two zeros; SetProperties is not called on
// it.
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
    // Set before the call, so a failed load leaves the map empty and is not tried again.
    mLoaded = true;
    TernServerCall call;
    SCGetCE command;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return;
    const int count = command.GetRecordCount();
    for (int i = 0; i < count; ++i) {
        SDCE r;
        if (!command.GetRecord(i, r))
            continue;
        auto ce = std::make_unique<TernCEData>(r.GetInt(0), r.GetString(1), r.GetInt(2), r.GetInt(3));
        // Field 11 arrives as a number and becomes a bool, with every value but 0 true; fields 12
        // and 13 are whole numbers widened to double.
        ce->SetProperties(r.GetInt(4), r.GetInt(5), r.GetInt(6), r.GetInt(7), r.GetInt(8), r.GetInt(9), r.GetInt(10),
                          r.GetInt(11) != 0, static_cast<double>(r.GetInt(12)), static_cast<double>(r.GetInt(13)),
                          r.GetInt(14), r.GetInt(15));
        // The map takes ownership; a later record with the same id replaces the earlier
        // configuration.
        mCEs[ce->GetId()] = std::move(ce);
    }
}

const std::map<int32_t, std::unique_ptr<TernCEData>>& TernCEManager::GetCEs()
{
    EnsureLoaded();
    return mCEs;
}

// All unknown ids share mDefault. Asking it for a list runs that list's command with id 0, once
// for all of them together.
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
    // A final stage of 0 means none is set, so nothing is clamped.
    if (final == 0)
        return stageId;
    const TernPageStageData* given = ce.GetPageStage(stageId);
    const TernPageStageData* last = ce.GetPageStage(final);
    if (!given || !last)
        return stageId;
    // Compares orders, not ids. If the final stage is id 9 with order 50, a stage of order 60
    // becomes 9, while one of order 40 keeps its id.
    return given->GetOrder() >= last->GetOrder() ? final : stageId;
}

// Returns 0 for an unknown path as well as for a path whose value is 0.
int32_t TernCEManager::GetVirtualPathValue(int32_t ceId, int32_t pathId)
{
    for (const auto& path : Get(ceId).GetVirtualPaths())
        if (path.GetId() == pathId)
            return path.GetField5();
    return 0;
}

// Only the value 1 counts as set; 2 gives false.
bool TernCEManager::IsCEFlag3Set(int32_t ceId) { return Get(ceId).GetFlag3() == 1; }

int32_t TernCEManager::GetCEField15(int32_t ceId) { return Get(ceId).GetCEField15(); }

// Destroys the single object and builds a new one at the same address, so Instance() stays valid.
// References to configurations or lists taken earlier do not, and must not be used afterwards.
void TernCEManager::ResetForTesting()
{
    TernCEManager& instance = Instance();
    instance.~TernCEManager();
    new (&instance) TernCEManager();
}
