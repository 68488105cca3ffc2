// The demo store's workflow stages: the privileges granted only at some stages (answered
// with 44), the valid next stages of the configuration (275 pages, 276 EIs), and the stage
// changes a check-in carries: the page synchronisation (53) names them, the check-in (50)
// that follows applies them, so that 121 answers the new stages.
#include "DemoStore.h"
#include "DemoValues.h"

#include <boost/property_tree/ptree.hpp>

namespace ternpeers {

namespace {

constexpr int kValidNextPageStages = 275, kValidNextEiStages = 276;
// 53: slot 2 the pages (field 1 id, field 13 the stage chosen), slot 6 the EI stages (id, stage).
constexpr size_t kSyncPages = 2, kSyncEiStages = 6, kSyncPageId = 1, kSyncPageStage = 13;

} // namespace

void DemoStore::LoadStages(const boost::property_tree::ptree &tree)
{
    mStagePrivileges.clear();
    mPendingStages.clear();
    const boost::property_tree::ptree none;
    const boost::property_tree::ptree &stages = tree.get_child("stages", none);
    for (const auto &[privilege, at] : stages.get_child("privileges", none))
        for (const auto &stage : at)
            mStagePrivileges[std::stoi(privilege)].push_back(stage.second.get_value<int>());
    // The moves as SDValidNextStage records: 0 the configuration, 1 from, 2 to.
    for (const auto &[command, key] : {std::pair{kValidNextPageStages, "pages"}, std::pair{kValidNextEiStages, "eis"}}) {
        Items &rows = mLists[command];
        rows.clear();
        for (const auto &move : stages.get_child(std::string("next.") + key, none)) {
            std::vector<std::string> row{"i:" + std::to_string(mCeId)};
            for (const auto &stage : move.second)
                row.push_back("i:" + stage.second.get_value<std::string>());
            rows.push_back(row);
        }
    }
}

void DemoStore::AppendStagePrivileges(ovs__array *privileges) const
{
    for (const auto &[id, stages] : mStagePrivileges) {
        privileges->Resize(privileges->__size + 1);
        ovs__array *p = privileges->GetOrCreateArrayAt(static_cast<size_t>(privileges->__size - 1));
        p->Resize(10);
        p->SetIntAt(0, id);
        p->SetIntAt(3, 1);
        p->SetIntAt(6, 1); // granted at the listed stages only
        ovs__array *at = p->GetOrCreateArrayAt(7);
        for (int stage : stages) {
            at->Resize(at->__size + 1);
            ovs__array *s = at->GetOrCreateArrayAt(static_cast<size_t>(at->__size - 1));
            s->Resize(5);
            s->SetIntAt(0, stage);
            s->SetIntAt(1, 1);
        }
    }
}

void DemoStore::KeepSyncStages(const ovs__array *params, int documentId)
{
    PendingStages &pending = mPendingStages[documentId];
    pending = {};
    for (const ovs__array *page : demovalues::ListRecords(params, kSyncPages))
        if (const int stage = page->GetIntAt(kSyncPageStage); stage != 0)
            pending.pages[page->GetIntAt(kSyncPageId)] = stage;
    for (const ovs__array *ei : demovalues::ListRecords(params, kSyncEiStages))
        pending.eis[ei->GetIntAt(0)] = ei->GetIntAt(1);
}

void DemoStore::ApplySyncStages(Document &doc)
{
    auto it = mPendingStages.find(doc.id);
    if (it == mPendingStages.end())
        return;
    for (Page &page : doc.pages)
        if (auto stage = it->second.pages.find(page.id); stage != it->second.pages.end())
            page.stage = stage->second;
    for (const auto &[eiId, stage] : it->second.eis)
        if (Ei *ei = FindEi(eiId); ei && DocumentOfPage(ei->page) == &doc)
            ei->stage = stage;
    mPendingStages.erase(it);
}

} // namespace ternpeers
