/*
 * Shows or sets the search path, prompt, version, volume, date and time. PathCommand and
 * PromptCommand tidy their argument and hand it to SetCommand, so both values are kept as
 * environment variables; ExpandPrompt turns prompt codes into the text to show. DateCommand and
 * TimeCommand share AskForNew, which receives ValidDate or ValidTime as its check. Both checks
 * take the typed text apart with Numbers, and their verdict only selects the message, since no
 * clock is set.
 */
#include "zcmd/info_commands.h"

#include <cstdio>
#include <cstdlib>

#include "platform/dos.h"
#include "platform/dos_case.h"
#include "platform/dos_dirs.h"
#include "zcmd/arguments.h"
#include "zcmd/console.h"
#include "zcmd/formatting.h"
#include "zcmd/internal_commands.h"
#include "zcmd/parse.h"

namespace zcmd {

const char kVersionText[] = "ZCMD Version 1.0";

// The value after PATH or PROMPT: leading blanks and an "=" taken off.
static std::string ValueOf(const std::string& args) {
  // Blanks go on both sides of the "=": " = C:\DOS" gives "C:\DOS". Only one "=" is taken off, so
  // "==X" gives "=X".
  std::string value = TrimLeft(args);
  if (!value.empty() && value[0] == '=') value = TrimLeft(value.substr(1));
  return value;
}

void PathCommand(Interpreter& in, const std::string& args) {
  std::string value = TrimRight(ValueOf(args));
  // An empty value asks to see the path, so clearing it needs a sign of its own: a lone ";"
  // becomes "PATH=" with nothing after it.
  if (value.empty()) {
    std::string path = GetEnv("PATH");
    Out(path.empty() ? "No Path\n" : "PATH=" + path + "\n");
    return;
  }
  // Set as SET sets it, within the same room for the environment.
  SetCommand(in, "PATH=" + (value == ";" ? std::string() : value));
}

void VerCommand(Interpreter&, const std::string&) { Out("\n" + std::string(kVersionText) + "\n"); }

std::string VolumeLines() {
  uint32_t serial = VolumeSerial();
  char line[64];
  // The 32-bit serial is shown as two halves of four hex digits: 0x1A2B3C4D gives 1A2B-3C4D.
  std::snprintf(line, sizeof line, " Volume Serial Number is %04X-%04X\n",
                static_cast<unsigned>(serial >> 16), static_cast<unsigned>(serial & 0xFFFF));
  return " Volume in drive C has no label\n" + std::string(line);
}

void VolCommand(Interpreter& in, const std::string& args) {
  std::vector<Word> words = SplitWords(args);
  if (words.size() > 1) return Fail(in, "Too many parameters - " + words[1].text);
  if (!words.empty()) {
    const std::string& d = words[0].text;
    // The length is tested first, so d[1] is read only where it exists. "C" and "C:\" are both
    // refused for their length.
    if (d.size() != 2 || d[1] != ':' || !DriveExists(d[0]))
      return Fail(in, "Invalid drive specification");
  }
  Out("\n" + VolumeLines());
}

void PromptCommand(Interpreter& in, const std::string& args) {
  // Trailing blanks are kept: they stand between the prompt and what is typed.
  SetCommand(in, "PROMPT=" + ValueOf(args));
}

std::string ExpandPrompt(const std::string& codes) {
  const std::string& text = codes.empty() ? std::string("$P$G") : codes;
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '$') {
      out.push_back(text[i]);
      continue;
    }
    // A "$" at the very end has no code after it and shows nothing.
    if (++i >= text.size()) break;
    switch (UpperCase(std::string(1, text[i]))[0]) {
      case 'P':
        out += GetCurDir();
        break;
      case 'G':
        out += '>';
        break;
      case 'L':
        out += '<';
        break;
      case 'B':
        out += '|';
        break;
      case 'Q':
        out += '=';
        break;
      case '$':
        out += '$';
        break;
      case 'T':
        out += ClockTime(GetDateTime());
        break;
      case 'D':
        out += LongDate(GetDateTime());
        break;
      case 'V':
        out += kVersionText;
        break;
      case 'N':
        out += GetCurDir().substr(0, 1);
        break;
      case '_':
        out += '\n';
        break;
      case 'E':
        out += '\x1b';
        break;
      case 'H':
        // Takes back the last character built so far, even one that came from another code:
        // "$T$H$H$H" turns 13:07:09.27 into 13:07:09.
        if (!out.empty()) out.pop_back();
        break;
      default:
        break;  // an unknown code shows nothing
    }
  }
  return out;
}

