/*
 * Turns a frame's placed image into a record for the import decision. The link URI gives the file
 * and the owner page gives the page name, while the document's DAM mode and the EI status decide
 * whether the import is mandatory and which choice is preset. The checks that can refuse the frame
 * all run before the first member is written.
 */
#include "TernBinariesToDAM.h"

#include "TernCEManager.h"
#include "TernLoginData.h"
#include "document/KdPage.h"
#include "document/TernPlacedFileUri.h"

#include "output/Place.h"
#include "OvPathConv.h"

namespace {

// The EI's image must go into the DAM: the EI is not in status 1.
bool NeedsDam(const LxDocument& document, int32_t ei) { return ei != 0 && document.GetEiStatus(ei) != 1; }

} // namespace

bool TernBinariesToDAM::Collect(LxDocument& document, LxPageItem& frame)
{
    const std::wstring uri = TernGetPlacedFileUri(frame);
    if (uri.empty()) return false;
    const std::filesystem::path file = host::LinkUtils::URIToFile(uri);
    if (file.filename().empty()) return false;
    const host::UIDRef ref = frame.GetUIDRef();
    if (!ref.db) return false;

    mExchangeFileName = OvFsPathToWide(file.filename());
    mLinkUri = uri;
    mLocalPath = OvFsPathToWide(file);
    const host::UID page = frame.GetOwnerPageUid();
    mPageNumber = page != 0 ? KdPage(host::UIDRef(ref.db, page)).GetPageName() : std::wstring();
    mFrame = frame;

    mMandatory = false;
    if (document.GetDamMode() != 0) {
        const int32_t ei = frame.GetEiId();
        if (NeedsDam(document, ei)) {
            mMandatory = true;
        } else if (frame.IsInlineOrInInline()) {
            // An inline frame whose own EI asks for nothing is still mandatory when the EI of the
            // frame around it needs the DAM.
            KdPageItem owner;
            if (frame.GetInlineFrame(owner)) mMandatory = NeedsDam(document, LxPageItem(owner).GetEiId());
        }
    }
    // A mandatory image that already has a binary id starts as ignore, not insert; an optional one
    // follows the login preference.
    if (mMandatory) mChoice = frame.GetBinaryId() == 0 ? kInsert : kIgnore;
    else mChoice = TernLoginData::Instance().GetPrefBool78() ? kInsert : kNothing;

    const int32_t virtualPath = frame.GetVirtualPathId();
    mBinaryType = virtualPath != 0 ? TernCEManager::Instance().GetVirtualPathValue(document.GetCeId(), virtualPath) : 0;
    return true;
}
