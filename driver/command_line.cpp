// Command-line parsing; see command_line.h.
#include "driver/command_line.h"

#include <string_view>

CommandLine parseCommandLine(int argc, char** argv) {
  CommandLine line;
  int i = 1;
  for (; i < argc; ++i) {
    std::string_view word = argv[i];
    if (word == "--") {
      ++i;
      break;
    }
    if (word == "--help") {
      line.help = true;
    } else if (word == "--version") {
      line.version = true;
    } else if (word == "--keys" || word == "--screen-log") {
      if (i + 1 >= argc) {
        line.error = std::string(word) + " needs a file";
        return line;
      }
      (word == "--keys" ? line.keysPath : line.screenLogPath) = argv[++i];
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
  return line;
}

std::string withFinalBackslash(std::string directory) {
  if (directory.empty() || directory.back() != '\\') directory += '\\';
  return directory;
}

std::string writtenDirectoryOfTail(const std::string& tail) {
  std::size_t start = tail.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  return withFinalBackslash(tail.substr(start));
}

std::string directoryOfTail(const std::string& tail) {
  std::string directory = writtenDirectoryOfTail(tail);
  for (char& c : directory)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return directory;
}

std::string usageText(const char* programName) {
  std::string name = programName;
  return "usage: " + name + " [--keys FILE] [--screen-log FILE] [--] [DIRECTORY ...]\n" +
         "       " + name + " --help | --version\n";
}
