// DOSBox, started headless for the DOS runners. Each start costs most of a
// second, so a runner writes one batch for a whole table of cases.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace dosbox {

// A fresh folder for one run, with the DOS programs under test copied in
// (those of the DOS build, or of the folder TESKARO_PROGRAMS names); empty, with the reason in
// `error`, when there is none to copy.
std::filesystem::path makeWorkFolder(const std::string& name, std::string& error);

// Runs the lines of `batch` as a batch file on drive C:, which is `work`, and exits. False,
// with DOSBox's own messages in `error`, when DOSBox fails or outlasts its
// time.
bool run(const std::filesystem::path& work, const std::string& batch, std::string& error);

// The name of a test for case `index` (from 0) of a table: its number, then
// its name with letters, digits and '_' only: anything else, the bytes of é
// and α too, becomes one '_'.
std::string testName(size_t index, const std::string& name);

}  // namespace dosbox
