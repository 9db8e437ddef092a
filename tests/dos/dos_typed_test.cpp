// The typed-key cases, run by the DOS programs inside DOSBox with their keys
// coming from the keyboard: KEYS.COM puts each case's keys into the BIOS
// keyboard buffer, the program reads them through DOS with its output
// redirected, and LEFT.COM writes what it left waiting for the command line.
// The two helpers are assembled with this runner. All cases run in one DOSBox start.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "console/pc_keyboard.h"
#include "dos_box.h"
#include "key_name_parser.h"
#include "process.h"
#include "typed_cases.h"

namespace {

namespace fs = std::filesystem;

// A key as the BIOS keeps it in its buffer.
struct BiosKey {
  std::uint8_t character;
  std::uint8_t scan;
};

bool isGrey(PcKey key) {
  return key >= PcKey::kHome && key <= PcKey::kDelete;
}

// What the BIOS puts in its buffer for a key name of the typed cases. The
// enhanced keyboard's grey keys come with E0h as their character, which DOS
// turns into the 0 of an extended key; a character typed with Alt and the
// keypad comes with no scan code.
bool biosKey(const std::string& name, BiosKey& bios) {
  if (name == "\u00e9" || name == "\u03b1") {
    bios = {static_cast<std::uint8_t>(name == "\u00e9" ? 130 : 224), 0};
    return true;
  }
  if (name == "KP_Up") {
    // Num Lock off: the keypad's 8 is an arrow, as Shift makes it.
    const PcCode code = pcCode(PcKey::kPad8, modifier::kShift);
    bios = {code.character, code.scan};
    return true;
  }
  const ModifiedName split = splitModifiers(name);
  std::uint8_t modifiers = split.modifiers;
  bool shifted = false;
  const KeyName* named = keyOfName(split.key, shifted);
  if (named == nullptr) return false;
  const PcKey key = named->key;
  // Ctrl+C and Ctrl+@ name the key by its capital or shifted character.
  if (modifiers == 0 && shifted) modifiers = modifier::kShift;
  const PcCode code = pcCode(key, modifiers);
  const bool prefixed = code.extended() && isGrey(key) && modifiers != modifier::kAlt;
  bios = {static_cast<std::uint8_t>(prefixed ? 0xE0 : code.character), code.scan};
  return true;
}

std::string caseFile(const char* prefix, size_t index) {
  return prefix + std::to_string(index + 1) + ".TXT";
}

// One DOSBox start for every case that DOS can type.
class DosTyped : public testing::TestWithParam<size_t> {
 protected:
  static void SetUpTestSuite() {
    work_ = dosbox::makeWorkFolder("teskaro-dos-typed", error_);
    if (work_.empty()) return;
    for (const char* helper : {"KEYS.COM", "LEFT.COM"}) {
      fs::copy_file(fs::path(TESKARO_DOS_HELPERS) / helper, work_ / helper);
    }
    const std::vector<TypedCase>& cases = typedCases();
    std::string batch;
    for (size_t i = 0; i < cases.size(); ++i) {
      std::string keys;
      for (const std::string& name : cases[i].keys) {
        BiosKey bios{};
        if (!biosKey(name, bios)) {
          error_ = "no PC key for the name \"" + name + "\"";
          return;
        }
        keys += static_cast<char>(bios.character);
        keys += static_cast<char>(bios.scan);
      }
      const std::string n = std::to_string(i + 1);
      writeFile(work_ / ("K" + n + ".BIN"), keys);
      const char* program = cases[i].program == Program::kEncoder ? "TESKARO.COM" : "UNTESKAR.COM";
      // Each redirection makes its file whether or not the test holds, so it
      // is the contents that tell.
      const std::string status = " >> " + caseFile("ST", i) + "\n";
      batch += "KEYS.COM K" + n + ".BIN\n";
      batch += "IF ERRORLEVEL 1 ECHO the keys could not be put in" + status;
      batch += std::string(program) + " > " + caseFile("OUT", i) + "\n";
      batch += "IF ERRORLEVEL 1 ECHO exit status not 0" + status;
      batch += "LEFT.COM > " + caseFile("LEFT", i) + "\n";
      batch += "IF ERRORLEVEL 1 ECHO what was left could not be written" + status;
    }
    dosbox::run(work_, batch, error_);
  }

  static void TearDownTestSuite() {
    if (!work_.empty()) fs::remove_all(work_);
  }

  static fs::path work_;
  static std::string error_;
};

fs::path DosTyped::work_;
std::string DosTyped::error_;

TEST_P(DosTyped, WritesTheBytesAndLeavesOnlyWhatItDidNotTake) {
  const size_t i = GetParam();
  const TypedCase& typed = typedCases()[i];
  SCOPED_TRACE(typed.name);
  // A program that waits for more keys than it was given holds the run there
  // until DOSBox is stopped; the cases before it still count.
  ASSERT_TRUE(!work_.empty() && fs::exists(work_ / caseFile("LEFT", i)))
      << "DOSBox did not finish this case. " << error_;
  EXPECT_EQ(readFile(work_ / caseFile("OUT", i)), withCrLf(typed.expected));
  EXPECT_EQ(readFile(work_ / caseFile("LEFT", i)), typed.left);
  EXPECT_EQ(readFile(work_ / caseFile("ST", i)), "");
}

std::string caseName(const testing::TestParamInfo<size_t>& info) {
  return dosbox::testName(info.param, typedCases()[info.param].name);
}

INSTANTIATE_TEST_SUITE_P(Cases, DosTyped, testing::Range<size_t>(0, typedCases().size()), caseName);

}  // namespace
