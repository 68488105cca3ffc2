// Text commands (undoable, observed, run through the registered text processors) and
// the processors' interfaces.
#pragma once

#include "model/AttributeBossList.h"
#include "model/FontFamily.h"
#include "model/Language.h"
#include "model/Story.h"
#include "model/Style.h"
#include "model/StyleGroup.h"
#include "model/Swatch.h"
#include "model/TextWorkspace.h"

#include <functional>

namespace host {

constexpr ClassID kNewStoryCmdBoss{0x7A10};
constexpr ClassID kInsertTextCmdBoss{0x7A11};
constexpr ClassID kDeleteTextCmdBoss{0x7A12};
constexpr ClassID kReplaceTextCmdBoss{0x7A13};
constexpr ClassID kCopyTextCmdBoss{0x021F}; // a range of one story over a range of another
constexpr ClassID kApplyTextAttrCmdBoss{0x7A15};
constexpr ClassID kClearTextAttrCmdBoss{0x7A16};
constexpr ClassID kApplyTextStyleCmdBoss{0x7A17};
constexpr ClassID kNewStyleCmdBoss{0x7A18};
constexpr ClassID kNewStyleGroupCmdBoss{0x7A19};
constexpr ClassID kNewSwatchCmdBoss{0x7A1A};
constexpr ClassID kThreadTextFrameCmdBoss{0x0213}; // items: the frame before (if any), the frame
constexpr ClassID kUnthreadTextFrameCmdBoss{0x0214};
// The user's threading of one frame after another (items: that frame, the frame joined);
// the thread change runs inside it.
constexpr ClassID kLinkTextFramesCmdBoss{0x6222};
constexpr ClassID kAddLanguageCmdBoss{0x2D08};
constexpr ClassID kAddFontFamilyCmdBoss{0x7A1D};
constexpr ClassID kEditStyleCmdBoss{0x7A1E};
constexpr ClassID kRenameStyleCmdBoss{0x7A1F};
constexpr ClassID kImportStylesCmdBoss{0x7A26};

constexpr InterfaceID IID_ITEXTCOMMANDPREPROCESS{0x7A20};
constexpr InterfaceID IID_ITEXTCOMMANDPOSTPROCESS{0x7A21};
// Services under which plug-ins register their processors.
constexpr ServiceID kTextCommandPreProcessService{0x7A22};
constexpr ServiceID kTextCommandPostProcessService{0x7A23};
// Service providers of the two services, for a plug-in's processor classes.
constexpr ImplementationID kTextCommandPreProcessProviderImpl{0x7A24};
constexpr ImplementationID kTextCommandPostProcessProviderImpl{0x7A25};

struct SingleReplacementInfo {
    int32_t start = 0;
    int32_t replacedLength = 0;
    int32_t newLength = 0;
};

// Runs before the host changes text; may change the arguments.
class ITextCommandPreProcess : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITEXTCOMMANDPREPROCESS;
    // May change the range; a length of 0 deletes nothing.
    virtual bool DeletePreProcess(Story*, int32_t& /*start*/, int32_t& /*length*/) { return false; }
    // Returns the text to insert instead, or nothing to keep it.
    virtual std::optional<std::wstring> InsertPreProcess(Story*, int32_t& /*position*/, const std::wstring& /*text*/)
    {
        return std::nullopt;
    }
    virtual std::optional<std::wstring> ReplacePreProcess(Story*, int32_t& /*position*/, int32_t& /*length*/,
                                                          const std::wstring& /*text*/)
    {
        return std::nullopt;
    }
    virtual void PastePreProcess(Story*, int32_t& /*position*/) {}
};

// Runs after the host changed text.
class ITextCommandPostProcess : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITEXTCOMMANDPOSTPROCESS;
    virtual void InsertPostProcess(Story*, int32_t /*position*/, const std::wstring& /*text*/) {}
    virtual void DeletePostProcess(Story*, int32_t /*position*/, int32_t /*length*/) {}
    virtual void ReplacePostProcess(Story*, const std::vector<SingleReplacementInfo>&) {}
    virtual void PastePostProcess(Story*, int32_t /*position*/, int32_t /*length*/) {}
};

// Processors added directly (besides those of the services); not owned.
namespace TextProcessors {
void Add(ITextCommandPreProcess* p);
void Add(ITextCommandPostProcess* p);
void Remove(ITextCommandPreProcess* p);
void Remove(ITextCommandPostProcess* p);
} // namespace TextProcessors

