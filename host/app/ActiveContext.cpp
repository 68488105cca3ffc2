#include "app/ActiveContext.h"
#include "app/Session.h"
#include "model/TextModel.h"
#include "model/TextWorkspace.h"

namespace host {

UIDRef ActiveContext::ContextDocument()
{
    Session* s = Session::Get();
    return s ? s->GetFrontDocument() : UIDRef::gNull;
}

UIDRef ActiveContext::ContextWorkspace()
{
    UIDRef doc = ContextDocument();
    TextWorkspace* ws = doc.db ? TextModel::GetWorkspace(doc.db) : nullptr;
    return ws ? UIDRef(doc.db, ws->GetUID()) : UIDRef::gNull;
}

} // namespace host
