// print() through a writer of the test's own, in place of a platform's: the
// bytes of each call, and the pieces they are handed on in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/output.h"

namespace {

std::string written;
std::vector<int> pieces;

}  // namespace

void writeOutput(const char* bytes, int count) {
  written.append(bytes, static_cast<std::size_t>(count));
  pieces.push_back(count);
}

namespace {

void startCall() {
  written.clear();
  pieces.clear();
}

void expectNoEmptyPiece() {
  for (const int piece : pieces) EXPECT_GT(piece, 0);
}

TEST(Print, PercentSignsAndBytesOfEveryValue) {
  startCall();
  print("%%%s 100%% %c%c%c%%", "x", 0, 0x80, 0xFF);
  EXPECT_EQ(written, std::string("%x 100% \0\x80\xFF%", 12));
  startCall();
  print("%%%%");
  EXPECT_EQ(written, "%%");
}

// What is no conversion is text, written as it stands, and takes no
// argument. The compiler refuses such formats in the programs' literals;
// here it is told not to, to see what print does with them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
TEST(Print, OtherConversionsAndATrailingPercentAreText) {
  startCall();
  print("%d %x%c", 'y');
  EXPECT_EQ(written, "%d %xy");
  startCall();
  print("100%");
  EXPECT_EQ(written, "100%");
  startCall();
  print("%");
  EXPECT_EQ(written, "%");
  expectNoEmptyPiece();
}
#pragma GCC diagnostic pop

// Strings of any length, empty ones too, around and between the
// conversions: nothing is dropped, cut or repeated, and no piece is empty.
TEST(Print, AnyLength) {
  for (const int length : {0, 1, 63, 64, 65, 192, 5000}) {
    SCOPED_TRACE(length);
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    startCall();
    print("%s", text.c_str());
    EXPECT_EQ(written, text);
    expectNoEmptyPiece();
    startCall();
    print("%s%%%c:%s\n", text.c_str(), 'c', text.c_str());
    EXPECT_EQ(written, std::string(text).append("%c:").append(text).append("\n"));
    expectNoEmptyPiece();
  }
}

}  // namespace
