// The defaults new annotations take: line width, text size and the line, background and
// text colours, each colour kept both as four components (0..1) and as an ARGB word
// (alpha in bits 24-31, then red, green, blue); the two forms change together (components
// to word by truncating component x 255, word to components by byte / 255).
//
// A store keeps them: the host store, in TernCore's session preferences (IOvLxPreferences,
// written through its command 0xC1A44); without a store the values are user preferences on
// the server: 23 line width, 24 text size (doubles), 25-28 line, 29-32 background, 33-36
// text colour red, green, blue, alpha (ints 0-255), read with 95 and written with 96 (not
// while offline). Main thread only, once made.
#pragma once
#include "annotations/OvAnnotColour.h"

#include <cstdint>
#include <memory>

class OvAnnotDefaultValues;

class OvAnnotDefaultValuesImplement {
public:
    virtual ~OvAnnotDefaultValuesImplement() = default;
    virtual void Load(OvAnnotDefaultValues& defaults) = 0;
    virtual void Save(OvAnnotDefaultValues& defaults) = 0;
};

// The host store: TernCore's session preferences. Without them nothing is loaded or kept.
class OvAnnotDefaultValuesHostImpl : public OvAnnotDefaultValuesImplement {
public:
    void Load(OvAnnotDefaultValues& defaults) override;
    void Save(OvAnnotDefaultValues& defaults) override;
};

class OvAnnotDefaultValues {
public:
    // The process's defaults over the host store, made and loaded on first use.
    static OvAnnotDefaultValues& Instance();

    // Defaults over `store`; null keeps them on the server. Nothing is loaded yet.
    explicit OvAnnotDefaultValues(std::unique_ptr<OvAnnotDefaultValuesImplement> store);
    OvAnnotDefaultValues(const OvAnnotDefaultValues&) = delete;
    OvAnnotDefaultValues& operator=(const OvAnnotDefaultValues&) = delete;

    void Load();
    void Save();

    // Each setter saves afterwards when `save` is true.
    void SetLineWidth(double width, bool save);
    void SetTextSize(double size, bool save);
    void SetLineColour(const OvAnnotColour& colour, bool save);
    void SetLineColour(uint32_t argb, bool save);
    void SetBackgroundColour(const OvAnnotColour& colour, bool save);
    void SetBackgroundColour(uint32_t argb, bool save);
    void SetTextColour(const OvAnnotColour& colour, bool save);
    void SetTextColour(uint32_t argb, bool save);

    double GetLineWidth() const { return mLineWidth; }
    double GetTextSize() const { return mTextSize; }
    const OvAnnotColour& GetLineColour() const { return mLine.colour; }
    const OvAnnotColour& GetBackgroundColour() const { return mBackground.colour; }
    const OvAnnotColour& GetTextColour() const { return mText.colour; }
    uint32_t GetLineColourWord() const { return mLine.word; }
    uint32_t GetBackgroundColourWord() const { return mBackground.word; }
    uint32_t GetTextColourWord() const { return mText.word; }

    static uint32_t ToWord(const OvAnnotColour& colour);
    static OvAnnotColour FromWord(uint32_t argb);

private:
    struct Both {
        OvAnnotColour colour;
        uint32_t word;
        void Set(const OvAnnotColour& c)
        {
            colour = c;
            word = ToWord(c);
        }
        void Set(uint32_t w)
        {
            word = w;
            colour = FromWord(w);
        }
    };

    void LoadFromServer();
    void SaveToServer();

    std::unique_ptr<OvAnnotDefaultValuesImplement> mStore;
    double mLineWidth = 1.0;
    double mTextSize = 12.0;
    Both mLine{{0, 0, 0, 1}, 0xFF000000u};
    Both mBackground{{1, 1, 1, 1}, 0xFFFFFFFFu};
    Both mText{{0, 0, 0, 1}, 0xFF000000u};
};