// The numbers of a typed date or time, separated by any of seps; false when it holds
// anything else or more than max numbers.
static bool Numbers(const std::string& text, const std::string& seps, size_t max,
                    std::vector<int>& numbers, std::vector<size_t>& widths) {
  numbers.clear();
  widths.clear();
  size_t i = 0;
  while (i < text.size()) {
    size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    // A group needs one to four digits, which keeps atoi within range and makes a doubled
    // separator fail.
    if (i == start || i - start > 4) return false;
    numbers.push_back(std::atoi(text.substr(start, i - start).c_str()));
    widths.push_back(i - start);
    if (numbers.size() > max) return false;
    if (i == text.size()) break;
    // A separator must have something after it, so "3-5-" fails. Different separators may be
    // mixed, as in "3/5-24".
    if (seps.find(text[i]) == std::string::npos || ++i == text.size()) return false;
  }
  return !numbers.empty();
}

static bool ValidDate(const std::string& text) {
  std::vector<int> n;
  std::vector<size_t> w;
  if (!Numbers(text, "-/.", 3, n, w) || n.size() != 3) return false;
  int month = n[0], day = n[1], year = n[2];
  // The typed width decides, not the value: "24" means 2024 and "80" means 1980, but "0024" stays
  // year 24 and fails the range check below.
  if (w[2] <= 2)
    year += year >= 80 ? 1900 : 2000;
  else if (w[2] != 4)
    return false;
  if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1) return false;
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  // The table gives February 29 days, so the leap year is checked apart: 2-29-24 passes and
  // 2-29-23 does not. The month was checked above, which keeps the index in range.
  return day <= kDays[month - 1] && (month != 2 || day <= 28 || leap);
}

static bool ValidTime(const std::string& typed) {
  std::string text = typed;
  char half = 0;
  if (!text.empty()) {
    char last = UpperCase(text.substr(text.size() - 1))[0];
    // The half-day letter is cut off before the numbers are read: "1:07p" leaves "1:07". A letter
    // alone leaves nothing, which Numbers refuses.
    if (last == 'A' || last == 'P') {
      half = last;
      text = TrimRight(text.substr(0, text.size() - 1));
    }
  }
  std::vector<int> n;
  std::vector<size_t> w;
  if (!Numbers(text, ":.", 4, n, w)) return false;
  for (size_t k = 1; k < w.size(); ++k)
    if (w[k] > 2) return false;
  // One limit for each of the four numbers Numbers may return here; missing ones are not checked,
  // so "13" alone is valid.
  int limits[] = {23, 59, 59, 99};
  for (size_t k = 0; k < n.size(); ++k)
    if (n[k] > limits[k]) return false;
  // With a letter the hour must be 1 to 12, so "13:07p" and "0:07a" are refused.
  return half == 0 || (n[0] >= 1 && n[0] <= 12);
}

// Shows the current value, then asks until the answer is empty or valid; a valid one is
// refused, as the host's clock stays as it is.
static void AskForNew(Interpreter& in, const std::string& args, const std::string& current,
                      const std::string& question, bool (*valid)(const std::string&),
                      const std::string& invalid, const std::string& refused) {
  // A value on the command line is tried first, without showing the current one. If it is invalid,
  // clearing typed below makes the loop ask.
  std::string typed = Trim(args);
  if (typed.empty()) Out(current + "\n");
  for (;;) {
    if (typed.empty()) {
      Out(question);
      std::string line;
      LineStatus status = ReadLine(line);
      // Without a complete line there is no answer to judge, so the command ends rather than
      // asking again.
      if (status != LineStatus::kLine) {
        Out("\n");
        return;
      }
      typed = Trim(line);
      if (typed.empty()) return;
    }
    if (valid(typed)) return Fail(in, refused);
    Out(invalid + "\n");
    typed.clear();
  }
}

void DateCommand(Interpreter& in, const std::string& args) {
  AskForNew(in, args, "Current date is " + LongDate(GetDateTime()),
            "Enter new date (mm-dd-yy): ", ValidDate, "Invalid date", "System date not changed");
}

void TimeCommand(Interpreter& in, const std::string& args) {
  AskForNew(in, args, "Current time is " + LongTime(GetDateTime()), "Enter new time: ", ValidTime,
            "Invalid time", "System time not changed");
}

}  // namespace zcmd
