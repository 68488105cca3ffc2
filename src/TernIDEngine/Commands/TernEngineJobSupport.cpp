#include "TernEngineJobSupport.h"

#include "OvException.h"
#include "OvTranslate.h"
#include "TernClientConfig.h"
#include "TernLocalName.h"
#include "app/Session.h"

#include <cwchar>
#include <exception>

namespace ternjob {

void Fail(const wchar_t* text)
{
    BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal, Translate(text)));
}

void FailWithId(const wchar_t* format, int32_t id)
{
    const std::wstring translated = Translate(format);
    wchar_t text[256];
    std::swprintf(text, 256, translated.c_str(), static_cast<int>(id));
    BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal, text));
}

bool IsEngineMode()
{
    try {
        return TernClientConfig::Instance().GetEngineMode();
    } catch (const std::exception&) {
        return false;
    }
}

host::InterfacePtr<ITernEIContentManager> EIContentManager()
{
    host::Session* session = host::Session::Get();
    return host::InterfacePtr<ITernEIContentManager>(session ? session->GetWorkspace() : nullptr);
}

bool IsPlainEditorDocumentName(const std::wstring& name) { return IsBareLocalName(name); }

} // namespace ternjob
