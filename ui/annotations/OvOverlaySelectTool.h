// The select tool of an overlay layer: a selection tool whose key handler (the interface
// `handler` on the tool's object) is pushed once when it is selected and removed when it
// is deselected. Deselecting it also clears the layer's selection (ClearSelection). The
// annotation and the autotag select tools are this over their own layers.
#pragma once
#include "OvOverlayTool.h"
#include "app/Session.h"
#include "core/InterfacePtr.h"
#include "model/Layout.h"

class OvOverlaySelectTool : public OvOverlayTool {
public:
    OvOverlaySelectTool(host::HostObject* boss, host::WidgetID button, const wchar_t* nameKey,
                        host::InterfaceID handler)
        : OvOverlayTool(boss, host::kToolSelectionTool, button, nameKey), mHandler(handler)
    {
    }
    void Select() override;
    void Deselect() override;
    bool IsHandlerPushed() const { return mHandlerPushed; }

protected:
    // Clears the layer's selection of every open document and tells its palette.
    virtual void ClearSelection() = 0;

    // Calls DeselectAll of the document interface `Doc` of every open document that has it.
    template <class Doc>
    static void DeselectAllDocuments()
    {
        host::Session* session = host::Session::Get();
        if (!session)
            return;
        for (host::Database* db : session->Documents()) {
            host::Document* doc = host::GetDocument(db);
            host::InterfacePtr<Doc> layer(doc ? host::UIDRef(db, doc->GetUID()) : host::UIDRef());
            if (layer)
                layer->DeselectAll();
        }
    }

private:
    host::InterfaceID mHandler;
    bool mHandlerPushed = false;
};
