/*
 * Tells the parcel roles of a hidden-text object which story they belong to. Both GetTextModel
 * methods go through one helper that asks the object's model on every call, so the answer follows
 * the thread.
 */
#include "HidTxtParcelList.h"

#include "IHidTxtModel.h"
#include "TernImplementationFactory.h"

namespace {
TernRegisteredImplementation<HidTxtParcelList, host::IParcelList> gHidTxtParcelList(tern::kHidTxtParcelListImpl);
TernRegisteredImplementation<HidTxtParcelListData, host::ITextParcelListData>
    gHidTxtParcelListData(tern::kHidTxtParcelListDataImpl);
TernRegisteredImplementation<HidTxtParcelListComposer, host::ITextParcelListComposer>
    gHidTxtParcelListComposer(tern::kHidTxtParcelListComposerImpl);

// The story that holds the hidden thread of `boss`, as its model reports it.
host::UIDRef HiddenTextModelOf(const host::HostObject* boss)
{
    auto model = host::QueryAs<IHidTxtModel>(const_cast<host::HostObject*>(boss));
    // While only the anchor is left, the model still names its story; a null reference means
    // neither was found.
    return model ? model->GetTextModel() : host::UIDRef();
}
} // namespace

host::UIDRef HidTxtParcelList::GetTextModel() const
{
    return HiddenTextModelOf(GetBoss());
}

host::UIDRef HidTxtParcelListData::GetTextModel() const
{
    return HiddenTextModelOf(GetBoss());
}
