/*
 * Checks that Translate looks a message up in the catalogue of the current global locale and falls
 * back to the message itself when the entry, the language or the whole folder is missing.
 */
#include "OvTranslate.h"

#include <gtest/gtest.h>

namespace {
const wchar_t* const kMessage = L"Error initializing client comunications.";
}

TEST(Translate, UsesTheCatalogueOfTheLocale)
{
    // The locale is shared by the whole process, so it is saved here and put back at the end for
    // other tests.
    const std::locale before = gTranslationLocale;
    EXPECT_EQ(Translate(kMessage), kMessage); // no catalogue installed yet

    SetTranslationLocale("es", "TernClient", TERN_BINARY_DIR "/locale");
    EXPECT_EQ(Translate(kMessage), L"Error en la inicializaci\u00F3n de las comunicaciones del cliente.");
    EXPECT_EQ(Translate(L"A text with no entry"), L"A text with no entry");

    SetTranslationLocale("en", "TernClient", TERN_BINARY_DIR "/locale");
    EXPECT_EQ(Translate(kMessage), kMessage);

    // A language without a catalogue, and a folder without catalogues: the English id.
    SetTranslationLocale("fr", "TernClient", TERN_BINARY_DIR "/locale");
    EXPECT_EQ(Translate(kMessage), kMessage);
    SetTranslationLocale("es", "TernClient", TERN_BINARY_DIR "/no-such-folder");
    EXPECT_EQ(Translate(kMessage), kMessage);
    gTranslationLocale = before;
}
