#include "launcher/menu_terminal.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

void WaitForKeyBeforeClosing() {
  if (isatty(STDIN_FILENO) == 0) return;
  std::fputs("Press any key to close this window . . .", stderr);
  std::fflush(stderr);
  termios old{};
  const bool raw = tcgetattr(STDIN_FILENO, &old) == 0;
  if (raw) {
    // One key, whichever: without waiting for Enter, without showing it, and Ctrl+C too.
    termios key = old;
    key.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
    key.c_cc[VMIN] = 1;
    key.c_cc[VTIME] = 0;
    // Keys typed before the message came are not the answer to it.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &key);
  }
  char c = 0;
  while (read(STDIN_FILENO, &c, 1) < 0 && errno == EINTR) {
  }
  if (raw) tcsetattr(STDIN_FILENO, TCSANOW, &old);
  std::fputc('\n', stderr);
}
