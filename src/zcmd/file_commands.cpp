/*
 * Makes, removes, copies, deletes, renames and moves files and folders for the interpreter. The
 * commands that accept patterns split their arguments into words, take out the switches and turn
 * the names into lists of entries with MatchingFiles. Copying has two stages: CopyCommand lets
 * SingleSourceJobs or JoinedJob build CopyJob records, and RunCopyJobs carries them out, each
 * through one CopyTarget that is begun, appended to, then finished or abandoned. MoveByCopying
 * takes the same steps when a rename cannot cross file systems. The global gInterrupted is tested
 * between files, and lastFailed in the interpreter records failures that are not reported through
 * Fail.
 */
#include "zcmd/file_commands.h"

#include <sys/stat.h>

#include <vector>

#include "platform/dos.h"
#include "platform/dos_dirs.h"
#include "zcmd/arguments.h"
#include "zcmd/console.h"
#include "zcmd/formatting.h"
#include "zcmd/questions.h"

namespace zcmd {

// The one name a command takes; false, with the error shown, for a switch, no name or more.
static bool OneName(Interpreter& in, const std::string& args, std::string& name) {
  // The whole line is read before the names are counted, so a switch anywhere on it is reported
  // ahead of a missing or extra name. With "A B" the error names B, the first word too many. name
  // is written only on success.
  std::vector<std::string> names;
  for (const Word& w : SplitWords(args)) {
    if (IsSwitch(w)) {
      Fail(in, "Invalid switch - " + w.text);
      return false;
    }
    names.push_back(w.text);
  }
  if (names.empty()) {
    Fail(in, "Required parameter missing");
    return false;
  }
  if (names.size() > 1) {
    Fail(in, "Too many parameters - " + names[1]);
    return false;
  }
  name = names[0];
  return true;
}

void MakeDirCommand(Interpreter& in, const std::string& args) {
  std::string name;
  if (!OneName(in, args, name)) return;
  if (MakeDir(name) != 0) Fail(in, "Unable to create directory");
}

void RemoveDirCommand(Interpreter& in, const std::string& args) {
  std::string name;
  if (!OneName(in, args, name)) return;
  int r = RemoveDir(name);
  if (r == 0) return;
  // Two codes have a message of their own; whatever else RemoveDir returns shares the last,
  // general text.
  if (r == kErrCurrentDirectory) return Fail(in, "Attempt to remove current directory - " + name);
  if (r == kErrAccessDenied) return Fail(in, "Access denied - " + name);
  Fail(in, "Invalid path, not directory,\nor directory not empty");
}

// Whether copy and move ask before they overwrite: in a batch file they do not, as in DOS;
// typed, they do unless /Y is given, on the command line or in COPYCMD; /-Y asks again.
static bool AsksByDefault(const Interpreter& in) {
  bool ask = !InBatchFile(in);
  // COPYCMD is read after the batch file default and overrides it, so /-Y there brings the
  // question back even inside a batch file. The last /Y or /-Y counts. Callers apply the switches
  // of their own command line over this result.
  for (const Word& w : SplitWords(GetEnv("COPYCMD"))) {
    bool minus;
    if (IsSwitch(w) && SwitchLetter(w, minus) == 'Y') ask = minus;
  }
  return ask;
}

// A pattern never counts as existing, because what it matches need not be the file about to be
// written.
static bool Exists(const std::string& name) {
  return !HasWildcards(name) && !MatchingFiles(name, true).empty();
}

// One input of a copy job. fromWildcard marks a file found by a pattern, which JoinedJob leaves
// out when it turns out to be the destination; a file named outright stays in.
struct CopySource {
  std::string name;
  Device device = Device::kNone;
  bool fromWildcard = false;
};

// One destination and what goes into it, in the order of sources. A finished job counts as one
// file copied, so joining three files reports 1. When destDevice is not kNone the output goes to
// that device, and dest serves only in error messages.
struct CopyJob {
  std::vector<CopySource> sources;
  std::string dest;
  Device destDevice = Device::kNone;
  bool keepTime = false;  // a plain copy keeps the date of its source; joined files do not
};

static void CopiedCount(int n) { Out(PadLeft(std::to_string(n), 9) + " file(s) copied\n"); }

// Ends a COPY that cannot go on. Unlike the argument errors, which go through Fail, the message is
// followed by the number of files copied so far, because those earlier jobs have taken effect.
static void CopyFailed(Interpreter& in, const std::string& message, int copied) {
  Out(message + "\n");
  CopiedCount(copied);
  in.lastFailed = true;
}

// The disk-full and write messages leave name out; a code without a case of its own reads as
// access denied.
static std::string CopyError(int code, const std::string& name) {
  switch (code) {
    case kErrFileNotFound:
      return "File not found - " + name;
    case kErrPathNotFound:
      return "Path not found - " + name;
    case kErrDiskFull:
      return "Insufficient disk space";
    case kErrWrite:
      return "Write fault error writing drive C";
    default:
      return "Access denied - " + name;
  }
}

// Copy with one source (it may hold wildcards): one job per file, or, for wildcards into
// one named file, one job that joins them.
static bool SingleSourceJobs(Interpreter& in, const std::string& source, const std::string& dest,
                             bool haveDest, std::vector<CopyJob>& jobs, bool& showNames) {
  Device destDevice = haveDest ? DeviceOf(dest) : Device::kNone;
  Device device = DeviceOf(source);
  // A device has no date to keep, so keepTime stays false. Without a destination there is nothing
  // to write to but the device itself, hence the refusal.
  if (device != Device::kNone) {
    if (!haveDest) {
      CopyFailed(in, "File cannot be copied onto itself", 0);
      return false;
    }
    CopyJob job;
    job.sources.push_back({source, device, false});
    job.dest = dest;
    job.destDevice = destDevice;
    jobs.push_back(job);
    return true;
  }
  // A folder stands for all the files in it.
  std::string pattern = source;
  // From here on a folder behaves as a wildcard source: its file names are shown, and a single
  // named destination receives the files joined.
  if (!HasWildcards(pattern) && (NamesFolder(pattern) || DirectoryExists(pattern)))
    pattern = JoinName(pattern, "*.*");
  bool wild = HasWildcards(pattern);
  std::vector<std::string> files = MatchingFiles(pattern);
  if (files.empty()) {
    CopyFailed(in, "File not found - " + source, 0);
    return false;
  }
  showNames = wild;
  // COPY without a destination counts as a copy into a folder; folder then stays empty below,
  // which stands for the current one.
  bool toFolder = !haveDest || NamesFolder(dest) || (!HasWildcards(dest) && DirectoryExists(dest));
  if (destDevice != Device::kNone || toFolder || HasWildcards(dest)) {
    std::string folder = !haveDest ? "" : toFolder ? dest : FolderPart(dest);
    // One job per match, so each file is asked about, dated and counted separately. Its new name
    // is its own when the target is a folder, else the destination's pattern filled in from it.
    for (const std::string& f : files) {
      CopyJob job;
      job.sources.push_back({f, Device::kNone, wild});
      job.destDevice = destDevice;
      job.keepTime = true;
      if (destDevice == Device::kNone)
        job.dest =
            JoinName(folder, toFolder ? LastName(f) : MapWildcardName(LastName(dest), LastName(f)));
      jobs.push_back(job);
    }
    return true;
  }
  // What remains is one named destination file. "A.TXT B.TXT" gives one source whose date is kept,
  // while "*.TXT ALL.TXT" joins the matches and takes no date from them, even if only one file
  // matches.
  CopyJob job;
  job.dest = dest;
  job.keepTime = !wild;
  // Wildcards into one file join the files they match; the destination is not one of them.
  for (const std::string& f : files)
    if (!wild || !SameDosFile(f, dest)) job.sources.push_back({f, Device::kNone, wild});
  // Reached only when every match of a pattern was the destination itself. A plain name equal to
  // its destination stays in the job and is refused by RunCopyJobs instead.
  if (job.sources.empty()) {
    CopyFailed(in, "File cannot be copied onto itself", 0);
    return false;
  }
  jobs.push_back(job);
  return true;
}

// Copy a+b[+...] [dest]: one job that joins the files, into dest or else into the first.
static bool JoinedJob(Interpreter& in, const std::vector<std::string>& sources,
                      const std::string& dest, bool haveDest, std::vector<CopyJob>& jobs) {
  CopyJob job;
  // Sources keep the order they were typed in, with a pattern's matches standing in its place. A
  // name without a match ends the command here, before anything has been written.
  for (const std::string& s : sources) {
    Device device = DeviceOf(s);
    if (device != Device::kNone) {
      job.sources.push_back({s, device, false});
      continue;
    }
    std::vector<std::string> files = MatchingFiles(s);
    if (files.empty()) {
      CopyFailed(in, "File not found - " + s, 0);
      return false;
    }
    for (const std::string& f : files) job.sources.push_back({f, Device::kNone, HasWildcards(s)});
  }
  job.destDevice = haveDest ? DeviceOf(dest) : Device::kNone;
  if (job.destDevice == Device::kNone) {
    // first refers into job.sources, so it must not be used once that list is replaced by kept
    // below. Entry 0 exists because each source above either added an entry or returned.
    const CopySource& first = job.sources[0];
    if (!haveDest && first.device != Device::kNone) {
      CopyFailed(in, "Required parameter missing", 0);
      return false;
    }
    // COPY A+B writes into A; COPY A+B DIR, with DIR a folder, writes A inside DIR. A join has one
    // output file, so a pattern left in the target is refused.
    std::string target = haveDest ? dest : first.name;
    if (NamesFolder(target) || (!HasWildcards(target) && DirectoryExists(target)))
      target = JoinName(target, LastName(first.name));
    if (HasWildcards(target)) {
      CopyFailed(in, "Invalid parameter - " + target, 0);
      return false;
    }
    job.dest = target;
    // A file a wildcard found is left out when it is the destination itself.
    std::vector<CopySource> kept;
    // A source named outright stays even when it is the target, as A is in COPY A+B; dropping it
    // would lose its contents from the result.
    for (const CopySource& s : job.sources)
      if (!s.fromWildcard || !SameDosFile(s.name, target)) kept.push_back(s);
    job.sources = kept;
  }
  jobs.push_back(job);
  return true;
}

// Runs the jobs in order and ends at the first error, a kStop answer or Ctrl+C; earlier jobs stay
// done. The count is written at the end and after errors, but not after kStop or Ctrl+C.
static void RunCopyJobs(Interpreter& in, std::vector<CopyJob>& jobs, bool showNames, bool ask) {
  int copied = 0;
  for (const CopyJob& job : jobs) {
    if (gInterrupted) return;
    CopyTarget t;
    int r = 0;
    std::string model;
    if (job.destDevice != Device::kNone) {
      r = BeginCopyToDevice(job.destDevice == Device::kNul, t);
    } else {
      // model becomes the first source that is a file, and stays empty when there are only
      // devices.
      bool destIsSource = false;
      for (const CopySource& s : job.sources) {
        if (s.device == Device::kNone && SameDosFile(s.name, job.dest)) destIsSource = true;
        if (s.device == Device::kNone && model.empty()) model = s.name;
      }
      // With several sources the destination may be among them. AppendFile then reads it after
      // BeginCopy, so this depends on BeginCopy leaving the old contents readable until
      // FinishCopy.
      if (destIsSource && job.sources.size() == 1)
        return CopyFailed(in, "File cannot be copied onto itself", copied);
      if (ask && !destIsSource && Exists(job.dest)) {
        // kNo skips this job and leaves it out of the count; kAll turns the question off for the
        // jobs that follow.
        Answer a = Ask("Overwrite " + job.dest + " (Yes/No/All)?", true);
        if (a == Answer::kStop) return;
        if (a == Answer::kNo) continue;
        if (a == Answer::kAll) ask = false;
      }
      r = BeginCopy(job.dest, model, t);
    }
    if (r != 0) return CopyFailed(in, CopyError(r, job.dest), copied);
    for (const CopySource& s : job.sources) {
      if (showNames) Out(s.name + "\n");
      // A kNul source matches neither branch: it adds nothing and r is still 0 from the step
      // before.
      if (s.device == Device::kCon)
        r = AppendInput(t, &gInterrupted);
      else if (s.device == Device::kNone)
        r = AppendFile(t, s.name, &gInterrupted);
      // Tested before r, so an interrupted append is abandoned without a message, whatever code it
      // returned.
      if (gInterrupted) return AbandonCopy(t);
      if (r != 0) {
        AbandonCopy(t);
        // A failed write or a full disk belongs to the destination, other codes to the source
        // being read.
        return CopyFailed(in, CopyError(r, r == kErrWrite || r == kErrDiskFull ? job.dest : s.name),
                          copied);
      }
    }
    r = FinishCopy(t, job.keepTime ? job.sources[0].name : "");
    if (r != 0) return CopyFailed(in, CopyError(r, job.dest), copied);
    ++copied;
  }
  CopiedCount(copied);
}

void CopyCommand(Interpreter& in, const std::string& args) {
  bool ask = AsksByDefault(in);
  std::vector<std::string> sources;
  std::string dest;
  bool haveDest = false, plus = false;
  // "+" arrives as a separator word, and plus says that the next name joins the sources. "A+B C"
  // gives sources A and B, then destination C, since plus is cleared after B. In "A B+C" the
  // destination is already taken, so C is one name too many.
  for (const Word& w : SplitWords(args, "+")) {
    if (w.separator) {
      plus = true;
      continue;
    }
    if (IsSwitch(w)) {
      bool minus;
      char letter = SwitchLetter(w, minus);
      // Files are always copied byte for byte: /A and /B change nothing, nor does /V.
      if (letter == 'Y')
        ask = minus;
      else if (minus || (letter != 'A' && letter != 'B' && letter != 'V'))
        return Fail(in, "Invalid switch - " + w.text);
      continue;
    }
    if (sources.empty() || (plus && !haveDest)) {
      sources.push_back(w.text);
    } else if (!haveDest) {
      dest = w.text;
      haveDest = true;
    } else {
      return Fail(in, "Too many parameters - " + w.text);
    }
    plus = false;
  }
  if (sources.empty()) return Fail(in, "Required parameter missing");
  std::vector<CopyJob> jobs;
  // The starting value serves joined copies; for a single file source SingleSourceJobs sets it to
  // whether a wildcard is in play.
  bool showNames = sources.size() > 1;
  bool built = sources.size() > 1
                   ? JoinedJob(in, sources, dest, haveDest, jobs)
                   : SingleSourceJobs(in, sources[0], dest, haveDest, jobs, showNames);
  if (built) RunCopyJobs(in, jobs, showNames, ask);
}

// Whether the file is one of the batch files running (or waiting for a CALL to come back) that
// are read from disk line by line.
static bool BatchFileRunning(const Interpreter& in, const std::string& name) {
  struct stat st;
  if (stat(HostPath(name).c_str(), &st) != 0) return false;
  // Compared by device and inode rather than by name, so another spelling of a running batch file,
  // or a link to it, is recognised too.
  for (const BatchFile& b : in.batches) {
    struct stat bst;
    if (!b.inMemory && stat(b.hostPath.c_str(), &bst) == 0 && bst.st_dev == st.st_dev &&
        bst.st_ino == st.st_ino)
      return true;
  }
  return false;
}

void DeleteCommand(Interpreter& in, const std::string& args) {
  bool each = false;
  std::vector<std::string> names;
  for (const Word& w : SplitWords(args)) {
    if (IsSwitch(w)) {
      bool minus;
      if (SwitchLetter(w, minus) != 'P' || minus) return Fail(in, "Invalid switch - " + w.text);
      each = true;
      continue;
    }
    names.push_back(w.text);
  }
  if (names.empty()) return Fail(in, "Required parameter missing");
  if (names.size() > 1) return Fail(in, "Too many parameters - " + names[1]);
  std::string pattern = names[0];
  if (!HasWildcards(pattern) && (NamesFolder(pattern) || DirectoryExists(pattern)))
    pattern = JoinName(pattern, "*.*");
  // This one question guards against deleting everything unasked; with /P each file gets its own
  // question instead. Any answer but kYes deletes nothing. A bare folder name comes here as well,
  // having just become a pattern.
  if (NamesEveryFile(pattern) && !each &&
      Ask("All files in directory will be deleted!\nAre you sure (Y/N)?", false) != Answer::kYes)
    return;
  const bool wild = HasWildcards(pattern);
  std::vector<std::string> files = MatchingFiles(pattern);
  if (files.empty()) return Fail(in, "File not found");
  for (const std::string& f : files) {
    if (gInterrupted) return;
    // A wildcard never takes a batch file that is being read line by line: the rest of it
    // would be lost. A name written out deletes it, as DOS does ("Batch file missing" follows).
    if (wild && BatchFileRunning(in, f)) {
      Fail(in, "Batch file running, not deleted - " + FullDosName(f));
      continue;
    }
    if (each) {
      Answer a = Ask(FullDosName(f) + ",    Delete (Y/N)?", false);
      if (a == Answer::kStop) return;
      if (a == Answer::kNo) continue;
    }
    // A file that cannot be removed is reported, and the loop goes on with the next.
    if (RemoveFile(f) != 0) Fail(in, "Access denied - " + f);
  }
}

void RenameCommand(Interpreter& in, const std::string& args) {
  std::vector<std::string> names;
  for (const Word& w : SplitWords(args)) {
    if (IsSwitch(w)) return Fail(in, "Invalid switch - " + w.text);
    names.push_back(w.text);
  }
  if (names.empty()) return Fail(in, "Required parameter missing");
  if (names.size() != 2) return Fail(in, "Invalid number of parameters");
  const std::string& pattern = names[1];
  // The new name is a name only: renaming never moves a file to another folder.
  if (!FolderPart(pattern).empty() || pattern.empty()) return Fail(in, "Invalid parameter");
  std::string folder = FolderPart(names[0]);
  // All matches are listed before the first rename, so a file whose new name also fits the pattern
  // is not picked up again.
  std::vector<std::string> entries = MatchingFiles(names[0], true);
  if (entries.empty()) return Fail(in, "Duplicate file name or file not found");
  for (const std::string& old : entries) {
    if (gInterrupted) return;
    std::string oldName = LastName(old);
    std::string newName = MapWildcardName(pattern, oldName);
    // A name that would not change is passed over without an error.
    if (newName == oldName) continue;
    std::string target = folder + newName;
    // A name taken, whatever its case, by another file; the file's own name in another
    // case is a new spelling of it.
    std::vector<std::string> taken = MatchingFiles(target, true);
    bool duplicate = newName.empty() || newName == "." || newName == ".." ||
                     (!taken.empty() && !SameDosFile(taken[0], old));
    // A duplicate never reaches RenameEntry, so the file already there is not replaced. It gets an
    // error code instead, which lets both kinds of failure share one message, and the remaining
    // entries are still tried.
    int r = duplicate ? kErrAccessDenied : RenameEntry(old, target, false);
    if (r != 0) Fail(in, "Duplicate file name or file not found");
  }
}

// The text MoveCommand puts in brackets after both names, which is why no name appears in it.
static std::string MoveError(int code) {
  switch (code) {
    case kErrFileNotFound:
    case kErrPathNotFound:
      return "Path not found";
    case kErrNotSameDevice:
      return "Not same device";
    case kErrDiskFull:
      return "Insufficient disk space";
    case kErrWrite:
      return "Write fault error writing drive C";
    default:
      return "Access denied";
  }
}

// A file moved to another file system: copied, then the original deleted. False when
// Ctrl+C stopped it, which leaves both names as they were.
static bool MoveByCopying(const std::string& from, const std::string& to, int& r) {
  // There are two results: false tells the caller to stop because of Ctrl+C, while true comes with
  // r holding 0 or the first error.
  CopyTarget t;
  r = BeginCopy(to, from, t);
  if (r == 0) r = AppendFile(t, from, &gInterrupted);
  if (gInterrupted) {
    AbandonCopy(t);
    return false;
  }
  if (r != 0) {
    AbandonCopy(t);
    return true;
  }
  r = FinishCopy(t, from);
  // The original is deleted only once FinishCopy has succeeded, so a failed copy leaves it in
  // place. If the deletion fails, r carries that error and both files exist.
  if (r == 0) r = RemoveFile(from);
  return true;
}

void MoveCommand(Interpreter& in, const std::string& args) {
  bool ask = AsksByDefault(in);
  std::vector<std::string> names;
  for (const Word& w : SplitWords(args, ",")) {
    if (w.separator) continue;
    if (IsSwitch(w)) {
      bool minus;
      if (SwitchLetter(w, minus) != 'Y') return Fail(in, "Invalid switch - " + w.text);
      ask = minus;
      continue;
    }
    names.push_back(w.text);
  }
  if (names.size() < 2) return Fail(in, "Required parameter missing");
  std::string dest = names.back();
  names.pop_back();
  std::vector<std::string> entries;
  // A source without a match is reported, but the others still move.
  for (const std::string& s : names) {
    std::vector<std::string> found = MatchingFiles(s, true);
    if (found.empty()) Fail(in, "File not found - " + s);
    entries.insert(entries.end(), found.begin(), found.end());
  }
  if (entries.empty()) return;
  bool intoFolder = NamesFolder(dest) || DirectoryExists(dest);
  // Entries are counted, not typed names, so a pattern that matches one file can still be moved to
  // a new name.
  if (!intoFolder && entries.size() > 1)
    return Fail(in, "Cannot move multiple files to a single file");
  for (const std::string& from : entries) {
    if (gInterrupted) return;
    std::string target = intoFolder ? JoinName(dest, LastName(from)) : dest;
    // same also holds when the names differ only in case. existing is then left empty, so the
    // entry is no obstacle to itself and MOVE a.txt A.TXT goes on to RenameEntry; only an
    // identical spelling is refused below.
    bool same = SameDosFile(from, target);
    std::vector<std::string> existing =
        same ? std::vector<std::string>() : MatchingFiles(target, true);
    // An entry of that name in another case is the one replaced.
    if (!existing.empty()) target = existing[0];
    std::string shown = FullDosName(from) + " => " + FullDosName(target);
    if (same && LastName(from) == LastName(target)) {
      Out(shown + " [Cannot move onto itself]\n");
      in.lastFailed = true;
      continue;
    }
    // Only a file can replace a file. If the target exists and either side is a folder, the entry
    // gets kErrAccessDenied without a rename being tried, whatever /Y says.
    bool fileOverFile = !existing.empty() && !DirectoryExists(target) && !DirectoryExists(from);
    if (fileOverFile && ask) {
      Answer a = Ask("Overwrite " + FullDosName(target) + " (Yes/No/All)?", true);
      if (a == Answer::kStop) return;
      if (a == Answer::kNo) continue;
      if (a == Answer::kAll) ask = false;
    }
    int r = !existing.empty() && !fileOverFile ? kErrAccessDenied : RenameEntry(from, target, true);
    // A file that cannot be renamed across file systems is copied, and r is overwritten with the
    // outcome; a folder is not copied and keeps "Not same device". A false return ends the command
    // before a result line is written.
    if (r == kErrNotSameDevice && !DirectoryExists(from) && !MoveByCopying(from, target, r)) return;
    Out(shown + (r == 0 ? " [ok]\n" : " [" + MoveError(r) + "]\n"));
    if (r != 0) in.lastFailed = true;
  }
}

}  // namespace zcmd
