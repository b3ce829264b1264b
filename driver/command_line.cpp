// Command-line parsing; see command_line.h.
#include "driver/command_line.h"

#include <string_view>

#include "platform/ascii.h"

CommandLine parseCommandLine(int argc, char** argv) {
  CommandLine line;
  int i = 1;
  for (; i < argc; ++i) {
    std::string_view word = argv[i];
    if (word == "--") {
      ++i;
      break;
    }
    if (word == "--help" || word == "-h") {
      line.help = true;
    } else if (word == "--version") {
      line.version = true;
    } else if (word == "--merge-duplicates") {
      line.mergeDuplicates = true;
    } else if (word == "--quiet") {
      line.quiet = true;
    } else if (word == "--backup") {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        line.error = "--backup needs a folder";
        return line;
      }
      line.backupDirectory = argv[++i];
    } else if (word == "--keys" || word == "--screen-log" || word == "--decisions" ||
               word == "--report") {
      if (i + 1 >= argc) {
        line.error = std::string(word) + " needs a file";
        return line;
      }
      (word == "--keys"         ? line.keysPath
       : word == "--screen-log" ? line.screenLogPath
       : word == "--decisions"  ? line.decisionsPath
                                : line.reportPath) = argv[++i];
    } else if (word == "--list" || word == "--check") {
      if (i + 1 >= argc) {
        line.error = std::string(word) + " needs a directory";
        return line;
      }
      if (line.look != LookMode::none) {
        line.error = "--list and --check go alone";
        return line;
      }
      line.look = word == "--list" ? LookMode::list : LookMode::check;
      line.lookDirectory = argv[++i];
    } else if (word == "--format=tsv" || word == "--format=csv") {
      line.format = word == "--format=csv" ? ListFormat::csv : ListFormat::tsv;
      line.formatGiven = true;
    } else if (word.size() > 1 && word[0] == '-') {
      line.error = "unknown option " + std::string(word);
      return line;
    } else {
      break;
    }
  }
  for (; i < argc; ++i) {
    if (!line.tail.empty()) line.tail += ' ';
    line.tail += argv[i];
  }
  if (!line.decisionsPath.empty() && line.mergeDuplicates)
    line.error = "--decisions and --merge-duplicates go alone";
  else if (line.formatGiven && line.look != LookMode::list)
    line.error = "--format goes with --list";
  else if (line.look != LookMode::none &&
           (!line.keysPath.empty() || !line.screenLogPath.empty() || line.mergeDuplicates ||
            !line.tail.empty() || !line.decisionsPath.empty() || !line.reportPath.empty()))
    line.error = "--list and --check take one DIRECTORY and no other option";
  return line;
}

std::string withFinalBackslash(std::string directory) {
  if (directory.empty() || directory.back() != '\\') directory += '\\';
  return directory;
}

std::string typedDirectoryOfTail(const std::string& tail) {
  std::size_t start = tail.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  return withFinalBackslash(tail.substr(start));
}

std::string directoryOfTail(const std::string& tail) {
  std::string directory = typedDirectoryOfTail(tail);
  raiseAsciiCase(directory);
  return directory;
}

std::string usageText(const char* programName) {
  std::string name = programName;
  const std::string indent(name.size() + 8, ' ');
  return "usage: " + name + " [--keys FILE] [--screen-log FILE] [--merge-duplicates] [--quiet]\n" +
         indent + "[--backup DIR] [--] [DIRECTORY ...]\n" + "       " + name +
         " --list DIRECTORY [--format=tsv|--format=csv]\n" + "       " + name +
         " --check DIRECTORY\n" + "       " + name + " --help | -h | --version\n" +
         "\n"
         "  --keys FILE         run without a terminal, the keys taken from FILE\n"
         "  --screen-log FILE   write a snapshot of the screen at each key to FILE\n"
         "  --merge-duplicates  as the review starts, merge every group of names spelled\n"
         "                      exactly alike into its member with the most references\n"
         "  --quiet             leave out the lines that tell at the end what the run did\n"
         "  --backup DIR        before anything is changed, copy NAME2.DAT, INDIV2.DAT and\n"
         "                      MARR2.DAT into DIR (made when missing; a DIR that holds one\n"
         "                      of them is refused), each copy flushed and compared\n"
         "  --list DIRECTORY    print the names as the review screen first lists them,\n"
         "                      tab-separated (--format=tsv) or as CSV (--format=csv)\n"
         "  --check DIRECTORY   verify the database and report its problems; exit status\n"
         "                      0 when it is sound, 1 when not\n"
         "                      (--list and --check open every file for reading only)\n"
         "  -h, --help          print this help\n"
         "  --version           print the version\n"
         "\n"
         "Exit status: 0 after a complete run, 1 after a failure report, 2 for a usage\n"
         "error. The manual page mender-mem(1) tells more.\n";
}

std::string reviewKeysText() {
  return "\nKeys on the review screen:\n"
         "  arrows, Page Up, Page Down, Home, End  move the highlight, page through the names\n"
         "  F2        merge every name spelled exactly like the highlighted one into it\n"
         "  F3        find: type a text, the page starts at the first name not sorting before it\n"
         "  Enter     type a new text for the highlighted name, or the text of a name to merge\n"
         "            it into\n"
         "  Ctrl+F10  delete the highlighted name (its references are cleared)\n"
         "  F9        take back the latest decision of this review; again for the one before\n"
         "  Esc       end the review; the changes are then made\n"
         "  Ctrl+C    leave without changing anything: nothing is written to INDIV2.DAT,\n"
         "            MARR2.DAT or NAME2.DAT before the review has ended\n";
}
