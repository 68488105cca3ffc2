/*
 * Checks what the OvException family carries to a catch site. A table of throwers covers
 * exceptions with and without a message or an error code, and reads both back as Boost error
 * infos. Further tests catch one exception through its base types, carry it through an exception
 * pointer, and look for its location and infos in Boost's diagnostic text.
 */
#include "OvException.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include <boost/exception/diagnostic_information.hpp>

TEST(Exception, ErrorInfosCarryCodeAndUtf8Message)
{
    terntest::TempHome home;  // a failed conversion writes to the log
    struct Case {
        const char* name;
        std::function<void()> thrower;
        // Null means that no message info may be attached at all, which differs from an empty
        // message. Otherwise it points at a string that must outlive the table.
        const std::string* expectedMessage;
        std::optional<SCErrorTypes> expectedCode;
    };
    // U+00E9 takes two bytes in UTF-8, C3 A9, so the wide four-character input has to come back as
    // five bytes.
    const std::string accented = "Caf\xC3\xA9";
    const std::vector<Case> cases = {
        {"plain", [] { BOOST_THROW_EXCEPTION(OvException()); }, nullptr, std::nullopt},
        {"message", [] { BOOST_THROW_EXCEPTION(OvException(L"Caf\u00E9")); }, &accented, std::nullopt},
        {"code only", [] { BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal)); }, nullptr,
         kSCErrorInternal},
        {"code and message",
         [] { BOOST_THROW_EXCEPTION(OvSoapException(static_cast<SCErrorTypes>(34), L"Caf\u00E9")); },
         &accented, static_cast<SCErrorTypes>(34)},
        {"import image", [] { BOOST_THROW_EXCEPTION(OvImportImageException(L"Caf\u00E9")); }, &accented,
         std::nullopt},
        // A lone surrogate has no UTF-8 form: the exception carries no message.
        {"unconvertible", [] { BOOST_THROW_EXCEPTION(OvException(std::wstring(1, wchar_t(0xD800)))); },
         nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.thrower();
            FAIL() << "nothing thrown";
        } catch (const OvException& e) {
            const std::string* message = boost::get_error_info<TernExcInfo>(e);
            const SCErrorTypes* code = boost::get_error_info<TernSCErrorCode>(e);
            // ASSERT, not EXPECT: the comparison below dereferences expectedMessage, so the test
            // has to stop when just one side is null.
            ASSERT_EQ(message != nullptr, c.expectedMessage != nullptr);
            if (message) {
                EXPECT_EQ(*message, *c.expectedMessage);
            }
            ASSERT_EQ(code != nullptr, c.expectedCode.has_value());
            if (code) {
                EXPECT_EQ(*code, *c.expectedCode);
            }
            // The message travels only as an error info, not in what(). Searching for the ASCII
            // prefix keeps the check independent of how the accent is encoded.
            EXPECT_EQ(std::string(e.what()).find("Caf"), std::string::npos);
            // The throw site's location is recorded.
            EXPECT_NE(boost::get_error_info<boost::throw_file>(e), nullptr);
            EXPECT_NE(boost::get_error_info<boost::throw_line>(e), nullptr);
        }
    }
}

TEST(Exception, SoapExceptionCaughtThroughEveryBase)
{
    auto thrower = [] { BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal, L"Response data is null.")); };
    EXPECT_THROW(thrower(), OvException);
    EXPECT_THROW(thrower(), boost::exception);
    EXPECT_THROW(thrower(), std::exception);
    // The wrapper of the throw facility can travel through an exception pointer.
    std::exception_ptr pointer;
    try {
        thrower();
    } catch (...) {
        pointer = std::current_exception();
    }
    // Rethrowing must still match the derived type; a copy sliced to a base would fail here.
    EXPECT_THROW(std::rethrow_exception(pointer), OvSoapException);
}

TEST(Exception, DiagnosticInformationListsLocationAndInfos)
{
    try {
        BOOST_THROW_EXCEPTION(OvSoapException(kSCErrorInternal, L"Response data is null."));
    } catch (const boost::exception& e) {
        const std::string text = boost::diagnostic_information(e);
        EXPECT_NE(text.find("ExceptionTest.cpp"), std::string::npos) << text;
        // GoogleTest puts the body of a TEST into a method called TestBody. The throw stands
        // directly in the body, not in a lambda, so that is the function recorded.
        EXPECT_NE(text.find("TestBody"), std::string::npos) << text;
        EXPECT_NE(text.find("[TernExcInfoTag*] = Response data is null.\n"), std::string::npos) << text;
        // The code is printed as a number. The closing newline makes the match exact, so 360 would
        // not pass for 36.
        EXPECT_NE(text.find("[TernSCErrorCodeTag*] = 36\n"), std::string::npos) << text;
    }
}
