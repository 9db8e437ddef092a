// The shared cases, run by the DOS programs inside DOSBox, with standard
// input a file on drive C: and on drive D:; and output to a full disk. All
// cases run in one DOSBox start.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "cases.h"
#include "dos_box.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;

// The drives the input files lie on. DOS gives a file's drive in the low
// bits of its device word, the same word that tells a file from a device:
// D: is drive 3, so two of those bits are set.
const char* const kInputDrives[] = {"C", "D"};

// A 160 KB floppy, FAT12, full: its one file, FULL.TXT, fills its one good
// cluster to the last byte, and every other cluster is marked bad. What is
// added to the file gets no room. (Into a new file DOSBox writes without
// room, somewhere, and says all was written.)
std::string fullFloppy() {
  constexpr int kSectorBytes = 512;
  constexpr int kSectors = 320;
  constexpr int kRootEntries = 64;
  constexpr int kFirstDataSector = 1 + 2 + kRootEntries * 32 / kSectorBytes;
  constexpr int kClusters = kSectors - kFirstDataSector;
  std::string image(kSectors * kSectorBytes, '\0');
  const auto put16 = [&image](int at, int value) {
    image[at] = static_cast<char>(value & 0xFF);
    image[at + 1] = static_cast<char>(value >> 8);
  };
  image.replace(0, 11, "\xEB\x3C\x90TESKARO ");
  put16(0x0B, kSectorBytes);
  image[0x0D] = 1;  // sectors a cluster
  put16(0x0E, 1);   // the boot sector
  image[0x10] = 2;  // FATs
  put16(0x11, kRootEntries);
  put16(0x13, kSectors);
  image[0x15] = static_cast<char>(0xFE);  // single-sided, 8 sectors a track
  put16(0x16, 1);                         // sectors a FAT
  put16(0x18, 8);
  put16(0x1A, 1);
  put16(0x1FE, 0xAA55);
  for (int fat = 1; fat <= 2; ++fat) {
    const int start = fat * kSectorBytes;
    // Entries 0 and 1 hold the media byte; from 2 on, FF7h marks a bad cluster.
    const auto entry = [&image, start](int n, int value) {
      const int at = start + n * 3 / 2;
      if (n % 2 == 0) {
        image[at] = static_cast<char>(value & 0xFF);
        image[at + 1] = static_cast<char>((image[at + 1] & 0xF0) | (value >> 8));
      } else {
        image[at] = static_cast<char>((image[at] & 0x0F) | ((value & 0x0F) << 4));
        image[at + 1] = static_cast<char>(value >> 4);
      }
    };
    entry(0, 0xFFE);
    entry(1, 0xFFF);
    entry(2, 0xFFF);
    for (int n = 3; n < 2 + kClusters; ++n) entry(n, 0xFF7);
  }
  const int root = 3 * kSectorBytes;
  image.replace(root, 11, "FULL    TXT");
  image[root + 11] = 0x20;  // archive
  put16(root + 26, 2);      // its cluster
  put16(root + 28, kSectorBytes);
  image.replace(kFirstDataSector * kSectorBytes, kSectorBytes, std::string(kSectorBytes, 'x'));
  return image;
}

std::string command(const Case& c) {
  std::string line = c.program == Program::kEncoder ? "TESKARO.COM" : "UNTESKAR.COM";
  for (const std::string& arg : c.args) line += " " + arg;
  return line;
}

