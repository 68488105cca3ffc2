// Files a test produces for a look by eye (packages, records, PDFs, images).
// They are kept only when TERN_OUTPUT_DIR is set, under
// $TERN_OUTPUT_DIR/<label>/<name>; otherwise nothing is written. Tests never
// leave such files in the build or source tree. Each <label>/<name> is kept by
// one test only; a second test keeping it fails.
#pragma once
#include <boost/filesystem/path.hpp>
#include <string>
#include <string_view>

namespace terntest {

// The folder kept files go to ($TERN_OUTPUT_DIR/<label>), or empty when the
// variable is unset or empty.
boost::filesystem::path OutputFolder(const std::string& label);

// Copies `file` to $TERN_OUTPUT_DIR/<label>/<name>, making the folder. A copy
// that was asked for and fails is a test failure.
void KeepOutputFile(const std::string& label, const std::string& name, const boost::filesystem::path& file);

// Writes `bytes` to $TERN_OUTPUT_DIR/<label>/<name>, as KeepOutputFile.
void KeepOutput(const std::string& label, const std::string& name, std::string_view bytes);

} // namespace terntest
