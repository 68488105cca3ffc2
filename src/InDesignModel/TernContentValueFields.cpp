/*
 * Splits one colon-separated value into its non-empty fields and reads them strictly from left to
 * right. Each reader builds its own ValueFieldCursor, so the readers share no state, and each asks
 * More() before it takes or skips a field. A missing field ends a reader by an early return. An
 * invalid number ends it by std::bad_cast, caught in the same reader, so outputs written before
 * that point stay as they are.
 */
#include "TernContentValueFields.h"

#include "OvLocaleNumbers.h"
#include "attributes/OvValueFields.h"

#include <cwctype>
#include <typeinfo>
#include <vector>

namespace {

// Walks the non-empty fields of one value; the number readers throw std::bad_cast on an
// invalid field, which each public reader catches.
class ValueFieldCursor {
public:
    // Dropping empty fields shifts the numbering: in "a::b" the text b is field 2, not field 3.
    explicit ValueFieldCursor(const std::wstring& value) : mFields(OvSplitDroppingEmpty(value, L':')) {}
    bool More() const { return mNext < mFields.size(); }
    // More() must be true first, since the index is not checked. The reference points into mFields
    // and ends with the cursor.
    const std::wstring& Text() { return mFields[mNext++]; }
    void Skip() { ++mNext; }
    // The field is consumed before it is parsed, so after a throw the cursor already stands behind
    // the bad field.
    int32_t Int() { return ParseIntStrict(Text(), "C"); }
    double Real() { return ParseDoubleInLocale(Text().c_str(), "C"); }

private:
    std::vector<std::wstring> mFields;
    size_t mNext = 0;
};

bool EqualsUpperCased(const std::wstring& a, const std::wstring& b)
{
    // Also keeps b[i] in range in the loop below.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towupper(a[i]) != std::towupper(b[i]))
            return false;
    return true;
}

// The numbering formats after which the story markup writes a letters code.
bool HasLettersField(int32_t formatCode)
{
    // Both ends of the range count, so ten consecutive codes and one separate code qualify.
    return (formatCode >= 107634 && formatCode <= 107643) || formatCode == 107671;
}

} // namespace

void TernContentValueFields::ParseCPI(const std::wstring& value, bool& on, std::wstring& name)
{
    on = false;
    name.clear();
    ValueFieldCursor f(value);
    if (!f.More())
        return;
    on = f.Text() == L"on";
    // Passes over fields 2 and 3. "on:x:y:Name" gives the name "Name", while "on:x:Name" ends here
    // with `on` true and the name empty.
    for (int skip = 0; skip < 2; ++skip) {
        if (!f.More())
            return;
        f.Skip();
    }
    if (f.More())
        name = f.Text();
}

void TernContentValueFields::ParsePBN(const std::wstring& value, int32_t& listKind, int32_t& listNumber)
{
    ValueFieldCursor f(value);
    if (!f.More())
        return;
    // The content of field 1 is not looked at; its presence alone sets the kind.
    f.Skip();
    listKind = 2;
    try {
        if (!f.More())
            return;
        listNumber = f.Int();
        if (!f.More())
            return;
        // Code 107640 leads to three skips, 107650 to two. An invalid code throws here, after
        // listNumber has been stored.
        int32_t skips = HasLettersField(f.Int()) ? 3 : 2; // letters code, numbering text, alignment
        for (; skips > 0; --skips) {
            if (!f.More())
                return;
            f.Skip();
        }
        if (!f.More())
            return;
        // "-1" takes one field, a style takes two. Text() has already consumed the first, so only
        // the name is left to skip.
        if (f.Text() != L"-1") { // a character style: its id, then its name
            if (!f.More())
                return;
            f.Skip();
        }
        for (int skip = 0; skip < 3; ++skip) {
            if (!f.More())
                return;
            f.Skip();
        }
        // "x:5:107671:a:t:l:-1:p:q:r:b" arrives here at "b" and gives kind 1 with number 5.
        // Without the marker the kind stays 2.
        if (f.More() && EqualsUpperCased(f.Text(), L"B"))
            listKind = 1;
    } catch (const std::bad_cast&) {
    }
}

