/*
 * Copies one hyperlink destination out of the database at construction, so the getters need no
 * further lookup; finding a hyperlink that targets it is a separate step the caller starts.
 */
#include "content/TernHyperlinkInfo.h"

#include "model/Hyperlinks.h"

TernHyperlinkInfo::TernHyperlinkInfo(host::Database* db, host::UID destination) : mDb(db), mUID(destination)
{
    const host::HyperlinkDestination* d = db ? host::Hyperlinks::GetDestination(db, destination) : nullptr;
    if (!d)
        return;
    const host::HyperlinkDestinationData& data = d->Data();
    mType = static_cast<int32_t>(data.kind);
    mOwnName = data.name;
    // A page destination matches neither branch and keeps story 0, index 0 and an empty URL.
    if (data.kind == host::DestinationKind::kTextAnchor) {
        mStory = data.story;
        mIndex = data.index;
    } else if (data.kind == host::DestinationKind::kURL) {
        mURL = data.url;
    }
}

void TernHyperlinkInfo::FindTargetingHyperlink()
{
    // Cleared first, so a repeated call that finds nothing lets GetName fall back to the own name.
    mTargeting = host::kInvalidUID;
    mTargetingName.clear();
    for (host::UID uid : host::Hyperlinks::All(mDb)) {
        const host::Hyperlink* link = host::Hyperlinks::Get(mDb, uid);
        // A destination in another document has a UID of that document's.
        if (link && !link->IsDestinationInOtherDocument() && link->Destination() == mUID) {
            mTargeting = uid;
            mTargetingName = link->GetName();
            return;
        }
    }
}
