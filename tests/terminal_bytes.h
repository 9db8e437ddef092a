// The bytes of the modes and questions the programs send a terminal, as
// xterm's control sequences document them, and the answers real terminals
// gave: the one place the tests write them out.
#pragma once

#include <string>

namespace bytes {
inline const std::string kPasteOn = "\x1b[?2004h";
inline const std::string kPasteOff = "\x1b[?2004l";
inline const std::string kKeypadOn = "\x1b=";
inline const std::string kKeypadOff = "\x1b>";
inline const std::string kOtherKeysOn = "\x1b[>4;2m";
inline const std::string kOtherKeysOff = "\x1b[>4m";
inline const std::string kKittyPush = "\x1b[>1u";
inline const std::string kKittySet = "\x1b[=1;1u";
inline const std::string kKittyPop = "\x1b[<u";
inline const std::string kQuestions = "\x1b[>c\x1b[c";
inline const std::string kPrimary = "\x1b[c";
// xterm 379 and kitty 0.26.5.
inline const std::string kXtermSecondary = "\x1b[>41;379;0c";
inline const std::string kXtermPrimary = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
inline const std::string kKittySecondary = "\x1b[>1;4000;26c";
inline const std::string kKittyPrimary = "\x1b[?62;c";
}  // namespace bytes