bool TernContentValueFields::ParseTableValue(const std::wstring& value, int32_t& bodyRows, int32_t& columns,
                                             int32_t& headerRows, int32_t& footerRows)
{
    bodyRows = columns = headerRows = footerRows = 0;
    ValueFieldCursor f(value);
    try {
        for (int skip = 0; skip < 2; ++skip) {
            if (!f.More())
                return false;
            f.Skip();
        }
        // The order of the pointers is the order of the fields. Each output is assigned only after
        // Int() has returned, so "x:y:4:3:1:z" gives 4, 3, 1 and 0 with the result false.
        for (int32_t* out : {&bodyRows, &columns, &headerRows, &footerRows}) {
            if (!f.More())
                return false;
            *out = f.Int();
        }
        return true;
    } catch (const std::bad_cast&) {
        return false;
    }
}

bool TernContentValueFields::ParseCellArea(const std::wstring& value, host::GridArea& area)
{
    int32_t numbers[4] = {0, 0, 0, 0}; // row, column, row span, column span
    bool complete = false;
    ValueFieldCursor f(value);
    try {
        if (f.More()) {
            f.Skip();
            // Counts the numbers really stored, so only four valid ones make the area complete;
            // further fields are ignored.
            int n = 0;
            for (; n < 4 && f.More(); ++n)
                numbers[n] = f.Int();
            complete = n == 4;
        }
    } catch (const std::bad_cast&) {
    }
    // Reached after a caught exception too: "x:2:1:1" gives top left {2, 1}, span {1, 0} and the
    // result false.
    area.topLeft = {numbers[0], numbers[1]};
    area.span = {numbers[2], numbers[3]};
    return complete;
}

bool TernContentValueFields::ParseCellInsets(const std::wstring& value, double& first, double& second,
                                             double& third, double& fourth)
{
    first = second = third = fourth = 0;
    ValueFieldCursor f(value);
    try {
        // No leading field is skipped here, unlike in the table readers above: the first inset is
        // field 1.
        for (double* out : {&first, &second, &third, &fourth}) {
            if (!f.More())
                return false;
            *out = f.Real();
        }
        return true;
    } catch (const std::bad_cast&) {
        return false;
    }
}

bool TernContentValueFields::ParseColumnDimensions(const std::wstring& value, int32_t& column, double& first,
                                                   double& second, double& third)
{
    column = 0;
    first = second = third = 0;
    ValueFieldCursor f(value);
    try {
        if (!f.More())
            return false;
        column = f.Int();
        for (double* out : {&first, &second, &third}) {
            if (!f.More())
                return false;
            *out = f.Real();
        }
        return true;
    } catch (const std::bad_cast&) {
        return false;
    }
}

bool TernContentValueFields::ParseRowDimensions(const std::wstring& value, int32_t& row, int32_t& integer,
                                                double& first, double& second, double& third)
{
    row = integer = 0;
    first = second = third = 0;
    ValueFieldCursor f(value);
    try {
        // The integers must be read before the reals, because the cursor cannot go back.
        for (int32_t* out : {&row, &integer}) {
            if (!f.More())
                return false;
            *out = f.Int();
        }
        for (double* out : {&first, &second, &third}) {
            if (!f.More())
                return false;
            *out = f.Real();
        }
        return true;
    } catch (const std::bad_cast&) {
        return false;
    }
}

int32_t TernContentValueFields::ParseInsPointId(const std::wstring& value)
{
    ValueFieldCursor f(value);
    try {
        // The order of the tests matters: the first Int() consumes field 1, so the second More()
        // asks about field 2. "1:77" gives 77, "2:77" gives 0.
        if (!f.More() || f.Int() != 1 || !f.More())
            return 0;
        return f.Int();
    } catch (const std::bad_cast&) {
        return 0;
    }
}
