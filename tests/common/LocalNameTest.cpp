// Names a peer gives for local files: refused whole when a control character is anywhere
// in them, never cut at it.
#include "TernLocalName.h"

#include <gtest/gtest.h>

#include <string>

TEST(LocalName, ReductionRefusesAControlCharacterAnywhereInTheName)
{
    using namespace std::string_literals;
    const struct {
        std::wstring name;
        bool accepted;
        std::wstring bare; // when accepted
    } cases[] = {
        {L"book", true, L"book"},
        {L"sub/../book.indd", true, L"book.indd"},
        {L"nulbook\0/../x"s, false, {}},  // reduced, it would be the plain "x"
        {L"ctl\x01/x", false, {}},
        {L"x/tab\tname", false, {}},
        {L"del\x7F/x", false, {}},
        {L"c1\x85/x", false, {}},
        {L"caf\xE9/x", true, L"x"},      // U+00E9 is a letter
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(row++);
        std::wstring bare;
        EXPECT_EQ(ReduceToBareLocalName(c.name, bare), c.accepted);
        EXPECT_EQ(HasControlCharacter(c.name), !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(bare, c.bare);
        }
    }
}

// An error text quotes a name with its control characters as '?' and no more than its
// first 255 characters; a name too long for any bare name is refused without a copy.
TEST(LocalName, ShownNamesAreBoundedAndPrintable)
{
    using namespace std::string_literals;
    EXPECT_EQ(ShownLocalName(L"ctl\x01" L"book\x7F"), L"ctl?book?");
    EXPECT_EQ(ShownLocalName(std::wstring(255, L'x')), std::wstring(255, L'x'));
    EXPECT_EQ(ShownLocalName(L"\0"s + std::wstring(300, L'y')), L"?" + std::wstring(254, L'y') + L"...");

    std::wstring bare = L"stale";
    EXPECT_FALSE(ReduceToBareLocalName(L"dir/" + std::wstring(256, L'x'), bare));
    EXPECT_TRUE(bare.empty());
    EXPECT_TRUE(ReduceToBareLocalName(std::wstring(100000, L'd') + L"/" + std::wstring(255, L'x'), bare));
    EXPECT_EQ(bare, std::wstring(255, L'x'));
    EXPECT_FALSE(IsBareLocalName(std::wstring(256, L'x')));
}
