#pragma once
#include <boost/filesystem/path.hpp>
#include <boost/property_tree/ptree.hpp>

// Settings files: INI text in UTF-8 on a wide property tree.

// Reads the file into the tree. Throws boost::property_tree::ini_parser_error
// when the file cannot be opened or read (a folder in its place included) or is
// not valid INI (with the line).
void OvReadIniFile(const boost::filesystem::path& file, boost::property_tree::wptree& tree);

// Writes the tree, replacing the file atomically (temporary file in the same
// folder, then rename) with owner-only permissions. Throws ini_parser_error
// when the file cannot be written.
void OvWriteIniFile(const boost::filesystem::path& file, const boost::property_tree::wptree& tree);