TEST(Dos, SharedCases) {
  std::string error;
  const fs::path work = dosbox::makeWorkFolder("teskaro-dos", error);
  ASSERT_FALSE(work.empty()) << error;
  fs::create_directories(work / "d");
  writeFile(work / "FULL.IMG", fullFloppy());

  const std::vector<Case>& cases = sharedCases();
  std::string batch = "MOUNT D \"" + (work / "d").string() + "\"\nIMGMOUNT A FULL.IMG -t floppy\n";
  for (size_t i = 0; i < cases.size(); ++i) {
    for (const char* drive : kInputDrives) {
      const std::string n = std::to_string(i + 1) + drive;
      writeFile(work / (std::string(drive) == "C" ? "" : "d") / ("IN" + n + ".TXT"), cases[i].keys);
      // The redirection makes the status file whether or not the test holds,
      // so it is its contents that tell.
      batch.append(command(cases[i]))
          .append(" < ")
          .append(drive)
          .append(":IN")
          .append(n)
          .append(".TXT > OUT")
          .append(n)
          .append(".TXT\n");
      batch += "IF ERRORLEVEL 1 ECHO failed > ST" + n + ".TXT\n";
    }
  }
  // Nothing more fits on the disk, so the first write is short: status 1
  // and nothing else.
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    batch += command(cases[i]) + " < IN" + n + "C.TXT >> A:FULL.TXT\n";
    batch += "IF NOT ERRORLEVEL 1 ECHO 0 >> FULL" + n + ".TXT\n";
    batch += "IF ERRORLEVEL 2 ECHO 2 or more >> FULL" + n + ".TXT\n";
    batch += "IF ERRORLEVEL 1 IF NOT ERRORLEVEL 2 ECHO 1 >> FULL" + n + ".TXT\n";
  }
  ASSERT_TRUE(dosbox::run(work, batch, error)) << error;

  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    for (const char* drive : kInputDrives) {
      SCOPED_TRACE(std::string("input on drive ") + drive);
      const std::string n = std::to_string(i + 1) + drive;
      ASSERT_TRUE(fs::exists(work / ("OUT" + n + ".TXT"))) << "DOSBox did not run case " << n;
      EXPECT_EQ(readFile(work / ("OUT" + n + ".TXT")), withCrLf(cases[i].expected));
      EXPECT_EQ(readFile(work / ("ST" + n + ".TXT")), "") << "exit status not 0";
    }
    EXPECT_EQ(readFile(work / ("FULL" + std::to_string(i + 1) + ".TXT")), "1\r\n")
        << "the exit status into a full disk";
  }
  fs::remove_all(work);
}

// The tail as DOS hands it over, the program's name left out, given byte
// for byte by RUN.COM (DOSBox's shell puts a blank before a switch right
// behind the name, as in TESKARO/?, and drops trailing blanks): the
// switch, blanks alone, and tails up to the most DOS gives (126 characters,
// 63 words). Any word at all asks for the help; blanks ask for nothing.
TEST(Dos, CommandTails) {
  std::string words = " a";
  for (int i = 1; i < 63; ++i) words += " a";
  const std::string run = encoderOutput("fred ", kFredMangle);
  const struct {
    const char* why;
    std::string tail;
    std::string expected;
  } rows[] = {
      {"a switch right behind the name", "/?", kEncoderHelp + run},
      {"blanks only", "   \t ", run},
      {"nothing at all", "", run},
      {"two words", " -h more", kEncoderHelp + run},
      {"63 words, all that fit", words, kEncoderHelp + run},
      {"one word of 125 characters", " " + std::string(125, 'X'), kEncoderHelp + run},
      // DOS keeps 126 and a CR; a caller of EXEC may give 127 and no CR.
      {"a 127th character is not read", std::string(126, ' ') + "X", run},
  };
  std::string error;
  const fs::path work = dosbox::makeWorkFolder("teskaro-dos-tails", error);
  ASSERT_FALSE(work.empty()) << error;
  fs::copy_file(fs::path(TESKARO_DOS_HELPERS) / "RUN.COM", work / "RUN.COM");
  writeFile(work / "IN.TXT", "fred\r");
  std::string batch;
  for (size_t i = 0; i < std::size(rows); ++i) {
    const std::string n = std::to_string(i + 1);
    writeFile(work / ("TAIL" + n + ".TXT"), rows[i].tail);
    batch.append("RUN.COM TESKARO.COM TAIL")
        .append(n)
        .append(".TXT < IN.TXT > OUT")
        .append(n)
        .append(".TXT\n");
    batch += "IF ERRORLEVEL 1 ECHO failed > ST" + n + ".TXT\n";
  }
  ASSERT_TRUE(dosbox::run(work, batch, error)) << error;
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].why);
    const std::string n = std::to_string(i + 1);
    EXPECT_EQ(readFile(work / ("OUT" + n + ".TXT")), withCrLf(rows[i].expected));
    EXPECT_EQ(readFile(work / ("ST" + n + ".TXT")), "") << "exit status not 0";
  }
  fs::remove_all(work);
}

}  // namespace
