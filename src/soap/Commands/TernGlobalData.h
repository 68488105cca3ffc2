// Session-wide cache of the server's installation-wide master data. Each container
// is fetched on first use (per key for aux-data lists and binary stages) and kept;
// a failed load is reported once, by the server call, and leaves it empty. Only
// actions, EI types and schemas can be reloaded. Main thread only.
#pragma once
#include "TernMasterData.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TernGlobalData {
public:
    static TernGlobalData& Instance();
    virtual ~TernGlobalData();
    TernGlobalData(const TernGlobalData&) = delete;
    TernGlobalData& operator=(const TernGlobalData&) = delete;

    // Tests only: forgets everything loaded, as in a new process.
    static void ResetForTesting();

    const std::map<int32_t, TernUserData>& GetUsers();
    // The user's name; the empty text for an unknown id.
    const std::wstring& GetUserName(int32_t userId);
    const std::map<int32_t, TernDepartmentData>& GetDepartments();
    const std::wstring& GetObjFuncTypeName(int32_t typeId);
    const std::vector<TernActionData>& GetActions(bool reload);
    const std::map<int32_t, TernDefAuxDataListEntry>& GetDefAuxDataList(int32_t listId);
    const std::map<int32_t, TernEIClassData>& GetEITypes(bool reload);
    const std::vector<TernObjFuncClassData>& GetObjFuncClasses();
    const std::vector<TernGenTaskNameData>& GetTaskNameGenerators();
    const std::vector<TernGenDocNameData>& GetDocNameGenerators();
    const std::map<int32_t, TernSchemaData>& GetSchemas(bool reload);
    const std::map<int32_t, TernCustomPIData>& GetCustomPIData();
    const std::map<int32_t, TernBinaryFileTypeData>& GetBinaryFileTypes();
    // The type's stages; the empty list when they could not be loaded.
    const std::vector<TernBinaryStageData>& GetBinaryStages(int32_t fileTypeId);
    std::wstring GetBinaryStageName(int32_t fileTypeId, int32_t stageId, bool* found = nullptr);
    const std::map<int32_t, TernDummyLayoutData>& GetDummyLayouts();

private:
    TernGlobalData() = default;
    static TernGlobalData& GetInstance();

    void LoadUsers();
    void LoadDepartments();
    void LoadObjFuncTypes();
    void LoadActions();
    void LoadEITypes();
    void LoadObjFuncClasses();
    void LoadTaskNameGenerators();
    void LoadDocNameGenerators();
    void LoadSchemas();
    void LoadCustomPIData();
    void LoadBinaryFileTypes();
    void LoadDummyLayouts();

    const std::wstring mEmptyText;
    const std::vector<TernBinaryStageData> mEmptyBinaryStages{};
    std::map<int32_t, TernUserData> mUsers;
    bool mUsersLoaded = false;
    std::map<int32_t, TernDepartmentData> mDepartments;
    bool mDepartmentsLoaded = false;
    std::map<int32_t, TernObjFuncTypeData> mObjFuncTypes;
    bool mObjFuncTypesLoaded = false;
    std::vector<TernActionData> mActions;
    bool mActionsLoaded = false;
    std::map<int32_t, std::map<int32_t, TernDefAuxDataListEntry>> mAuxDataLists;
    std::map<int32_t, bool> mAuxDataListsLoaded;
    std::map<int32_t, TernEIClassData> mEITypes;
    bool mEITypesLoaded = false;
    std::vector<TernObjFuncClassData> mObjFuncClasses;
    bool mObjFuncClassesLoaded = false;
    std::vector<TernGenTaskNameData> mTaskNameGenerators;
    bool mTaskNameGeneratorsLoaded = false;
    std::vector<TernGenDocNameData> mDocNameGenerators;
    bool mDocNameGeneratorsLoaded = false;
    std::map<int32_t, TernSchemaData> mSchemas;
    bool mSchemasLoaded = false;
    std::map<int32_t, TernCustomPIData> mCustomPIData;
    bool mCustomPIDataLoaded = false;
    std::map<int32_t, TernBinaryFileTypeData> mBinaryFileTypes;
    bool mBinaryFileTypesLoaded = false;
    std::map<int32_t, std::vector<TernBinaryStageData>> mBinaryStages;
    std::map<int32_t, bool> mBinaryStagesLoaded;
    std::map<int32_t, TernDummyLayoutData> mDummyLayouts;
    bool mDummyLayoutsLoaded = false;
};
