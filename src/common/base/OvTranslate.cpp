/*
 * Builds the locale that carries the message catalogues and looks wide texts up in it.
 */
#include "OvTranslate.h"

#include <boost/locale/generator.hpp>
#include <boost/locale/message.hpp>

std::locale gTranslationLocale{std::locale()};

void SetTranslationLocale(const std::string& localeName, const std::string& domain,
                          const std::string& path)
{
    boost::locale::generator gen;
    // Only wide-character facets are generated, the kind Translate looks for.
    gen.characters(boost::locale::wchar_t_facet);
    gen.add_messages_path(path);
    gen.add_messages_domain(domain);
    gTranslationLocale = gen.generate(std::locale::classic(), localeName);
}

std::wstring Translate(const wchar_t* message, const std::locale& locale)
{
    if (!message)
        return {};
    // A plain std::locale has no message facet, so the text comes back as given.
    if (!std::has_facet<boost::locale::message_format<wchar_t>>(locale))
        return message;
    return boost::locale::translate(message).str(locale);
}
