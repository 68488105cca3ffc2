/*
 * Loads master data lists through server commands and keeps them for the life of the process. A
 * getter calls its loader, the loader runs one command through LoadRecords, and a lambda copies
 * each record into the container while the response is alive; the getter then returns a reference
 * to that container. A loaded flag beside each container, or one per key, is set after the first
 * attempt whether or not it succeeded, so a later call does not ask the server again. The
 * containers and flags have no lock of their own.
 */
#include "TernGlobalData.h"

#include "SCMasterDataCommands.h"
#include "TernServerCall.h"

#include <new>
#include <mutex>

namespace {

// Runs the command with errors shown and hands every readable result record to
// `add`, while the response still lives. False when the call failed.
template <class Record, class Command, class Add>
bool LoadRecords(Command& command, Add add)
{
    // Has to outlive the loop below, because the records are read out of the response it holds.
    TernServerCall call;
    // Leaves before the first add, so a failed call puts nothing into the caller's container.
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return false;
    const int count = command.GetRecordCount();
    for (int i = 0; i < count; ++i) {
        Record record;
        // An unreadable record is skipped and the rest still load; the result stays true, as it
        // speaks for the call and not for each record.
        if (command.GetRecord(i, record))
            add(record);
    }
    return true;
}

// A container loaded as a whole: marked loaded after the first attempt.
template <class Record, class Command, class Add>
void LoadOnce(bool& loaded, Command& command, Add add)
{
    if (loaded)
        return;
    // The result is dropped on purpose of the flag below: after a failure the container counts as
    // loaded and stays empty, and the user does not see the same error at every access.
    LoadRecords<Record>(command, add);
    loaded = true;
}

// Collects a list field of a record; duplicates collapse, unreadable entries are left out, and an
// empty list gives an empty set.
std::set<int32_t> IntSet(const SoapData& record, size_t field)
{
    std::set<int32_t> set;
    const int count = record.GetListCount(field);
    for (int i = 0; i < count; ++i) {
        int value = 0;
        if (record.GetListInt(field, i, value))
            set.insert(value);
    }
    return set;
}

} // namespace

TernGlobalData& TernGlobalData::GetInstance()
{
    static TernGlobalData instance;
    return instance;
}

TernGlobalData& TernGlobalData::Instance()
{
    static std::once_flag once;
    static TernGlobalData* instance = nullptr;
    // Keeps just the address. ResetForTesting rebuilds the object in the same storage, so this
    // pointer stays right afterwards.
    std::call_once(once, [] { instance = &GetInstance(); });
    return *instance;
}

TernGlobalData::~TernGlobalData() = default;

void TernGlobalData::LoadUsers()
{
    SCGetUsers command;
    LoadOnce<SOUser>(mUsersLoaded, command, [this](const SOUser& r) {
        // try_emplace keeps the first record of an id and ignores later ones. The id is passed
        // twice, once as the key and once for the object itself.
        mUsers.try_emplace(r.GetObjectId(), r.GetObjectId(), r.GetName(), r.GetLogin());
    });
}

void TernGlobalData::LoadDepartments()
{
    SCGetDepartments command;
    LoadOnce<SODepartment>(mDepartmentsLoaded, command, [this](const SODepartment& r) {
        // Field 5 goes before field 4. Both sets have the same type, so swapping them would
        // compile and silently exchange their contents.
        mDepartments.try_emplace(r.GetObjectId(), r.GetObjectId(), r.GetName(), IntSet(r, 5), IntSet(r, 4));
    });
}

void TernGlobalData::LoadObjFuncTypes()
{
    SCGetObjFuncTypes command;
    LoadOnce<SDObjFuncType>(mObjFuncTypesLoaded, command, [this](const SDObjFuncType& r) {
        std::vector<TernObjFuncTypeData::ObjFuncName> names;
        const int count = r.GetNameCount();
        for (int j = 0; j < count; ++j) {
            SDObjFuncName n;
            if (!r.GetObjFuncName(j, n))
                continue;
            // Fields 3 to 7 travel as one array in this order; fields 8 and 11 follow as separate
            // arguments.
            const int32_t ints[5] = {n.GetInt(3), n.GetInt(4), n.GetInt(5), n.GetInt(6), n.GetInt(7)};
            names.emplace_back(n.GetInt(0), n.GetString(1), n.GetString(2), ints, n.GetBool(8), n.GetInt(11));
        }
        mObjFuncTypes.try_emplace(r.GetTypeId(), r.GetTypeId(), r.GetName(), r.GetInt(2), r.GetInt(3), r.GetInt(5),
                                  names);
    });
}

