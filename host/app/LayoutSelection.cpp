#include "app/LayoutSelection.h"

#include <algorithm>
#include <memory>

namespace host {

namespace {

constexpr InterfaceID IID_ISELECTEDITEMSDATA{0x7B66};
constexpr ImplementationID kSelectedItemsDataImpl{0x7B67};

// A document's selected items: transient, gone with the document.
class ISelectedItemsData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISELECTEDITEMSDATA;
    std::vector<UID> items;
};

class SelectedItemsData : public CPMUnknown<ISelectedItemsData> {
public:
    using CPMUnknown::CPMUnknown;
};

class SelectionManager : public HostObject {
public:
    explicit SelectionManager(ClassID cls) : HostObject(cls), mSubject(this) {}
    Subject* GetSubject() override { return &mSubject; }

private:
    Subject mSubject;
};

void RegisterSelectionClasses()
{
    ObjectModel& om = GetObjectModel();
    if (om.IsClassRegistered(kLayoutSelectionBoss)) return;
    om.RegisterBuiltinClass(kLayoutSelectionBoss, ClassID(), [](ClassID c) -> HostObject* { return new SelectionManager(c); });
    om.RegisterImplementation(
        {kSelectedItemsDataImpl,
         [](HostObject* b) -> IPMUnknown* { return static_cast<ISelectedItemsData*>(new SelectedItemsData(b)); },
         [](IPMUnknown* p) { delete static_cast<SelectedItemsData*>(static_cast<ISelectedItemsData*>(p)); }, nullptr,
         nullptr, PluginID()});
    om.RegisterAddIn({kDocBoss, {{IID_ISELECTEDITEMSDATA, kSelectedItemsDataImpl}}});
}

InterfacePtr<ISelectedItemsData> DataOf(const UIDRef& doc)
{
    return doc.IsNull() ? InterfacePtr<ISelectedItemsData>() : InterfacePtr<ISelectedItemsData>(doc, IID_ISELECTEDITEMSDATA);
}

} // namespace

LayoutSelection* LayoutSelection::Get()
{
    static std::unique_ptr<LayoutSelection> current;
    Session* s = Session::Get();
    if (!s) return nullptr;
    RegisterSelectionClasses();
    if (!current || current->mSession != s) current.reset(new LayoutSelection(s));
    return current.get();
}

HostObject* LayoutSelection::GetManager() const
{
    Database* db = mSession->GetSessionDatabase();
    for (UID uid : db->AllUIDs())
        if (HostObject* o = db->Instantiate(uid); o && o->GetClass() == kLayoutSelectionBoss) return o;
    return db->NewObject(kLayoutSelectionBoss);
}

Subject* LayoutSelection::GetSubject() const { return GetManager()->GetSubject(); }

UIDList LayoutSelection::SelectedItems() const
{
    UIDRef front = mSession->GetFrontDocument();
    UIDList out(front.db);
    if (auto data = DataOf(front))
        for (UID uid : data->items)
            if (front.db->Get<PageItem>(uid)) out.push_back(uid);
    return out;
}

bool LayoutSelection::Select(const UIDList& items)
{
    UIDRef front = mSession->GetFrontDocument();
    auto data = DataOf(front);
    if (!data || (!items.empty() && items.GetDataBase() != front.db)) return false;
    for (UID uid : items)
        if (!front.db->Get<PageItem>(uid)) return false;
    std::vector<UID> chosen;
    for (UID uid : items)
        if (std::find(chosen.begin(), chosen.end(), uid) == chosen.end()) chosen.push_back(uid);
    if (chosen == data->items) return true;
    data->items = std::move(chosen);
    GetSubject()->ModelChange(kLayoutSelectionChangedMsg, IID_ILAYOUTSELECTION);
    return true;
}

void LayoutSelection::Deselect()
{
    auto data = DataOf(mSession->GetFrontDocument());
    if (!data || data->items.empty()) return;
    data->items.clear();
    GetSubject()->ModelChange(kLayoutSelectionChangedMsg, IID_ILAYOUTSELECTION);
}

} // namespace host
