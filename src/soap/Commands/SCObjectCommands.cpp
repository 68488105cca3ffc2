/*
 * Converts between the server's loosely typed slots and C++ values, for object lists, properties,
 * queries, exports and user preferences. Reads mostly answer a missing list or value with null,
 * false or a default instead of throwing. Text parameters are built here in the form the request
 * carries, such as bracketed ID lists. A web address from an export can also be handed to the
 * desktop's opener.
 */
#include "SCObjectCommands.h"
#include "SCQueryCommands.h"

#include <charconv>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace {

SOBase* ObjectOfList(ovs__array* data, int index)
{
    ovs__array* list = data ? data->GetArrayAt(0) : nullptr;
    if (!list || index < 0)
        return nullptr;
    return SOBase::CreateServerObject(list->GetArrayAt(static_cast<size_t>(index)));
}

// Cuts each character to a single char, so only ASCII survives unchanged; ParseNumber and OpenUrl
// check the text before they call it.
std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += static_cast<char>(c);
    return out;
}

template <typename T> T ParseNumber(const std::wstring& text)
{
    for (wchar_t c : text)
        if (c > 0x7f)
            return T();
    const std::string narrow = Narrow(text);
    T value{};
    const char* first = narrow.data();
    // from_chars accepts neither leading blanks nor a plus sign, so " +12" needs this skip to give
    // 12.
    while (first < narrow.data() + narrow.size() && (*first == ' ' || *first == '+'))
        ++first;
    auto result = std::from_chars(first, narrow.data() + narrow.size(), value);
    // Where parsing stopped is not checked: "12abc" gives 12, and "3.7" read as int gives 3. Text
    // without a leading number, or a number out of range, gives 0.
    return result.ec == std::errc() ? value : T();
}

} // namespace

SOBase* SCGetEIs::GetObject(int index) const { return ObjectOfList(GetData(), index); }
SOBase* SCGetTemplates::GetObject(int index) const { return ObjectOfList(GetData(), index); }
SOBase* SCExecuteQuery::GetObject(int index) const
{
    ovs__array* list = GetData() ? GetData()->GetArrayAt(2) : nullptr;
    if (!list || index < 0)
        return nullptr;
    return SOBase::CreateServerObject(list->GetArrayAt(static_cast<size_t>(index)));
}

// The property type decides which kind of value goes into slot 3; unlisted types are sent as text.
void SCSetProperty::SetValue(int propertyType, const std::wstring& value)
{
    switch (propertyType) {
    case 3:
        SetDoubleParam(3, ParseNumber<double>(value));
        break;
    case 4:
        SetDateParam(3, Narrow(value));
        break;
    case 5:
        // The match is exact, so "True" or "yes" is stored as 0.
        SetIntParam(3, value == L"1" || value == L"true" ? 1 : 0);
        break;
    case 2:
    case 7:
    case 8:
        SetIntParam(3, ParseNumber<int>(value));
        break;
    default:
        SetStringParam(3, value);
        break;
    }
}

// The first parameter with this name wins; out stays untouched when none matches.
bool SCExportGroup::FindExportParam(const std::wstring& name, SDExportParam& out) const
{
    const int count = GetExportParamCount();
    for (int i = 0; i < count; ++i) {
        SDExportParam param(static_cast<ovs__array*>(nullptr));
        if (GetResultRecord(0, i, param) && param.GetName() == name) {
            out = param;
            return true;
        }
    }
    return false;
}

bool SCExportGroup::IsWebUrl(const std::wstring& url)
{
    size_t rest = 0;
    if (url.compare(0, 7, L"http://") == 0)
        rest = 7;
    else if (url.compare(0, 8, L"https://") == 0)
        rest = 8;
    else
        return false;
    if (url.size() <= rest || url[rest] == L'/')
        return false;
    // Only 0x21 to 0x7e pass, which bars blanks and lets Narrow convert the address without loss.
    for (wchar_t c : url)
        if (c < 0x21 || c == 0x7f || c > 0x7e)
            return false;
    return true;
}

// Starts the opener directly, with the address as one argument and no shell to interpret it. The
// call blocks until the opener exits, and true means only that it was started, as its exit status
// is not examined.
bool SCExportGroup::OpenUrl(const std::wstring& url)
{
    if (!IsWebUrl(url))
        return false;
    std::string target = Narrow(url);
    char program[] = "xdg-open";
    char* argv[] = {program, target.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    // The opener hands the URL on and exits; reap it so it leaves no zombie.
    int status = 0;
    waitpid(pid, &status, 0);
    return true;
}

// ---------------------------------------------------------------- queries

std::wstring SCExecuteQuery::NumberText(int value) { return std::to_wstring(value); }

// IDs 4 and 7 give "(4,7)"; an empty list gives "()".
std::wstring SCExecuteQuery::IdListText(const std::vector<int>& ids)
{
    std::wstring text = L"(";
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i)
            text += L",";
        text += std::to_wstring(ids[i]);
    }
    return text + L")";
}

