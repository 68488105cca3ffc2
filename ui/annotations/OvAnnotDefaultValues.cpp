/*
 * Keeps the colours, line width and text size given to new annotations in one shared object that
 * is filled on first use. Setters change the value in memory and, when asked, save the whole set.
 * Load and Save pass the work to the store given to the constructor, or talk to the server when
 * there is none. The shared object has the host store, which reads the session preferences and
 * writes them through a command. A load that cannot get its data leaves the values as they were.
 */
#include "OvAnnotDefaultValues.h"

#include "SCQueryCommands.h"
#include "TernIDs.h"
#include "TernLoginData.h"
#include "TernServerCall.h"
#include "core/InterfacePtr.h"
#include "document/IOvLxPreferences.h"
#include "model/Change.h"

#include <mutex>

namespace {

// The server's preference types of the defaults.
constexpr int kLineWidthPref = 23;
constexpr int kTextSizePref = 24;
constexpr int kLineColourPref = 25;
constexpr int kBackgroundColourPref = 29;
constexpr int kTextColourPref = 33;

// Scales a component from 0..1 to a byte and cuts off the fraction: 0.5 gives 127.5, hence 127,
// and 1.0 gives 255. Values outside the range are not clamped; the mask keeps their low eight
// bits.
uint32_t ColourByte(double component) { return static_cast<uint32_t>(static_cast<int64_t>(component * 255)) & 0xFF; }

} // namespace

// Alpha goes into the top byte, then red, green and blue, so opaque red (r 1, g 0, b 0, a 1)
// becomes 0xFFFF0000.
uint32_t OvAnnotDefaultValues::ToWord(const OvAnnotColour& c)
{
    return ColourByte(c.a) << 24 | ColourByte(c.r) << 16 | ColourByte(c.g) << 8 | ColourByte(c.b);
}

// The result lists alpha last although the word has it on top: 0x80FF0000 gives r 1, g 0, b 0 and
// a 128/255, about 0.5.
OvAnnotColour OvAnnotDefaultValues::FromWord(uint32_t w)
{
    return {((w >> 16) & 0xFF) / 255.0, ((w >> 8) & 0xFF) / 255.0, (w & 0xFF) / 255.0, ((w >> 24) & 0xFF) / 255.0};
}

OvAnnotDefaultValues& OvAnnotDefaultValues::Instance()
{
    static OvAnnotDefaultValues* instance = nullptr;
    static std::once_flag once;
    // The pointer is set after Load and inside call_once, so threads arriving together wait and
    // then see the loaded object. Load is not repeated here: if the session preferences are
    // missing at that moment, the initial values remain.
    std::call_once(once, [] {
        static OvAnnotDefaultValues defaults(std::make_unique<OvAnnotDefaultValuesHostImpl>());
        defaults.Load();
        instance = &defaults;
    });
    return *instance;
}

OvAnnotDefaultValues::OvAnnotDefaultValues(std::unique_ptr<OvAnnotDefaultValuesImplement> store)
    : mStore(std::move(store))
{
}

void OvAnnotDefaultValues::Load()
{
    if (mStore)
        mStore->Load(*this);
    else
        LoadFromServer();
}

void OvAnnotDefaultValues::Save()
{
    if (mStore)
        mStore->Save(*this);
    else
        SaveToServer();
}

// The member is set first because Save writes the whole set from the members. To change several
// values with one write, pass save as false for all but the last.
void OvAnnotDefaultValues::SetLineWidth(double width, bool save)
{
    mLineWidth = width;
    if (save)
        Save();
}

void OvAnnotDefaultValues::SetTextSize(double size, bool save)
{
    mTextSize = size;
    if (save)
        Save();
}

void OvAnnotDefaultValues::SetLineColour(const OvAnnotColour& colour, bool save)
{
    mLine.Set(colour);
    if (save)
        Save();
}

void OvAnnotDefaultValues::SetLineColour(uint32_t argb, bool save)
{
    mLine.Set(argb);
    if (save)
        Save();
}

void OvAnnotDefaultValues::SetBackgroundColour(const OvAnnotColour& colour, bool save)
{
    mBackground.Set(colour);
    if (save)
        Save();
}

void OvAnnotDefaultValues::SetBackgroundColour(uint32_t argb, bool save)
{
    mBackground.Set(argb);
    if (save)
        Save();
}

void OvAnnotDefaultValues::SetTextColour(const OvAnnotColour& colour, bool save)
{
    mText.Set(colour);
    if (save)
        Save();
}

void OvAnnotDefaultValues::SetTextColour(uint32_t argb, bool save)
{
    mText.Set(argb);
    if (save)
        Save();
}

