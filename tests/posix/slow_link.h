// A program at a pseudo-terminal whose other side is a terminal at the far
// end of a slow link, as over ssh: what the program writes reaches the
// terminal half a round trip later, and what the terminal sends (its
// answers, the keys typed into it) reaches the program half a round trip
// after it is sent, every byte in the order it went. The terminal answers
// as xterm 379 did, the moment a question reaches it, and sends Ctrl+J and
// KP_Enter as xterm was recorded sending them with the modes it has on as
// they are typed (modifyOtherKeys, the application keypad). After the
// program, a stand-in for the shell reads what is left on the terminal.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

struct LinkSetup {
  int roundTripMs = 0;
  // The terminal is the program's controlling one, where keys can be put
  // back. Otherwise the program runs in a session and a user namespace of
  // its own, where the terminal is not its controlling one and it holds no
  // privilege, so that putting keys back is refused.
  bool keysGoBack = true;
  // The link holds each answer before its last byte for this long.
  int splitAnswersMs = 0;
};

// Whether a program set up as with LinkSetup::keysGoBack false is refused
// putting keys back here; `why` says why not where it is not.
bool keysRefusedWithoutControl(std::string& why);

class SlowLink {
 public:
  explicit SlowLink(const LinkSetup& setup);
  ~SlowLink();
  SlowLink(const SlowLink&) = delete;
  SlowLink& operator=(const SlowLink&) = delete;

  // Keys typed while the shell still has the terminal in its settings (a CR
  // becomes LF): they wait there when the program starts.
  void typeBeforeStart(std::string_view keys);
  // The program, the only word of its command line, with TERM=xterm.
  void start(const std::string& program);
  // True once the program has made the terminal raw.
  bool waitForRaw(int timeoutMs = 10000) const;
  // A signal to the program, as `kill` from elsewhere sends it.
  void sendSignal(int signalNumber) const;
  // Keys typed at the far end now; Ctrl+J is "\n".
  void type(std::string_view keys);
  void typeKeypadEnter();
  // Waits until the program has written `text`, on its way to the far end.
  bool waitForWritten(std::string_view text, int timeoutMs = 10000);
  // Waits until the far end has been sent `text` since the start.
  bool waitForScreen(std::string_view text, int timeoutMs = 10000);

  struct Ending {
    bool ended = false;
    int exitCode = -1;
    // Everything the far end was sent since the start.
    std::string screen;
    // What the shell found on the terminal after the program.
    std::string shell;
    // The modes the far end still has on, by name.
    std::string modesLeft;
    // Keys the far end sent in the form of a mode it had on.
    int keysInModeForms = 0;
  };
  // Waits for the program's end; then, with the terminal raw as a shell
  // sets it, reads what it holds a round trip and a margin later, where an
  // answer that came late would be.
  Ending finish(int timeoutMs = 30000);

 private:
  using Clock = std::chrono::steady_clock;
  struct Chunk {
    Clock::time_point due;
    std::string bytes;
  };

  void relay();
  void stopRelay();
  // Under the lock: bytes on their way to the program, behind all before them.
  void send(std::string bytes, Clock::time_point due);
  void sendKey(std::string_view plain, std::string_view inMode, bool modeOn);
  // Under the lock: a byte reaching the far end.
  void receive(char byte, Clock::time_point at);
  void act(const std::string& sequence, Clock::time_point at);
  void answer(const std::string& text, Clock::time_point at);

  const LinkSetup setup_;
  const Clock::duration half_;
  int master_ = -1;
  int slave_ = -1;
  int wake_[2] = {-1, -1};
  pid_t leader_ = -1;  // the shell's stand-in
  pid_t job_ = -1;     // the program
  bool reaped_ = false;
  std::thread relay_;

  std::mutex mutex_;
  std::condition_variable screenGrew_;
  bool stop_ = false;
  std::deque<Chunk> toFar_;
  std::deque<Chunk> toProgram_;
  Clock::time_point lastDue_{};
  // The far end.
  std::string screen_;
  // Everything the program has written, as it left it.
  std::string written_;
  std::string sequence_;
  bool paste_ = false;
  bool keypad_ = false;
  bool otherKeys_ = false;
  int keysInModeForms_ = 0;
};

// The text of a screen without its control sequences.
std::string withoutSequences(const std::string& screen);
