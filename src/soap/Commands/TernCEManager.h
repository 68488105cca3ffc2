// Cache of the server's structural configurations (CEs): their stages, stage
// colours and orders, valid stage moves, advert aux-data definitions and virtual
// paths. Each list is fetched once, on first use, and kept for the session; a list
// whose load failed stays empty (the failure is reported once, by the server call).
#pragma once
#include "TernMasterData.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TernCEData {
public:
    TernCEData(int32_t ceId, const std::wstring& name, int32_t field2, int32_t field3);
    virtual ~TernCEData();
    TernCEData(const TernCEData&) = delete;
    TernCEData& operator=(const TernCEData&) = delete;

    // Fields 4 to 15 of the configuration record, in order.
    void SetProperties(int32_t field4, int32_t field5, int32_t field6, int32_t field7, int32_t field8,
                       int32_t field9, int32_t field10, bool field11, double field12, double field13,
                       int32_t field14, int32_t field15);

    int32_t GetId() const { return mId; }
    const std::wstring& GetNameRef() const { return mName; }
    int32_t GetField2() const { return mField2; }
    int32_t GetFlag3() const { return mField3; }
    // Fields 4 to 10.
    int32_t GetField(int field) const { return field >= 4 && field <= 10 ? mFields4To10[field - 4] : 0; }
    bool GetField11() const { return mField11; }
    double GetField12() const { return mField12; }
    double GetField13() const { return mField13; }
    int32_t GetField14() const { return mField14; }
    int32_t GetCEField15() const { return mField15; }

    // Each getter loads its list first.
    const std::vector<TernEiStageData>& GetEiStages();
    const std::vector<TernGIStageData>& GetGroupInstStages();
    const std::vector<TernIPStageData>& GetInstPubStages();
    const std::vector<TernObjFuncStageData>& GetObjFuncStages();
    const std::vector<TernDefAuxData>& GetDefAuxDataPublicity();
    const std::vector<TernVirtualPathData>& GetVirtualPaths();
    const std::vector<TernValidNextStageData>& GetValidNextEIStages();
    const std::vector<TernValidNextStageData>& GetValidNextPageStages();
    const std::map<int32_t, std::unique_ptr<TernPageStageData>>& GetPageStages();
    // Null when the stage is not in the configuration.
    const TernPageStageData* GetPageStage(int32_t stageId);
    int32_t GetFinalPageStage();
    std::wstring GetEiStageName(int32_t stageId);
    std::wstring GetInstPubStageName(int32_t stageId);

    void LoadEiStages();
    void LoadGroupInstStages();
    void LoadInstPubStages();
    void LoadObjFuncStages();
    void LoadPageStages();
    void LoadDefAuxDataPublicity();
    void LoadVirtualPaths();
    void LoadValidNextEIStages();
    void LoadValidNextPageStages();

private:
    template <class Command, class Record, class Build>
    void LoadList(bool& loaded, Build build);
    template <class Command>
    void LoadValidNext(std::vector<TernValidNextStageData>& list, bool& loaded);

    int32_t mId;
    std::map<int32_t, std::unique_ptr<TernPageStageData>> mPageStages;
    bool mPageStagesLoaded = false;
    std::mutex mLock;
    int32_t mFinalPageStage = 0;
    std::vector<TernObjFuncStageData> mObjFuncStages;
    bool mObjFuncStagesLoaded = false;
    std::vector<TernIPStageData> mInstPubStages;
    bool mInstPubStagesLoaded = false;
    std::vector<TernGIStageData> mGroupInstStages;
    bool mGroupInstStagesLoaded = false;
    std::vector<TernEiStageData> mEiStages;
    bool mEiStagesLoaded = false;
    std::vector<TernDefAuxData> mDefAuxDataPublicity;
    bool mDefAuxDataPublicityLoaded = false;
    std::vector<TernVirtualPathData> mVirtualPaths;
    bool mVirtualPathsLoaded = false;
    std::vector<TernValidNextStageData> mValidNextPageStages;
    bool mValidNextPageStagesLoaded = false;
    std::vector<TernValidNextStageData> mValidNextEIStages;
    bool mValidNextEIStagesLoaded = false;
    std::wstring mName;
    int32_t mField2;
    int32_t mField3;
    int32_t mFields4To10[7] = {};
    bool mField11 = false;
    double mField12 = 0;
    double mField13 = 0;
    int32_t mField14 = 0;
    int32_t mField15 = 0;
};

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
