/*
 * Passes item-suite calls on to the concrete suites through a single template that walks them,
 * keeps the latest answer and catches exceptions. Each method adds only a lambda and the answer to
 * give when there is nobody to ask. Output arguments are captured by reference and handed to every
 * suite in turn, so lists can grow from one suite to the next while return values are replaced.
 */
#include "LxItemSuiteASB.h"

#include "TernIDs.h"
#include "TernImplementationFactory.h"
#include "TernLog/TernLog.h"

#include "app/LayoutSelection.h"
#include "OvUTF8Conv.h"

#include <exception>
#include <vector>

TERN_REGISTER_IMPLEMENTATION(LxItemSuiteASB, ILxItemSuite, tern::kLxItemSuiteASBImpl);

namespace {

// Calls `call` on the concrete item suites, last first; the last answer, or `none` when
// there is no suite or a call threw.
template <class R, class F>
R ItemAsbForward(const char* what, R none, F&& call)
{
    // The try block surrounds the whole walk. If the second of three suites throws, the third is
    // not called and the first one's answer is dropped in favour of the fallback, but whatever was
    // already written to output arguments stays.
    try {
        host::LayoutSelection* selection = host::LayoutSelection::Get();
        if (!selection)
            return none;
        auto suites = selection->QueryConcreteSuites<ILxItemSuite>();
        R result = none;
        // For suites A, B, C the calls go to C, B, A, and the answer of A is the one returned.
        for (auto it = suites.rbegin(); it != suites.rend(); ++it)
            result = call(*it->get());
        return result;
    } catch (const std::exception& e) {
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error)
            << L"Item suite " << what << L": " << Utf8ToWide(e.what());
    } catch (...) {
        BOOST_LOG_SEV(ternlog::ternlogger::get(), ternlog::error) << L"Item suite " << what << L": unknown error";
    }
    return none;
}

} // namespace

void LxItemSuiteASB::GetSelectedItems(host::UIDList& out)
{
    // The template needs a value to return, so the comma expression turns a void call into the int
    // 0; the other void methods do the same.
    ItemAsbForward("GetSelectedItems", 0, [&](ILxItemSuite& s) { return s.GetSelectedItems(out), 0; });
}

void LxItemSuiteASB::CheckSelectedFlag(bool& ok)
{
    // The flag is both input and output: with no suite to ask, it keeps the value the caller gave
    // it.
    ItemAsbForward("CheckSelectedFlag", 0, [&](ILxItemSuite& s) { return s.CheckSelectedFlag(ok), 0; });
}

bool LxItemSuiteASB::IsPairSelected()
{
    return ItemAsbForward("IsPairSelected", false, [](ILxItemSuite& s) { return s.IsPairSelected(); });
}

bool LxItemSuiteASB::HasSelectedValue()
{
    return ItemAsbForward("HasSelectedValue", false, [](ILxItemSuite& s) { return s.HasSelectedValue(); });
}

bool LxItemSuiteASB::IsSingleWithoutTagIndex()
{
    return ItemAsbForward("IsSingleWithoutTagIndex", false, [](ILxItemSuite& s) { return s.IsSingleWithoutTagIndex(); });
}

int32_t LxItemSuiteASB::SetTag(LxTagCajaInfo& info)
{
    return ItemAsbForward("SetTag", int32_t(1), [&](ILxItemSuite& s) { return s.SetTag(info); });
}

void LxItemSuiteASB::GetTag(LxTagCajaInfo& info)
{
    ItemAsbForward("GetTag", 0, [&](ILxItemSuite& s) { return s.GetTag(info), 0; });
}

int32_t LxItemSuiteASB::ExportGraphic(xercesc::DOMDocument* document, xercesc::DOMElement* parent, int32_t mode,
                                      LxTagCajaInfo& info)
{
    return ItemAsbForward("ExportGraphic", int32_t(1),
                          [&](ILxItemSuite& s) { return s.ExportGraphic(document, parent, mode, info); });
}

int32_t LxItemSuiteASB::UntagItem(const host::UIDRef& item)
{
    // Falls back to 0, whereas UntagSelection falls back to 1; the layout suite uses the same pair
    // of fallbacks.
    return ItemAsbForward("UntagItem", int32_t(0), [&](ILxItemSuite& s) { return s.UntagItem(item); });
}

int32_t LxItemSuiteASB::UntagSelection()
{
    return ItemAsbForward("UntagSelection", int32_t(1), [](ILxItemSuite& s) { return s.UntagSelection(); });
}

bool LxItemSuiteASB::IsSelectionEmpty()
{
    // True is the neutral answer here, because without a suite there is no selection.
    return ItemAsbForward("IsSelectionEmpty", true, [](ILxItemSuite& s) { return s.IsSelectionEmpty(); });
}

void LxItemSuiteASB::GetSelectedStories(host::UIDList& out)
{
    ItemAsbForward("GetSelectedStories", 0, [&](ILxItemSuite& s) { return s.GetSelectedStories(out), 0; });
}

void LxItemSuiteASB::ReimportSelectedImages()
{
    ItemAsbForward("ReimportSelectedImages", 0, [](ILxItemSuite& s) { return s.ReimportSelectedImages(), 0; });
}

void LxItemSuiteASB::ItemChanged(const host::UIDRef& item)
{
    ItemAsbForward("ItemChanged", 0, [&](ILxItemSuite& s) { return s.ItemChanged(item), 0; });
}
