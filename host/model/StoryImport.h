// Import state of stories, saved with each story: whether the story was prepared for a
// text import, and one boolean option (true until set). Both change only through their
// commands, one undo step per call. Stories that never had either carry no data for them.
#pragma once

#include "model/LayoutCmds.h"

namespace host {

constexpr InterfaceID IID_ISTORYIMPORTSTATE{0x7B74};
// Item list: the one story to prepare.
constexpr ClassID kPrepareStoryForImportCmdBoss{0xA474};
// Item list: the stories; IID_IBOOLDATA: the option's value.
constexpr ClassID kSetStoryOptionCmdBoss{0xA415};

namespace StoryImport {
// False for anything but a story, and for a story never prepared.
bool IsPrepared(const UIDRef& story);
// True for a story whose option was never set; false for anything but a story.
bool GetOption(const UIDRef& story);
// kInvalidItemError, nothing changed, when `story` is not a story.
[[nodiscard]] ErrorCode Prepare(const UIDRef& story);
// Sets the option of every story of the list (one database). kInvalidItemError, nothing
// changed, when one is not a story; success for an empty list.
[[nodiscard]] ErrorCode SetOption(const UIDList& stories, bool value);
} // namespace StoryImport

void RegisterStoryImportClasses(ObjectModel& om);

} // namespace host