void TernGlobalData::LoadActions()
{
    if (mActionsLoaded)
        return;
    SCGetActions command;
    // Collected aside and moved in only after a successful call. LoadOnce adds straight to its
    // container, which for a vector would append.
    std::vector<TernActionData> actions;
    if (LoadRecords<SDAction>(command, [&actions](const SDAction& r) {
            TernActionData action;
            action.id = r.GetActionId();
            action.name = r.GetName();
            action.text2 = r.GetString(2);
            action.field3 = r.GetInt(3);
            const int count = r.GetStageRelCount();
            for (int j = 0; j < count; ++j) {
                SDCEPageStageRel rel;
                // Keyed by the first integer of the relation; of two relations with the same key
                // the later one wins, unlike the try_emplace loads.
                if (r.GetStageRel(j, rel))
                    action.stageRelations[rel.GetInt(0)] = {rel.GetInt(0), rel.GetInt(1)};
            }
            actions.push_back(std::move(action));
        }))
        mActions = std::move(actions); // a reload never duplicates entries
    mActionsLoaded = true;
}

void TernGlobalData::LoadEITypes()
{
    SCGetEITypes command;
    LoadOnce<SDEIType>(mEITypesLoaded, command, [this](const SDEIType& r) {
        mEITypes.try_emplace(r.GetEiTypeId(), r.GetEiTypeId(), r.GetInt(2), r.GetName(), r.GetBool(3), r.GetBool(4));
    });
}

void TernGlobalData::LoadObjFuncClasses()
{
    SCGetObjFuncClass command;
    LoadOnce<SDObjFuncClass>(mObjFuncClassesLoaded, command, [this](const SDObjFuncClass& r) {
        // A vector keeps the records in the order of the answer, duplicates included; nothing here
        // looks them up by id.
        mObjFuncClasses.emplace_back(r.GetClassId(), r.GetName(), r.GetInt(2));
    });
}

void TernGlobalData::LoadTaskNameGenerators()
{
    SCGetGeneratorsTaskName command;
    LoadOnce<SDGeneratorTaskName>(mTaskNameGeneratorsLoaded, command, [this](const SDGeneratorTaskName& r) {
        mTaskNameGenerators.emplace_back(r.GetInt(0), r.GetString(1), r.GetString(2), r.GetBool(3));
    });
}

void TernGlobalData::LoadDocNameGenerators()
{
    SCGetGeneratorsDocName command;
    LoadOnce<SDGeneratorDocName>(mDocNameGeneratorsLoaded, command, [this](const SDGeneratorDocName& r) {
        mDocNameGenerators.emplace_back(r.GetInt(0), r.GetString(1), r.GetString(2), r.GetBool(3), r.GetInt(4));
    });
}

void TernGlobalData::LoadSchemas()
{
    SCGetSchemas command;
    // Both parameters must be set before LoadOnce, which sends the command. A reload comes through
    // here too and so asks for the same set.
    command.SetSchemaId(-1);
    command.SetSchemaUserId(0);
    LoadOnce<SDSchema>(mSchemasLoaded, command, [this](const SDSchema& r) {
        // The arguments do not follow the field numbers: field 3 comes before field 2, and field 4
        // comes last.
        mSchemas.try_emplace(r.GetSchemaId(), r.GetSchemaId(), r.GetBool(3), r.GetInt(2), r.GetName(), r.GetInt(4));
    });
}

void TernGlobalData::LoadCustomPIData()
{
    SCGetCustomPIData command;
    LoadOnce<SDCustomPIData>(mCustomPIDataLoaded, command, [this](const SDCustomPIData& r) {
        mCustomPIData.try_emplace(r.GetId(), r.GetId(), r.GetKind(), r.GetName(), r.GetString(2), r.GetString(3),
                                  r.GetString(4));
    });
}

void TernGlobalData::LoadBinaryFileTypes()
{
    SCGetBinaryFileType command;
    LoadOnce<SDBinaryFileType>(mBinaryFileTypesLoaded, command, [this](const SDBinaryFileType& r) {
        mBinaryFileTypes.try_emplace(r.GetFileTypeId(), r.GetFileTypeId(), r.GetName());
    });
}

void TernGlobalData::LoadDummyLayouts()
{
    SCGetDummyLayout command;
    LoadOnce<SDDummyLayout>(mDummyLayoutsLoaded, command, [this](const SDDummyLayout& r) {
        mDummyLayouts.try_emplace(r.GetLayoutId(), r.GetLayoutId(), r.GetName(), r.GetInt(2), r.GetInt(3), r.GetInt(4));
    });
}

const std::map<int32_t, TernUserData>& TernGlobalData::GetUsers()
{
    LoadUsers();
    return mUsers;
}

const std::wstring& TernGlobalData::GetUserName(int32_t userId)
{
    LoadUsers();
    auto it = mUsers.find(userId);
    // An unknown id yields a member and not a temporary, so the returned reference stays valid
    // after the call.
    return it == mUsers.end() ? mEmptyText : it->second.GetName();
}

const std::map<int32_t, TernDepartmentData>& TernGlobalData::GetDepartments()
{
    LoadDepartments();
    return mDepartments;
}

