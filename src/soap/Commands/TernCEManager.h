// Cache of the server's structural configurations (CEs): their stages, stage
// colours and orders, valid stage moves, advert aux-data definitions and virtual
// paths. Each list is fetched once, on first use, and kept for the session; a list
// whose load failed stays empty (the failure is reported once, by the server call).
#pragma once
#include "TernCEData.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TernCEManager {
public:
    static TernCEManager& Instance();
    virtual ~TernCEManager();
    TernCEManager(const TernCEManager&) = delete;
    TernCEManager& operator=(const TernCEManager&) = delete;

    // Tests only: forgets everything loaded, as in a new process.
    static void ResetForTesting();

    // Fetches the list of configurations the first time; never again after that.
    void EnsureLoaded();

    const std::map<int32_t, std::unique_ptr<TernCEData>>& GetCEs();
    // The configuration, or the default one (id 0, empty name) for an unknown id.
    TernCEData& Get(int32_t ceId);

    const std::vector<TernEiStageData>& GetEiStages(int32_t ceId);
    const std::vector<TernGIStageData>& GetGroupInstStages(int32_t ceId);
    const std::vector<TernIPStageData>& GetInstPubStages(int32_t ceId);
    const std::vector<TernObjFuncStageData>& GetObjFuncStages(int32_t ceId);
    const std::vector<TernDefAuxData>& GetDefAuxDataPublicity(int32_t ceId);
    const std::vector<TernVirtualPathData>& GetVirtualPaths(int32_t ceId);
    const std::vector<TernValidNextStageData>& GetValidNextEIStages(int32_t ceId);
    const std::vector<TernValidNextStageData>& GetValidNextPageStages(int32_t ceId);
    const std::map<int32_t, std::unique_ptr<TernPageStageData>>& GetPageStages(int32_t ceId);
    int32_t GetFinalPageStage(int32_t ceId);
    std::wstring GetEiStageName(int32_t ceId, int32_t stageId);
    std::wstring GetInstPubStageName(int32_t ceId, int32_t stageId);
    std::wstring GetPageStageName(int32_t ceId, int32_t stageId);
    // Packed 0xRRGGBB; 0 for an unknown stage.
    int32_t GetPageStageColour(int32_t ceId, int32_t stageId);
    // Stages at or past the configuration's final page stage (by order) become the
    // final stage; others, and unknown stages, stay as they are.
    int32_t ClampPageStage(int32_t ceId, int32_t stageId);
    int32_t GetVirtualPathValue(int32_t ceId, int32_t pathId);
    bool IsCEFlag3Set(int32_t ceId);
    int32_t GetCEField15(int32_t ceId);

private:
    TernCEManager();

    std::map<int32_t, std::unique_ptr<TernCEData>> mCEs;
    bool mLoaded = false;
    TernCEData mDefault;
};
