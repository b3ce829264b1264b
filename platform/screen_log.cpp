// The screen log file and the snapshot format; see screen_log.h.
#include "platform/screen_log.h"

#include <cerrno>
#include <cstdio>

#include "platform/codepage437.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/speaker.h"

namespace {
// Renders the console as text and appends it to one log file. A non-null logFile is also the open
// flag, and the logging routines return quietly without it. Each snapshot is flushed as it is
// written, so earlier ones do not wait in a buffer for the end of the run. Both failure paths
// clear logFile before reporting, so a key taken afterwards logs nothing.
std::FILE* logFile = nullptr;
std::string logPath;
int keysLogged = 0;

// Appends `text`; a write that fails closes the log, so that nothing more is
// tried, and ends the run with the system's failure report.
void append(const std::string& text) {
  if (!logFile) return;
  errno = 0;
  bool written = std::fwrite(text.data(), 1, text.size(), logFile) == text.size();
  if (written && std::fflush(logFile) == 0) return;
  // A short write need not set errno, so EIO stands in when it is still 0 after the reset above.
  int error = errno != 0 ? errno : EIO;
  std::fclose(logFile);
  logFile = nullptr;
  failErrno(error, logPath);
}
}  // namespace

bool openScreenLog(const std::string& hostPath) {
  if (logFile) std::fclose(logFile);
  logFile = std::fopen(hostPath.c_str(), "wb");
  logPath = hostPath;
  keysLogged = 0;
  return logFile != nullptr;
}

bool screenLogOpen() {
  return logFile != nullptr;
}

std::string screenSnapshot(std::string_view label) {
  const ConsoleState& screen = consoleState();
  char line[160];
  std::snprintf(line, sizeof line, " cursor=%d,%d %s shape=%d-%d bells=%d tones=%d\n", screen.row,
                screen.column, screen.cursorShown ? "shown" : "hidden", screen.cursorStart,
                screen.cursorEnd, bellCount(), toneCount());
  std::string out(label);
  out += line;
  for (const auto& row : screen.cells) {
    for (const auto& cell : row) appendUtf8(out, glyphOf(cell.character));
    out += '\n';
  }
  static const char* hex = "0123456789ABCDEF";
  for (const auto& row : screen.cells) {
    for (const auto& cell : row) {
      // High half first: attribute 0x1F is written as 1F, two digits per cell.
      out += hex[cell.attribute >> 4];
      out += hex[cell.attribute & 15];
    }
    out += '\n';
  }
  return out;
}

void logKeySnapshot() {
  if (!logFile) return;
  append(screenSnapshot("@key " + std::to_string(++keysLogged)));
}

void logEndSnapshot() {
  if (!logFile) return;
  append(screenSnapshot("@end"));
  // fclose ends the stream even when it fails, so the pointer is dropped beforehand and cannot be
  // used again.
  std::FILE* file = logFile;
  logFile = nullptr;
  if (std::fclose(file) != 0) failErrno(errno != 0 ? errno : EIO, logPath);
}
