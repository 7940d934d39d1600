/*
 * Flushes pending output, then blocks for a single key from the input script or a single byte from
 * standard input.
 */
#include "platform/text_mode.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/input.h"

void WaitKeyInTextMode() {
  std::fflush(stdout);
  if (std::getenv("ZORPLEX_SCRIPT")) {
    if (OpenInputBackend()) {
      NextKey();
      CloseInputBackend();
    }
    return;
  }
  termios saved{};
  bool raw = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
  if (raw) {
    termios t = saved;
    t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
  }
  char c;
  ssize_t n = read(STDIN_FILENO, &c, 1);
  (void)n;
  // The settings belong to the terminal and outlast the program: without this the shell could stay
  // without echo.
  if (raw) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}