const std::wstring& TernGlobalData::GetObjFuncTypeName(int32_t typeId)
{
    LoadObjFuncTypes();
    auto it = mObjFuncTypes.find(typeId);
    return it == mObjFuncTypes.end() ? mEmptyText : it->second.GetName();
}

const std::vector<TernActionData>& TernGlobalData::GetActions(bool reload)
{
    // The old list goes before the new one is asked for, so a failed reload leaves it empty.
    // References to single actions from an earlier call are invalid after this.
    if (reload) {
        mActions.clear();
        mActionsLoaded = false;
    }
    LoadActions();
    return mActions;
}

const std::map<int32_t, TernDefAuxDataListEntry>& TernGlobalData::GetDefAuxDataList(int32_t listId)
{
    // Indexing creates the flag as false for a list id seen for the first time, so each list is
    // fetched separately.
    if (!mAuxDataListsLoaded[listId]) {
        SCGetDefAuxDataList command;
        command.SetListId(listId);
        std::map<int32_t, TernDefAuxDataListEntry> entries;
        LoadRecords<SDDefAuxDataList>(command, [&entries](const SDDefAuxDataList& r) {
            entries.try_emplace(r.GetEntryId(), TernDefAuxDataListEntry{r.GetEntryId(), r.GetText()});
        });
        // Stored after a failed call as well, then as an empty map. Adding one list does not move
        // the others, so references to them stay valid.
        mAuxDataLists.try_emplace(listId, std::move(entries));
        mAuxDataListsLoaded[listId] = true;
    }
    return mAuxDataLists[listId];
}

const std::map<int32_t, TernEIClassData>& TernGlobalData::GetEITypes(bool reload)
{
    if (reload) {
        mEITypes.clear();
        mEITypesLoaded = false;
    }
    LoadEITypes();
    return mEITypes;
}

const std::vector<TernObjFuncClassData>& TernGlobalData::GetObjFuncClasses()
{
    LoadObjFuncClasses();
    return mObjFuncClasses;
}

const std::vector<TernGenTaskNameData>& TernGlobalData::GetTaskNameGenerators()
{
    LoadTaskNameGenerators();
    return mTaskNameGenerators;
}

const std::vector<TernGenDocNameData>& TernGlobalData::GetDocNameGenerators()
{
    LoadDocNameGenerators();
    return mDocNameGenerators;
}

const std::map<int32_t, TernSchemaData>& TernGlobalData::GetSchemas(bool reload)
{
    if (reload) {
        mSchemas.clear();
        mSchemasLoaded = false;
    }
    LoadSchemas();
    return mSchemas;
}

const std::map<int32_t, TernCustomPIData>& TernGlobalData::GetCustomPIData()
{
    LoadCustomPIData();
    return mCustomPIData;
}

const std::map<int32_t, TernBinaryFileTypeData>& TernGlobalData::GetBinaryFileTypes()
{
    LoadBinaryFileTypes();
    return mBinaryFileTypes;
}

const std::vector<TernBinaryStageData>& TernGlobalData::GetBinaryStages(int32_t fileTypeId)
{
    if (!mBinaryStagesLoaded[fileTypeId]) {
        SCGetBinaryStage command;
        command.SetFileTypeId(fileTypeId);
        std::vector<TernBinaryStageData> stages;
        // Stored only when the call succeeds. After a failure the flag is set but the type has no
        // entry, which the lookup below answers with the shared empty list.
        if (LoadRecords<SDBinaryStage>(command, [&stages](const SDBinaryStage& r) {
                stages.emplace_back(r.GetStageId(), r.GetName(), r.GetInt(2), r.GetInt(3), r.GetBool(5), r.GetInt(4),
                                    r.GetBool(6));
            }))
            mBinaryStages.try_emplace(fileTypeId, std::move(stages));
        mBinaryStagesLoaded[fileTypeId] = true;
    }
    auto it = mBinaryStages.find(fileTypeId);
    return it == mBinaryStages.end() ? mEmptyBinaryStages : it->second;
}

std::wstring TernGlobalData::GetBinaryStageName(int32_t fileTypeId, int32_t stageId, bool* found)
{
    for (const auto& stage : GetBinaryStages(fileTypeId))
        if (stage.GetId() == stageId) {
            if (found)
                *found = true;
            return stage.GetName();
        }
    // Lets the caller tell a missing stage from one whose name is empty, since both return an
    // empty text.
    if (found)
        *found = false;
    return std::wstring();
}

const std::map<int32_t, TernDummyLayoutData>& TernGlobalData::GetDummyLayouts()
{
    LoadDummyLayouts();
    return mDummyLayouts;
}

void TernGlobalData::ResetForTesting()
{
    TernGlobalData& instance = Instance();
    // Destroys and rebuilds the singleton in place, so its address stays the same but every
    // reference obtained from a getter before this is dead.
    instance.~TernGlobalData();
    new (&instance) TernGlobalData();
}