namespace TextCmds {
// A new empty story, shown in `frame` when given.
[[nodiscard]] ErrorCode NewStory(Database* db, UID* out = nullptr, UID frame = kInvalidUID);
[[nodiscard]] ErrorCode InsertText(const UIDRef& story, int32_t pos, const std::wstring& text);
[[nodiscard]] ErrorCode DeleteText(const UIDRef& story, int32_t pos, int32_t len);
[[nodiscard]] ErrorCode ReplaceText(const UIDRef& story, int32_t pos, int32_t len, const std::wstring& text);
// Copies [pos, pos + len) of `from` with its formatting over [dstPos, dstPos + dstLen) of `to`
// (a length of 0 inserts). Inline frames and tables in the range are not copied: their
// anchors are. Owned items of plug-in classes are copied through their mementos
// (OwnedItemProtocol.h), each with its thread; a failed paste fails the copy.
[[nodiscard]] ErrorCode CopyText(const UIDRef& from, int32_t pos, int32_t len, const UIDRef& to, int32_t dstPos, int32_t dstLen = 0);
// Turns runs of the source's database into runs of the target's (styles, swatches, fonts
// and languages matched there); the switch tells paragraph runs.
using TextRunMapper = std::function<std::vector<TextRun>(const std::vector<TextRun>&, bool paragraph)>;
// CopyText between stories of two databases, the runs mapped by `map`.
[[nodiscard]] ErrorCode CopyText(const UIDRef& from, int32_t pos, int32_t len, const UIDRef& to, int32_t dstPos,
                                 int32_t dstLen, const TextRunMapper& map);
// Replaces every occurrence of `find` in the story; the count goes to *count. One undo step.
[[nodiscard]] ErrorCode FindAndReplace(const UIDRef& story, const std::wstring& find, const std::wstring& replace,
                         bool ignoreCase = false, int32_t* count = nullptr);
[[nodiscard]] ErrorCode ApplyAttributes(const UIDRef& story, int32_t pos, int32_t len, const AttributeSet& attrs,
                          bool paragraph = false);
[[nodiscard]] ErrorCode ApplyAttributes(const UIDRef& story, int32_t pos, int32_t len, const AttributeBossList& list,
                          bool paragraph = false);
// Clears the given overrides (all when the list is empty).
[[nodiscard]] ErrorCode ClearAttributes(const UIDRef& story, int32_t pos, int32_t len, const std::vector<ClassID>& classes,
                          bool paragraph = false);
[[nodiscard]] ErrorCode ApplyStyle(const UIDRef& story, int32_t pos, int32_t len, UID style, bool paragraph,
                     bool clearOverrides = false);
// A style in `group` (0: the root group of its kind), based on `basedOn` (0: the root style).
[[nodiscard]] ErrorCode NewStyle(Database* db, bool paragraph, const std::wstring& name, const AttributeSet& attrs,
                   UID basedOn = kInvalidUID, UID group = kInvalidUID, UID* out = nullptr);
[[nodiscard]] ErrorCode EditStyle(const UIDRef& style, const AttributeSet& attrs);
// Renames a style; refused (kFailure, the name kept) when the name is empty or another style
// of its kind has that name (case ignored).
[[nodiscard]] ErrorCode RenameStyle(const UIDRef& style, const std::wstring& name);
// Imports the paragraph and/or character styles of `from` (another document) into `to`, one
// undo step: a style of the same group path and name takes the source's attributes, based-on
// and next styles; others are made (with their groups). Attribute values that name objects of
// the source (swatches, fonts, languages, styles) are matched by name in `to` and dropped
// when `to` has none (a value naming no object, 0, is kept); based-on and next styles are
// matched by name.
[[nodiscard]] ErrorCode ImportStyles(Database* to, Database* from, bool paragraph, bool character);
[[nodiscard]] ErrorCode NewStyleGroup(Database* db, bool paragraph, const std::wstring& name, UID parent = kInvalidUID,
                        UID* out = nullptr);
[[nodiscard]] ErrorCode NewColorSwatch(Database* db, const std::wstring& name, const Color& color, UID* out = nullptr);
[[nodiscard]] ErrorCode NewGradientSwatch(Database* db, const std::wstring& name, int32_t type,
                            const std::vector<GradientStop>& stops, UID* out = nullptr);
// Threads `frame` into the story at `index` of its frame list (-1: at the end). A frame
// that shows another story leaves it; when that story has text, its text is appended to
// this one and the story goes (merge).
[[nodiscard]] ErrorCode ThreadFrame(const UIDRef& story, UID frame, int32_t index = -1);
// Makes `next` follow `frame` in its thread (merging next's story when it has text).
[[nodiscard]] ErrorCode ThreadAfter(const UIDRef& frame, UID next);
// ThreadAfter as the user's threading command (class 0x6222), which observers hear done
// once the frames are threaded.
[[nodiscard]] ErrorCode LinkFrames(const UIDRef& frame, UID next);
// Takes the frame out of its thread; it gets a new empty story.
[[nodiscard]] ErrorCode UnthreadFrame(const UIDRef& frame, UID* newStory = nullptr);
// Adds an application language to the document's list.
[[nodiscard]] ErrorCode AddLanguage(Database* db, int16_t languageId, UID* out = nullptr);
// A document font family (installed or not).
[[nodiscard]] ErrorCode AddFontFamily(Database* db, const std::wstring& name, UID* out = nullptr);
} // namespace TextCmds

// Building blocks that run inside commands (they record their changes for undo).
namespace TextOps {
// Before a page item goes: it leaves the thread of the story that shows it, and a story left
// without frames leaves the workspace and goes with the items its text owns (stories removed
// are signalled first). An owned item that cannot be deleted sets the global error code.
void FrameDeleting(Database* db, UID frame);
} // namespace TextOps

void RegisterTextCommands(ObjectModel& om);

} // namespace host
