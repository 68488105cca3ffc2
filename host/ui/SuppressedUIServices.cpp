/*
 * Collects the plug-ins' suppression services once and puts each question to them in turn. Widget,
 * action and tool questions go straight to the services, while menu paths are first split into
 * their leading parts.
 */
#include "ui/SuppressedUIServices.h"

namespace host {

SuppressedUIServices::SuppressedUIServices()
{
    for (ClassID cls : GetObjectModel().ClassesWith(IID_ISUPPRESSEDUI)) {
        ObjRef<HostObject> obj = GetObjectModel().CreateObject(cls);
        InterfacePtr<ISuppressedUI> service(obj.get());
        // A class whose object does not give the interface is left out.
        if (service) mServices.push_back(std::move(service));
    }
}

// Stops at the first true answer, so later services may not hear the question; without services
// the answer is false.
template <class Ask>
bool SuppressedUIServices::Any(Ask ask) const
{
    for (const auto& s : mServices)
        if (ask(*s.get())) return true;
    return false;
}

namespace {
// "A:B:C" -> "A", "A:B", "A:B:C".
template <class Ask>
bool AnyPrefix(const std::wstring& path, Ask ask)
{
    // For "A:B" the first turn asks "A". Then find returns npos, substr takes the whole path and
    // "A:B" is asked. The test for npos must follow the question, or the full path would be
    // missed.
    for (size_t end = path.find(L':'); ; end = path.find(L':', end + 1)) {
        if (ask(path.substr(0, end))) return true;
        if (end == std::wstring::npos) return false;
    }
}
} // namespace

bool SuppressedUIServices::IsActionDisabled(ActionID a) const { return Any([&](ISuppressedUI& s) { return s.IsActionDisabled(a); }); }
bool SuppressedUIServices::IsActionHidden(ActionID a) const { return Any([&](ISuppressedUI& s) { return s.IsActionHidden(a); }); }

bool SuppressedUIServices::IsMenuPathDisabled(const std::wstring& path) const
{
    // An empty path would otherwise be asked once as an empty string; without services the
    // splitting is saved.
    if (path.empty() || mServices.empty()) return false;
    return AnyPrefix(path, [&](const std::wstring& p) { return Any([&](ISuppressedUI& s) { return s.IsMenuPathDisabled(p); }); });
}

bool SuppressedUIServices::IsMenuPathHidden(const std::wstring& path) const
{
    if (path.empty() || mServices.empty()) return false;
    return AnyPrefix(path, [&](const std::wstring& p) { return Any([&](ISuppressedUI& s) { return s.IsMenuPathHidden(p); }); });
}

bool SuppressedUIServices::IsWidgetDisabled(IPMUnknown* w) const { return Any([&](ISuppressedUI& s) { return s.IsWidgetDisabled(w); }); }
bool SuppressedUIServices::IsWidgetHidden(IPMUnknown* w) const { return Any([&](ISuppressedUI& s) { return s.IsWidgetHidden(w); }); }
bool SuppressedUIServices::IsDragDropDisabled(IPMUnknown* w) const { return Any([&](ISuppressedUI& s) { return s.IsDragDropDisabled(w); }); }
bool SuppressedUIServices::IsToolDisabled(ClassID c) const { return Any([&](ISuppressedUI& s) { return s.IsToolDisabled(c); }); }

} // namespace host
