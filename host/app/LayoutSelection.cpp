/*
 * Keeps the front document's selected page items in a transient interface on that document, and
 * keeps selection objects in the session database that carry the suites. Get registers the classes
 * and implementations behind all this before it hands out the selection. Select and Deselect store
 * the new list first and then report it through the manager's subject, while readers check the
 * stored list against the database on each call. The two targets hold no state of their own: one
 * reads TextSelection, the other goes back through LayoutSelection::Get.
 */
#include "app/LayoutSelection.h"

#include "model/TextSelection.h"

#include <algorithm>
#include <memory>

namespace host {

namespace {

constexpr InterfaceID IID_ISELECTEDITEMSDATA{0x7B66};
constexpr ImplementationID kSelectedItemsDataImpl{0x7B67};
constexpr ImplementationID kTextTargetImpl{0x7BC2};
constexpr ImplementationID kLayoutTargetImpl{0x7BC3};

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

class ConcreteSelection : public HostObject {
public:
    explicit ConcreteSelection(ClassID cls) : HostObject(cls) {}
};

class SelectionTextTarget : public CPMUnknown<ITextTarget> {
public:
    using CPMUnknown::CPMUnknown;
    // The text selection is not kept per document, so comparing databases is what makes the target
    // invalid once another document comes to the front.
    bool IsValid() const override
    {
        const TextSelection& text = TextSelection::Get();
        Session* s = Session::Get();
        return s && text.HasTextTarget() && text.GetStory().db == s->GetFrontDocument().db;
    }
    // This getter and those below check validity again on each call, so a target held across a
    // change of front document answers with empty values.
    UIDRef GetStory() const override { return IsValid() ? TextSelection::Get().GetStory() : UIDRef(); }
    int32_t Start() const override { return IsValid() ? TextSelection::Get().Start() : 0; }
    int32_t End() const override { return IsValid() ? TextSelection::Get().End() : 0; }
    std::vector<UID> Frames() const override { return IsValid() ? TextSelection::Get().Frames() : std::vector<UID>(); }
};

class LayoutTarget : public CPMUnknown<ILayoutTarget> {
public:
    using CPMUnknown::CPMUnknown;
    UIDList GetItems() const override
    {
        LayoutSelection* selection = LayoutSelection::Get();
        return selection ? selection->SelectedItems() : UIDList();
    }
};

template <class Impl, class I>
ImplementationEntry BuiltinEntry(ImplementationID id)
{
    return {id, [](HostObject* b) -> IPMUnknown* { return static_cast<I*>(new Impl(b)); },
            [](IPMUnknown* p) { delete static_cast<Impl*>(static_cast<I*>(p)); }, nullptr, nullptr, PluginID()};
}

void RegisterSelectionClasses()
{
    ObjectModel& om = GetObjectModel();
    // Get comes through here on each call. The manager's class is registered first and marks the
    // whole set as done, so new registrations belong below this test.
    if (om.IsClassRegistered(kLayoutSelectionBoss)) return;
    om.RegisterBuiltinClass(kLayoutSelectionBoss, ClassID(), [](ClassID c) -> HostObject* { return new SelectionManager(c); });
    for (ClassID cls : {kLayoutTargetSelectionBoss, kTextSelectionBoss})
        om.RegisterBuiltinClass(cls, ClassID(), [](ClassID c) -> HostObject* { return new ConcreteSelection(c); });
    om.RegisterImplementation(BuiltinEntry<SelectionTextTarget, ITextTarget>(kTextTargetImpl));
    om.RegisterImplementation(BuiltinEntry<LayoutTarget, ILayoutTarget>(kLayoutTargetImpl));
    om.RegisterAddIn({kTextSelectionBoss, {{IID_ITEXTTARGET, kTextTargetImpl}}});
    om.RegisterAddIn({kLayoutTargetSelectionBoss, {{IID_ILAYOUTTARGET, kLayoutTargetImpl}}});
    om.RegisterImplementation(
        {kSelectedItemsDataImpl,
         [](HostObject* b) -> IPMUnknown* { return static_cast<ISelectedItemsData*>(new SelectedItemsData(b)); },
         [](IPMUnknown* p) { delete static_cast<SelectedItemsData*>(static_cast<ISelectedItemsData*>(p)); }, nullptr,
         nullptr, PluginID()});
    // Being an add-in on the document's class gives each document a list of its own.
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
    // A change of session deletes the old object, so a pointer from an earlier Get must not be
    // kept across sessions.
    if (!current || current->mSession != s) current.reset(new LayoutSelection(s));
    return current.get();
}

namespace {

// Scans the session database and creates an object only when none of the class is found, which
// keeps it to one per class. The class must be registered by then, as Get sees to.
HostObject* SessionObjectOf(Session* session, ClassID cls)
{
    Database* db = session->GetSessionDatabase();
    for (UID uid : db->AllUIDs())
        if (HostObject* o = db->Instantiate(uid); o && o->GetClass() == cls) return o;
    return db->NewObject(cls);
}

} // namespace

HostObject* LayoutSelection::GetManager() const { return SessionObjectOf(mSession, kLayoutSelectionBoss); }

HostObject* LayoutSelection::GetConcreteSelection(ClassID cls) const
{
    // Without this test, any class ID passed in would leave a new object in the session database.
    if (cls != kLayoutTargetSelectionBoss && cls != kTextSelectionBoss) return nullptr;
    return SessionObjectOf(mSession, cls);
}

std::vector<HostObject*> LayoutSelection::CurrentConcreteSelections() const
{
    std::vector<HostObject*> out;
    if (HasItems()) out.push_back(GetConcreteSelection(kLayoutTargetSelectionBoss));
    HostObject* text = GetConcreteSelection(kTextSelectionBoss);
    // The text object is created even when no text is selected; only a valid target gets it into
    // the list.
    if (InterfacePtr<ITextTarget> target(text, IID_ITEXTTARGET); target && target->IsValid()) out.push_back(text);
    return out;
}

std::vector<InterfacePtr<IPMUnknown>> LayoutSelection::QueryConcreteSuites(InterfaceID iid) const
{
    std::vector<InterfacePtr<IPMUnknown>> out;
    for (HostObject* selection : CurrentConcreteSelections())
        if (IPMUnknown* suite = selection->QueryInterface(iid)) out.emplace_back(suite);
    return out;
}

Subject* LayoutSelection::GetSubject() const { return GetManager()->GetSubject(); }

// Deleted items stay in the stored list and are left out here, so an item that comes back under
// the same UID counts as selected again. Without a front document DataOf is empty and the null
// database is not touched.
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
    // An empty list is accepted whatever its database, since a default UIDList has none to
    // compare.
    if (!data || (!items.empty() && items.GetDataBase() != front.db)) return false;
    for (UID uid : items)
        if (!front.db->Get<PageItem>(uid)) return false;
    // Repeats are dropped and the first place kept: 5, 8, 5 becomes 5, 8.
    std::vector<UID> chosen;
    for (UID uid : items)
        if (std::find(chosen.begin(), chosen.end(), uid) == chosen.end()) chosen.push_back(uid);
    // Order counts: 8, 5 after 5, 8 is a change and is reported. The comparison uses the stored
    // list, deleted items included.
    if (chosen == data->items) return true;
    data->items = std::move(chosen);
    GetSubject()->ModelChange(kLayoutSelectionChangedMsg, IID_ILAYOUTSELECTION);
    return true;
}

void LayoutSelection::Deselect()
{
    auto data = DataOf(mSession->GetFrontDocument());
    // This looks at the stored list, so one that holds only deleted items is still cleared and
    // reported.
    if (!data || data->items.empty()) return;
    data->items.clear();
    GetSubject()->ModelChange(kLayoutSelectionChangedMsg, IID_ILAYOUTSELECTION);
}

} // namespace host