// A single ID is sent bare, as "4", and several as "(4,7)". With no IDs, slots 3 and 4 keep what
// they had.
void SCExecuteQuery::SetSelectedObjects(const std::vector<int>& ids, int firstTypeCode)
{
    if (ids.empty())
        return;
    SetStringParam(3, ids.size() == 1 ? NumberText(ids[0]) : IdListText(ids));
    SetIntParam(4, firstTypeCode);
}

// Brackets even a single ID, unlike SetSelectedObjects. Both write slot 4, so the later call
// decides its value.
void SCExecuteQuery::SetDocumentPages(const std::vector<int>& ids)
{
    SetStringParam(5, IdListText(ids));
    SetIntParam(4, 5);
}

void SDQueryParameter::SetNumber(double value)
{
    char text[64];
    // to_chars writes the shortest text that reads back as the same double, with a point in every
    // locale, and fits easily in 64 characters.
    auto result = std::to_chars(text, text + sizeof text, value);
    SetString(1, std::wstring(text, result.ptr));
}

void SDFilter::SetConditions(std::vector<SDDefFilter>& conditions, int unusedOperatorId)
{
    // Creates the list first, so it exists even when every condition is skipped below.
    GetOrCreateList(6);
    for (SDDefFilter& condition : conditions)
        if (condition.GetOperatorId() != unusedOperatorId)
            AddRecordToField(6, condition);
}

// An entry matches only if all four key fields agree; the first match wins, and null means there
// is none.
xsd__anyType* SCGetUserPref::FindValue(const SDUserPref& pref) const
{
    ovs__array* list = GetData() ? GetData()->GetArrayAt(0) : nullptr;
    const int count = list ? list->__size : 0;
    for (int i = 0; i < count; ++i) {
        ovs__array* item = list->GetArrayAt(static_cast<size_t>(i));
        if (!item)
            continue;
        SOAuxData aux(item);
        if (aux.GetIntField0() == pref.GetInt(0) && aux.GetIntField8() == pref.GetInt(1)
            && aux.GetIntField9() == pref.GetInt(2) && aux.GetStringField10() == pref.GetString(3))
            return aux.GetValue();
    }
    return nullptr;
}

double SCGetUserPref::GetDoublePref(const SDUserPref& pref) const
{
    // The cast also fails when the value is stored as another type, so a preference held as an int
    // reads as 0.0 here. The int and string getters fall back in the same way.
    auto* value = dynamic_cast<xsd__double_*>(FindValue(pref));
    return value ? value->__item : 0.0;
}

int SCGetUserPref::GetIntPref(const SDUserPref& pref) const
{
    auto* value = dynamic_cast<xsd__int_*>(FindValue(pref));
    return value ? value->__item : 0;
}

std::wstring SCGetUserPref::GetStringPref(const SDUserPref& pref) const
{
    auto* value = dynamic_cast<xsd__string_*>(FindValue(pref));
    return value ? value->__item : std::wstring();
}

namespace {

// Adds the record to the list in parameter slot 0, and does nothing if the command has no such
// slot.
void AppendAux(SoapCommand& command, SOAuxData& aux)
{
    ovs__array* params = command.GetParams();
    ovs__array* list = params && params->__size > 0 ? params->GetOrCreateArrayAt(0) : nullptr;
    if (!list)
        return;
    list->Resize(list->__size + 1);
    list->SetArrayAt(static_cast<size_t>(list->__size - 1), aux.GetArray());
}

} // namespace

void SCSetUserPref::AddDoublePref(int prefId, int key1, int key2, double value)
{
    SOAuxData aux;
    aux.SetIntField0(prefId);
    aux.SetIntField8(key1);
    aux.SetIntField9(key2);
    aux.SetValue(value);
    AppendAux(*this, aux);
}

void SCSetUserPref::AddIntPref(int prefId, int key1, int key2, int value)
{
    SOAuxData aux;
    aux.SetIntField0(prefId);
    aux.SetIntField8(key1);
    aux.SetIntField9(key2);
    aux.SetValue(value);
    AppendAux(*this, aux);
}

// Text preferences are keyed by field 10 instead of the numeric fields 8 and 9; FindValue compares
// all of these when reading.
void SCSetUserPref::AddStringPref(int prefId, const std::wstring& keyText, const std::wstring& value)
{
    SOAuxData aux;
    aux.SetIntField0(prefId);
    aux.SetStringField10(keyText);
    aux.SetValue(value);
    AppendAux(*this, aux);
}
