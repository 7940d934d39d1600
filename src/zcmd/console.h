#pragma once
// The terminal side of the interpreter: output, reading lines and single keys, and Ctrl+C.

#include <csignal>
#include <string>

namespace zcmd {

// Set by the Ctrl+C handler; the batch loop asks "Terminate batch job (Y/N)?" when it is set.
extern volatile std::sig_atomic_t gInterrupted;

// Catches SIGINT without restarting interrupted reads and waits, so a pending Ctrl+C is seen.
void InstallInterruptHandler();
// Gives a child process the default SIGINT again (for children that do not exec).
void DefaultInterruptHandling();

// Writes to standard output / standard error, unbuffered so children and redirections mix
// correctly with our own output. Out reports whether everything was written.
// While standard output is redirected into a file by a command line (SetDosTextOutput), Out
// ends each line with CR LF, as DOS text is; OutBytes writes a file's own bytes (TYPE) as they
// are. SetDosTextOutput returns the setting before.
bool Out(const std::string& text);
bool OutBytes(const std::string& bytes);
bool SetDosTextOutput(bool on);
void Err(const std::string& text);

enum class LineStatus { kLine, kEnd, kInterrupted };
// Reads one line from standard input, byte by byte so nothing meant for a child program is
// taken. CR before the LF is dropped. kEnd only when nothing at all was read. Of a line
// longer than kMaxLineLength one character more is kept.
LineStatus ReadLine(std::string& line);

// One key: on a terminal a single keystroke without Enter, otherwise one line of input (its
// first character, CR for an empty line). -1 at the end of input; 3 when Ctrl+C interrupted.
int ReadKey();

// From BeginKeys to EndKeys a terminal on standard input gives single keystrokes without
// Enter and without echo. Other input is left as it is.
void BeginKeys();
void EndKeys();

// What waiting for a key with WaitForKey ended in.
enum class KeyWait { kKey, kTimeout, kEnd, kInterrupted };
// Waits for one key for up to timeoutMs (without end when negative): between BeginKeys and
// EndKeys on a terminal a keystroke (the bytes an arrow or function key sends make one key,
// its first byte), otherwise the next byte of standard input, so that every byte is a key of
// its own. kInterrupted at Ctrl+C; kEnd when input has ended, which with a time limit comes
// as kTimeout once the time is up.
KeyWait WaitForKey(int timeoutMs, unsigned char& key);

// "Terminate batch job (Y/N)?" until Y or N; the end of input counts as Y.
bool AskTerminateBatch();

// Clears the terminal when standard output is one.
void ClearScreen();

}  // namespace zcmd
