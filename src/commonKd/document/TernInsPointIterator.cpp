/*
 * Steps through a text range run by run, stopping at characters that carry an insertion-point
 * marker whose value can then be read, replaced or deleted. Each walk first drops the old marker
 * and looks up the story and tag utilities again, then sets the caret and the current marker
 * together. Changing or deleting acts on that current marker through host text commands, so a walk
 * has to find one first. The renumbering function at the end drives the forward walk over a whole
 * story.
 */
#include "document/TernInsPointIterator.h"

#include "TernIDs.h"
#include "document/TernQueryTagUtils.h"
#include "document/TernStoryLookup.h"
#include "document/TernTextRuns.h"

#include "model/Story.h"
#include "model/TextCmds.h"

#include <algorithm>

TernInsPointIterator::TernInsPointIterator(const host::TextRange& range)
    : mRange(range), mPosition(range.IsValid() ? range.Start() : -1)
{
}

TernInsPointIterator::~TernInsPointIterator() = default;

void TernInsPointIterator::Drop()
{
    mValue.reset();
    mMarker = -1;
}

bool TernInsPointIterator::BeginWalk(host::Story*& story, host::InterfacePtr<ITernTagUtils>& utils)
{
    // Dropped before the checks, so a walk that cannot start leaves no current marker behind.
    Drop();
    if (mPosition < 0 || !mRange.IsValid())
        return false;
    story = TernGetStory(mRange.Story());
    utils = TernQueryTagUtils();
    return story && utils;
}

bool TernInsPointIterator::Next(bool wrap)
{
    host::Story* story = nullptr;
    host::InterfacePtr<ITernTagUtils> utils;
    if (!BeginWalk(story, utils))
        return false;
    const int32_t entry = mPosition, end = std::min(mRange.End(), story->Length());
    bool wrapped = false;
    for (;;) {
        if (mPosition >= end) {
            if (!wrap || wrapped)
                return false;
            wrapped = true;
            mPosition = mRange.Start();
        }
        // After wrapping, the walk ends where it began: with range 0 to 10 and caret 6 it looks at
        // 6 to 9, then at 0 to 5.
        if (wrapped && mPosition >= entry)
            return false;
        TernTextRun run;
        if (!TernRunAt(*story, mPosition, &run))
            return false;
        if (run.Has(tern::kTernInsPointAttrBoss)) {
            if (auto value = utils->QueryInsPointAttrAt(mRange.Story(), mPosition)) {
                mValue = std::move(value);
                mMarker = mPosition;
                // Steps over one character, not the run, so an adjacent marker in the same run is
                // found by the next call.
                ++mPosition;
                return true;
            }
        }
        mPosition += run.lengthFrom;
    }
}

bool TernInsPointIterator::Prev(bool wrap)
{
    host::Story* story = nullptr;
    host::InterfacePtr<ITernTagUtils> utils;
    if (!BeginWalk(story, utils))
        return false;
    const int32_t entry = mPosition, end = std::min(mRange.End(), story->Length());
    bool wrapped = false;
    // `at` is the character looked at: the one before the caret.
    int32_t at = std::min(mPosition, end) - 1;
    for (;;) {
        if (at < mRange.Start()) {
            if (!wrap || wrapped)
                return false;
            wrapped = true;
            at = end - 1;
        }
        // The mirror of Next: with range 0 to 10 and caret 4 it looks at 3 down to 0, then at 9
        // down to 4.
        if (wrapped && at < entry)
            return false;
        TernTextRun run;
        if (!TernRunAt(*story, at, &run))
            return false;
        if (run.Has(tern::kTernInsPointAttrBoss)) {
            if (auto value = utils->QueryInsPointAttrAt(mRange.Story(), at)) {
                mValue = std::move(value);
                mMarker = at;
                mPosition = at;
                return true;
            }
        }
        at = run.start - 1;
    }
}

int32_t TernInsPointIterator::GetValue() const { return mValue ? mValue->GetInsPoint() : 0; }

bool TernInsPointIterator::SetValue(int32_t value)
{
    host::InterfacePtr<ITernTagUtils> utils = TernQueryTagUtils();
    if (!mValue || !utils)
        return false;
    host::PlugInAttr attr = utils->CreateInsPointAttr(value);
    // Fetched before the command runs but made current only after it succeeds, so GetValue keeps
    // the old value on failure.
    auto newValue = host::QueryAs<ITernInsPointDataAttr>(attr.boss.get());
    if (!newValue)
        return false;
    if (host::TextCmds::ApplyAttributes(mRange.Story(), mMarker, 1, {{tern::kTernInsPointAttrBoss, attr}}) !=
        host::kSuccess)
        return false;
    mValue = std::move(newValue);
    return true;
}

bool TernInsPointIterator::DeleteCurrent()
{
    if (!mValue)
        return false;
    if (host::TextCmds::DeleteText(mRange.Story(), mMarker, 1) != host::kSuccess)
        return false;
    // The range keeps naming the same text.
    if (mMarker < mRange.End())
        mRange = host::TextRange(mRange.Story(), mRange.Start(), mRange.End() - 1);
    // The text after the marker has moved into its place, so Next resumes there without skipping a
    // character.
    mPosition = mMarker;
    Drop();
    return true;
}

bool TernRemapInsPoints(const host::UIDRef& frame, const std::map<int32_t, int32_t>& map)
{
    host::UIDRef storyRef = TernGetStoryOfFrame(frame);
    host::Story* story = TernGetStory(storyRef);
    if (!story)
        return false;
    bool ok = true;
    TernInsPointIterator it(host::TextRange(storyRef, 0, story->Length()));
    // Each marker is looked up once by its old value, so a map of 1 to 2 and 2 to 1 swaps the
    // values instead of chaining them.
    while (it.Next(false)) {
        auto found = map.find(it.GetValue());
        if (found != map.end() && !it.SetValue(found->second))
            ok = false;
    }
    return ok;
}
