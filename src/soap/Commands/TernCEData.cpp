/*
 * Holds one configuration and fetches its lists from the server when a getter first needs them.
 * Each getter calls its loader, which takes mLock, returns if the list's flag is set, and
 * otherwise runs a command with this configuration's id and turns the records into stage, path or
 * move objects. The getter then returns a reference to the member list, which later calls do not
 * change. Name lookups go through the same getters, so even asking for a name can cause a server
 * call.
 */
#include "TernCEData.h"

#include "SCMasterDataCommands.h"
#include "TernServerCall.h"

namespace {

// Runs a command with error display switched on, so the loaders only need to stop on false.
template <class Command>
bool Run(Command& command, TernServerCall& call)
{
    return call.Execute(command, nullptr, ShowErrors::Yes);
}

} // namespace

TernCEData::TernCEData(int32_t ceId, const std::wstring& name, int32_t field2, int32_t field3)
    : mId(ceId), mName(name), mField2(field2), mField3(field3)
{
}

TernCEData::~TernCEData() = default;

void TernCEData::SetProperties(int32_t field4, int32_t field5, int32_t field6, int32_t field7, int32_t field8,
                               int32_t field9, int32_t field10, bool field11, double field12, double field13,
                               int32_t field14, int32_t field15)
{
    // Fields 4 to 10 are stored as one array shifted by four: field4 lands at index 0 and field10
    // at index 6.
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
    // The lock is held through the server call, so a second thread asking for the same list waits
    // and then finds it filled. All lists of the object share mLock, so their loads run one after
    // another. `build` runs under it too and must not call a getter of this object, since
    // std::mutex cannot be locked twice by one thread.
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
        // A record that cannot be read is skipped, so the list may end up shorter than `count`.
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
        // The constructor takes field 6 before field 5, so these two arguments are deliberately
        // out of numeric order.
        mObjFuncStages.emplace_back(r.GetInt(0), r.GetString(1), r.GetInt(2), r.GetInt(3), r.GetBool(4), r.GetInt(6),
                                    r.GetBool(5));
    });
}

// Follows the steps of LoadList but is written out, because it fills a map by stage id and also
// takes the final stage from the same command.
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
    // Reached only after a successful call; after a failure mFinalPageStage keeps the value it had
    // before.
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
        // The record's number in field 2 is passed before the string in field 1; the other fields
        // follow in their own order.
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
    // All moves are gathered first and then stored as a single element tagged with mId.
    std::vector<TernValidNextStageData::NextStage> moves;
    const int count = command.GetRecordCount();
    for (int i = 0; i < count; ++i) {
        SDValidNextStage r;
        if (command.GetRecord(i, r))
            moves.emplace_back(r.GetStageFrom(), r.GetStageTo());
    }
    // A successful call without records still adds an element, with no moves in it. An empty list
    // therefore means that the call failed, not that the server named no moves.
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

// Returns null for an unknown stage. The map keeps ownership, and as it is filled once, the
// pointer stays good as long as this object lives.
const TernPageStageData* TernCEData::GetPageStage(int32_t stageId)
{
    LoadPageStages();
    auto it = mPageStages.find(stageId);
    return it == mPageStages.end() ? nullptr : it->second.get();
}

// Loads the page stages first, because the final stage arrives with them.
int32_t TernCEData::GetFinalPageStage()
{
    LoadPageStages();
    return mFinalPageStage;
}

namespace {

// Searches in list order, so the first of two entries with the same id gives the name. An unknown
// id gives an empty string, which looks the same as a stage without a name.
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
