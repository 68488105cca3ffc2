// TernDesk's entries in the host's action table: every row of TernActionRows, in the
// "Main:&Tern" menu in its group with a line between two groups, by number within a
// group, each with a text key of the plug-in's string table. The rows marked so start
// disabled. The about action 0x186202 (a second about entry), the inert
// action 0x18626C and the sidecar actions 0x1862E0 and 0x1862E1 have no menu entry: they
// run from scripts only.
//
// The string table holds, per key, the English text and its translation through the
// "TernClient" catalogue of each UI language (English and Spanish), so the menu shows in
// the host's language; it also holds the keys the action component shows itself (the
// tag-marks entry's two texts, the about box). Main thread only.
#pragma once
#include "core/HostIds.h"

#include <string>
#include <vector>

struct TernActionRow;

// Every action of the action component, by number (TernActionRows.h).
std::vector<const TernActionRow*> TernMenuActions();

// Registers the actions for `owner` with the action component's class, replacing those
// it registered before. The refusals, one text each (empty when every one was taken).
std::vector<std::string> RegisterTernMenuActions(host::PluginID owner);

// (key, English text) of every text of the string table.
std::vector<std::pair<std::wstring, std::wstring>> TernMenuTexts();

// Registers the English and Spanish string tables for `owner`, each text translated
// through the catalogues found under `catalogues` (<language>/LC_MESSAGES/TernClient.mo).
void RegisterTernStringTables(host::PluginID owner, const std::string& catalogues);
