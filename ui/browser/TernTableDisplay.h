// A kind display whose columns are a table: each column has its title key, its width
// and how it shows and orders the kind's items. The simple kinds are only such a table
// (TernTableDisplay.cpp files them); a kind that behaves differently (icons, colours,
// drags, reordering, menus) derives from it and overrides just that. Cells and orders
// of items of another kind are empty and 0. Message thread only.
#pragma once
#include "TernDisplayRules.h"
#include "TernItem.h"
#include "TernItemDisplay.h"
#include "TernSortValue.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One column of a table display.
struct TernDisplayColumn {
    const wchar_t* title; // English key, translated once
    int width;            // 0: the list's default
    std::function<juce::String(const TernItem&)> text;
    std::function<int(const TernItem&, const TernItem&)> compare;
    // The item's value ordered as `compare` orders the items; null when only `compare` can.
    std::function<TernSortValue(const TernItem&)> value = nullptr;
};

// Columns over a value of the kind's item class `T`: `get` is a member function or a
// callable taking `const T&`.
namespace terncolumns {

template <class T, class Get>
TernDisplayColumn Number(const wchar_t* title, int width, Get get)
{
    return {title, width,
            [get](const TernItem& i) { return terndisplay::Number(std::invoke(get, *tern::cast<T>(&i))); },
            [get](const TernItem& a, const TernItem& b) {
                return terndisplay::CompareNumbers(std::invoke(get, *tern::cast<T>(&a)),
                                                   std::invoke(get, *tern::cast<T>(&b)));
            },
            [get](const TernItem& i) { return TernSortValue::Number(std::invoke(get, *tern::cast<T>(&i))); }};
}

template <class T, class Get>
TernDisplayColumn Text(const wchar_t* title, int width, Get get)
{
    const auto cell = [get](const TernItem& i) {
        return juce::String(std::wstring(std::invoke(get, *tern::cast<T>(&i))).c_str());
    };
    return {title, width, cell,
            [get](const TernItem& a, const TernItem& b) {
                return terndisplay::CompareTexts(std::wstring(std::invoke(get, *tern::cast<T>(&a))),
                                                 std::wstring(std::invoke(get, *tern::cast<T>(&b))));
            },
            [cell](const TernItem& i) { return TernSortValue::Text(cell(i)); }};
}

// A "%d-%d-%d" day shown as "dd-mm-yyyy".
template <class T, class Get>
TernDisplayColumn Day(const wchar_t* title, int width, Get get)
{
    return {
        title, width, [get](const TernItem& i) { return terndisplay::DayText(std::invoke(get, *tern::cast<T>(&i))); },
        [get](const TernItem& a, const TernItem& b) {
            return terndisplay::CompareDays(std::invoke(get, *tern::cast<T>(&a)), std::invoke(get, *tern::cast<T>(&b)));
        },
        [get](const TernItem& i) {
            return TernSortValue::Number(terndisplay::DayNumber(std::invoke(get, *tern::cast<T>(&i))));
        }};
}

// A server date shown in `format`, ordered as CompareItemDates orders the items' dates
// of `slot`.
template <class T, class Get>
TernDisplayColumn Date(const wchar_t* title, int width, Get get, const wchar_t* format, int slot)
{
    return {title, width,
            [get, format](const TernItem& i) {
                return terndisplay::DateText(std::invoke(get, *tern::cast<T>(&i)), format);
            },
            [get, slot](const TernItem& a, const TernItem& b) {
                return terndisplay::CompareItemDates(a.GetKey(), std::invoke(get, *tern::cast<T>(&a)), b.GetKey(),
                                                     std::invoke(get, *tern::cast<T>(&b)), slot);
            },
            [get, slot](const TernItem& i) {
                return TernSortValue::Number(
                    terndisplay::ItemServerTime(i.GetKey(), slot, std::invoke(get, *tern::cast<T>(&i))));
            }};
}

// A flag shown as one of two translated words, ordered false before true.
template <class T, class Get>
TernDisplayColumn Word(const wchar_t* title, int width, Get get, const wchar_t* yes, const wchar_t* no)
{
    return {
        title, width,
        [get, yes, no](const TernItem& i) { return terndisplay::Word(std::invoke(get, *tern::cast<T>(&i)), yes, no); },
        [get](const TernItem& a, const TernItem& b) {
            return terndisplay::CompareNumbers(std::invoke(get, *tern::cast<T>(&a)),
                                               std::invoke(get, *tern::cast<T>(&b)));
        },
        [get](const TernItem& i) { return TernSortValue::Number(std::invoke(get, *tern::cast<T>(&i))); }};
}

// The name and the id every kind has.
template <class T>
TernDisplayColumn Name(int width = 0)
{
    return Text<T>(L"Name", width, [](const T& item) { return item.GetName(); });
}

template <class T>
TernDisplayColumn Id(int width = 0)
{
    return Number<T>(L"ID", width, [](const T& item) { return item.GetId(); });
}

} // namespace terncolumns

class TernTableDisplay : public TernItemDisplay {
public:
    // The kind's menu action, made for each menu shown or command run; null: the menu
    // is empty.
    using MenuFactory = std::function<std::unique_ptr<TernMenuAction>()>;

    struct Spec {
        int32_t kind;
        std::vector<TernDisplayColumn> columns;
        bool kindIcon = false;     // rows show the kind's icon rather than the kind-0 one
        MenuFactory menu;          // null: an empty menu
        const char* dragName = nullptr; // rows drag under this name, or not at all
        int32_t dragKind = 0;           // the kind the drag names first
    };

    // The cell of a row shown in the item's stage colour (StageBackground, StageTextColour).
    struct StageCell {
        int column = -1; // none by default
        std::function<int32_t(const TernItem&)> colour; // an item's stage colour (RGB)
    };

    explicit TernTableDisplay(Spec spec);
    TernTableDisplay(Spec spec, StageCell stage);

    int GetColumnCount(int32_t extraId) const override;
    juce::String GetColumnTitle(int column, int32_t extraId) const override;
    int GetColumnWidth(int column, int32_t extraId) const override;
    // The stage cell's colours (StageBackground, StageTextColour); the plain ones elsewhere.
    juce::Colour GetCellBackgroundColour(TernItem* item, int column) const override;
    juce::Colour GetCellTextColour(TernItem* item, int column) const override;
    juce::String GetCellText(TernItem* item, int column) const override;
    int CompareItems(TernItem* a, TernItem* b, int column) const override;
    bool GetSortValue(TernItem* item, int column, TernSortValue& value) const override;
    juce::Image GetItemIcon(TernItem* item) const override;
    juce::String GetDragDescription(OvItemsList& source) const override;
    void ShowPopupMenu(const TernItemList& selected) override;
    void ExecuteMenuCommand(int menuId, const TernItemList& items, juce::ModifierKeys modifiers) override;

    int32_t GetKind() const { return mSpec.kind; }

private:
    std::unique_ptr<TernMenuAction> MakeMenu() const;

protected:
    bool Shows(const TernItem* item) const { return item && item->GetKind() == mSpec.kind; }
    bool IsStageCell(const TernItem* item, int column) const
    {
        return mStage.colour && column == mStage.column && Shows(item);
    }

private:
    Spec mSpec;
    StageCell mStage;
    mutable terndisplay::ColumnTitles mTitles;
};
