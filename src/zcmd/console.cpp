#include "zcmd/console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "zcmd/parse.h"

namespace zcmd {

volatile std::sig_atomic_t gInterrupted = 0;

static void OnInterrupt(int) { gInterrupted = 1; }

void InstallInterruptHandler() {
  struct sigaction sa = {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  sigaction(SIGINT, &sa, nullptr);
}

// An exec resets caught signals by itself; without one, the child would keep the handler and
// merely set its own copy of the flag.
void DefaultInterruptHandling() { signal(SIGINT, SIG_DFL); }

static bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      // Output that waits (a full pipe, a stopped terminal) is dropped at Ctrl+C.
      if (errno == EINTR && !gInterrupted) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

static bool gDosTextOut = false;

bool SetDosTextOutput(bool on) {
  bool was = gDosTextOut;
  gDosTextOut = on;
  return was;
}

bool Out(const std::string& text) {
  if (!gDosTextOut || text.find('\n') == std::string::npos) return WriteAll(1, text);
  std::string dos;
  for (size_t i = 0; i < text.size(); ++i) {
    // A line that already ends in CR LF stays as it is: "a\nb\r\n" becomes "a\r\nb\r\n".
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) dos += '\r';
    dos += text[i];
  }
  return WriteAll(1, dos);
}

bool OutBytes(const std::string& bytes) { return WriteAll(1, bytes); }
void Err(const std::string& text) { WriteAll(2, text); }

LineStatus ReadLine(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    char c;
    ssize_t n = read(0, &c, 1);
    if (n < 0) {
      if (errno == EINTR) {
        if (gInterrupted) return LineStatus::kInterrupted;
        continue;
      }
      break;
    }
    if (n == 0) break;
    any = true;
    if (c == '\n') break;
    // The rest of an overlong line is still read and dropped, so the next call starts at the next
    // line.
    if (line.size() <= kMaxLineLength) line.push_back(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any ? LineStatus::kLine : LineStatus::kEnd;
}

int ReadKey() {
  if (isatty(0)) {
    termios old;
    if (tcgetattr(0, &old) == 0) {
      termios raw = old;
      // ISIG stays on, so Ctrl+C still raises SIGINT and ends the read with EINTR.
      raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      tcsetattr(0, TCSANOW, &raw);
      unsigned char c = 0;
      ssize_t n = read(0, &c, 1);
      // Saved now because the tcsetattr below may change errno.
      int err = errno;
      if (n == 1) {
        // An arrow or function key sends several bytes; they all belong to this one key.
        raw.c_cc[VMIN] = 0;
        tcsetattr(0, TCSANOW, &raw);
        unsigned char rest[16];
        // With VMIN and VTIME both 0 the read returns 0 once nothing is waiting, which ends the
        // loop.
        while (read(0, rest, sizeof rest) > 0) {
        }
      }
      // Put back before any of the returns, or the terminal would stay without echo and line
      // editing.
      tcsetattr(0, TCSANOW, &old);
      if (n == 1) return c;
      if (n < 0 && err == EINTR) return 3;
      return -1;
    }
  }
  std::string line;
  switch (ReadLine(line)) {
    case LineStatus::kEnd:
      return -1;
    case LineStatus::kInterrupted:
      return 3;
    case LineStatus::kLine:
      break;
  }
  return line.empty() ? '\r' : static_cast<unsigned char>(line[0]);
}

using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline, -1 without one.
static int Left(bool timed, Clock::time_point deadline) {
  if (!timed) return -1;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Polls standard input until it can be read (kKey), the time is up or Ctrl+C comes. With
// readable false nothing is polled: the time passes alone.
static KeyWait WaitUntil(bool timed, Clock::time_point deadline, bool readable) {
  for (;;) {
    int wait = Left(timed, deadline);
    if (wait == 0) return KeyWait::kTimeout;
    pollfd fd = {0, POLLIN, 0};
    int n = poll(&fd, readable ? 1 : 0, wait);
    if (n > 0) return KeyWait::kKey;
    if (n == 0) return KeyWait::kTimeout;
    if (errno != EINTR) return KeyWait::kEnd;
    if (gInterrupted) return KeyWait::kInterrupted;
  }
}

static KeyWait ReadOneByte(unsigned char& key) {
  for (;;) {
    ssize_t n = read(0, &key, 1);
    if (n == 1) return KeyWait::kKey;
    if (n < 0 && errno == EINTR) {
      if (gInterrupted) return KeyWait::kInterrupted;
      continue;
    }
    return KeyWait::kEnd;
  }
}

// One key within the time; input that ends before it leaves the time to run out. Without a
// time the read itself waits, so that nothing but the read stands between the key and us.
static KeyWait WaitAndRead(int timeoutMs, unsigned char& key) {
  if (timeoutMs < 0) return ReadOneByte(key);
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  KeyWait w = WaitUntil(true, deadline, true);
  if (w == KeyWait::kKey) w = ReadOneByte(key);
  if (w == KeyWait::kEnd) w = WaitUntil(true, deadline, false);
  return w;
}

// The terminal's settings while BeginKeys has it read single keys.
static bool gKeysRaw = false;
static termios gCooked;

void BeginKeys() {
  if (gKeysRaw || !isatty(0) || tcgetattr(0, &gCooked) != 0) return;
  termios raw = gCooked;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  gKeysRaw = tcsetattr(0, TCSANOW, &raw) == 0;
}

void EndKeys() {
  if (!gKeysRaw) return;
  tcsetattr(0, TCSANOW, &gCooked);
  gKeysRaw = false;
}

KeyWait WaitForKey(int timeoutMs, unsigned char& key) {
  KeyWait w = WaitAndRead(timeoutMs, key);
  termios raw;
  if (w == KeyWait::kKey && gKeysRaw && tcgetattr(0, &raw) == 0) {
    // The other bytes of an arrow or function key, already there, belong to this key.
    raw.c_cc[VMIN] = 0;
    tcsetattr(0, TCSANOW, &raw);
    unsigned char rest[16];
    while (read(0, rest, sizeof rest) > 0) {
    }
    raw.c_cc[VMIN] = 1;
    tcsetattr(0, TCSANOW, &raw);
  }
  return w;
}

bool AskTerminateBatch() {
  bool terminal = isatty(0);
  Err("Terminate batch job (Y/N)? ");
  for (;;) {
    int key = ReadKey();
    if (key < 0 || key == 'y' || key == 'Y') {
      Err("Y\n");
      return true;
    }
    if (key == 'n' || key == 'N') {
      Err("N\n");
      return false;
    }
    // A terminal waits for a proper key; each line of other input is an answer of its own.
    if (!terminal) Err("\nTerminate batch job (Y/N)? ");
  }
}

void ClearScreen() {
  if (isatty(1)) Out("\033[H\033[2J");
}

}  // namespace zcmd
