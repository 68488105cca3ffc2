/*
 * Keeps the selected links in a data interface on the front document's own object, so that
 * switching documents switches selections. The interface is registered on first use, and reading
 * and replacing the selection both go through that lookup. Links are checked against the database
 * when they are stored and again when they are read, since they may be deleted in between.
 */
#include "ui/LinksPanelSelection.h"

#include "app/Session.h"
#include "output/Place.h"

namespace host {

namespace {

constexpr InterfaceID IID_ILINKSPANELSELECTIONDATA{0x7B68};
constexpr ImplementationID kLinksPanelSelectionDataImpl{0x7B69};

// A document's selected links: transient, gone with the document.
class ILinksPanelSelectionData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ILINKSPANELSELECTIONDATA;
    std::vector<UID> links;
};

class LinksPanelSelectionData : public CPMUnknown<ILinksPanelSelectionData> {
public:
    using CPMUnknown::CPMUnknown;
};

// Sets `front` even when it returns null, so callers can use its database either way.
InterfacePtr<ILinksPanelSelectionData> FrontData(UIDRef* front)
{
    Session* s = Session::Get();
    *front = s ? s->GetFrontDocument() : UIDRef();
    if (front->IsNull()) return {};
    ObjectModel& om = GetObjectModel();
    // Registers once per object model; later calls find the implementation and skip this.
    if (!om.FindImplementation(kLinksPanelSelectionDataImpl)) {
        static_cast<void>(om.RegisterImplementation(
            {kLinksPanelSelectionDataImpl,
             [](HostObject* b) -> IPMUnknown* { return static_cast<ILinksPanelSelectionData*>(new LinksPanelSelectionData(b)); },
             [](IPMUnknown* p) { delete static_cast<LinksPanelSelectionData*>(static_cast<ILinksPanelSelectionData*>(p)); },
             nullptr, nullptr, PluginID()}));
        static_cast<void>(om.RegisterAddIn({kDocBoss, {{IID_ILINKSPANELSELECTIONDATA, kLinksPanelSelectionDataImpl}}}));
    }
    return InterfacePtr<ILinksPanelSelectionData>(*front, IID_ILINKSPANELSELECTIONDATA);
}

} // namespace

UIDList LinksPanelSelection::SelectedLinks()
{
    UIDRef front;
    auto data = FrontData(&front);
    UIDList out(front.db);
    // Deleted links are only left out of the result; the stored list keeps their UIDs.
    if (data)
        for (UID uid : data->links)
            if (Links::GetLink(front.db, uid)) out.push_back(uid);
    return out;
}

bool LinksPanelSelection::Select(const UIDList& links)
{
    UIDRef front;
    auto data = FrontData(&front);
    // An empty list skips the database check, so one without a database can still deselect.
    if (!data || (!links.empty() && links.GetDataBase() != front.db)) return false;
    // All entries are checked before the list is stored, so one bad entry changes nothing.
    for (UID uid : links)
        if (!Links::GetLink(front.db, uid)) return false;
    data->links = links.UIDs();
    return true;
}

UIDRef LinksPanelSelection::FrameOfLink(const UIDRef& link)
{
    DataLink* l = link.db ? Links::GetLink(link.db, link.uid) : nullptr;
    auto* object = l ? link.db->Get<PageItem>(l->GetObject()) : nullptr;
    UID parent = object ? object->Parent() : kInvalidUID;
    // The parent must itself be a page item; any other parent gives the null reference.
    return parent && link.db->Get<PageItem>(parent) ? UIDRef(link.db, parent) : UIDRef();
}

} // namespace host
