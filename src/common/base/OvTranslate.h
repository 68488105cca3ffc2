#pragma once
#include <locale>
#include <string>

// The process-wide locale through which user-visible texts are translated. A copy of
// the global locale until SetTranslationLocale installs the message catalogues.
extern std::locale gTranslationLocale;

// Installs the catalogues of the given domain for the locale name (e.g. "es", "en"),
// searched under path/<language>/LC_MESSAGES/<domain>.mo. Call at plug-in start, before
// other threads translate.
void SetTranslationLocale(const std::string& localeName, const std::string& domain,
                          const std::string& path);

// The message's translation in the locale's catalogue; the message itself (the English
// text) when there is none.
std::wstring Translate(const wchar_t* message, const std::locale& locale = gTranslationLocale);