void OvAnnotDefaultValues::LoadFromServer()
{
    if (TernLoginData::Instance().IsOffline())
        return;
    SCGetUserPref command;
    std::vector<SDUserPref> keys;
    keys.reserve(kTextColourPref + 4 - kLineWidthPref);
    // Covers types 23 to 36, the text colour's four components being the last, so the key of a
    // type is at index type - 23.
    for (int type = kLineWidthPref; type < kTextColourPref + 4; ++type)
        keys.emplace_back(type, 0, 0, L"");
    for (SDUserPref& key : keys)
        command.AddPref(key);
    TernServerCall call;
    if (!call.Execute(command, nullptr, ShowErrors::Yes))
        return;
    mLineWidth = command.GetDoublePref(keys[0]);
    mTextSize = command.GetDoublePref(keys[1]);
    // A colour takes four consecutive types. For the background, first is 29 and i runs over
    // keys[6] to keys[9]; the bytes 10, 20, 30 and 255 make 0xFF0A141E.
    auto word = [&](int first) {
        uint32_t bytes[4] = {};
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<uint32_t>(command.GetIntPref(keys[static_cast<size_t>(first - kLineWidthPref + i)])) & 0xFF;
        return bytes[3] << 24 | bytes[0] << 16 | bytes[1] << 8 | bytes[2]; // red, green, blue, alpha
    };
    mLine.Set(word(kLineColourPref));
    mBackground.Set(word(kBackgroundColourPref));
    mText.Set(word(kTextColourPref));
}

void OvAnnotDefaultValues::SaveToServer()
{
    if (TernLoginData::Instance().IsOffline())
        return;
    SCSetUserPref command;
    command.AddDoublePref(kLineWidthPref, 0, 0, mLineWidth);
    command.AddDoublePref(kTextSizePref, 0, 0, mTextSize);
    int type = kLineColourPref;
    // The shifts give red, green, blue, alpha, the order LoadFromServer reads. type runs on across
    // the words: line gets 25 to 28, background 29 to 32, text 33 to 36, so the words must keep
    // this order.
    for (uint32_t w : {mLine.word, mBackground.word, mText.word})
        for (int shift : {16, 8, 0, 24})
            command.AddIntPref(type++, 0, 0, static_cast<int>((w >> shift) & 0xFF));
    TernServerCall call;
    // A failure has been shown to the user; the values stay as they are.
    (void)call.Execute(command, nullptr, ShowErrors::Yes);
}

void OvAnnotDefaultValuesHostImpl::Load(OvAnnotDefaultValues& defaults)
{
    const auto prefs = QuerySessionPreferences();
    if (!prefs)
        return;
    // save is false because true would make each setter call Save and run the preference command
    // in mid-load, with some values not yet read.
    defaults.SetLineWidth(prefs->GetAnnotLineWidth(), false);
    defaults.SetTextSize(prefs->GetAnnotTextSize(), false);
    OvAnnotColour c;
    prefs->GetAnnotLineColor(c.r, c.g, c.b, c.a);
    defaults.SetLineColour(c, false);
    prefs->GetAnnotBackgroundColor(c.r, c.g, c.b, c.a);
    defaults.SetBackgroundColour(c, false);
    prefs->GetAnnotTextColor(c.r, c.g, c.b, c.a);
    defaults.SetTextColour(c, false);
}

void OvAnnotDefaultValuesHostImpl::Save(OvAnnotDefaultValues& defaults)
{
    host::InterfacePtr<host::ICommand> command = host::CmdUtils::CreateCommand(tern::kOvLxSetAnnotDefaultValuesCmdBoss);
    if (!command)
        return;
    // The values are put on the command's own object as its data; it is processing the command
    // that brings them into the session preferences.
    auto data = host::QueryAs<IOvLxPreferences>(command->GetBoss());
    if (!data)
        return;
    data->SetAnnotLineWidth(defaults.GetLineWidth());
    data->SetAnnotTextSize(defaults.GetTextSize());
    const OvAnnotColour& line = defaults.GetLineColour();
    data->SetAnnotLineColor(line.r, line.g, line.b, line.a);
    const OvAnnotColour& back = defaults.GetBackgroundColour();
    data->SetAnnotBackgroundColor(back.r, back.g, back.b, back.a);
    const OvAnnotColour& text = defaults.GetTextColour();
    data->SetAnnotTextColor(text.r, text.g, text.b, text.a);
    // A command that fails leaves the session preferences as they were.
    (void)host::CmdUtils::ProcessCommand(command.get());
}
