// The --list mode; see list_mode.h.
#include "driver/list_mode.h"

#include <cstdio>
#include <new>
#include <unordered_map>
#include <vector>

#include "datafiles/data_files.h"
#include "datafiles/name_file.h"
#include "driver/failure_report.h"
#include "driver/phases.h"
#include "names/name_table.h"
#include "names/soundex.h"
#include "platform/ascii.h"
#include "platform/codepage437.h"
#include "platform/run_end.h"

namespace {

// One field of a CSV line: quoted when it holds a comma, a quote, a line
// break or a blank at either end, with quotes doubled.
std::string csvField(const std::string& text) {
  // The emptiness test must precede front() and back(), which are undefined on an empty string; an
  // empty field is written as nothing between its commas.
  bool quote = text.find_first_of(",\"\r\n") != std::string::npos ||
               (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return text;
  std::string out = "\"";
  for (char c : text) {
    // A quote inside the field is written twice: A "B" C becomes "A ""B"" C".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// A name's text in capitals: the key of its group of names equal but for
// letter case.
std::string groupKey(const std::string& name) {
  std::string key = name;
  raiseAsciiCase(key);
  return key;
}

// Whether the loading gave `loaded` a text other than `stored`, trailing
// blanks aside.
bool recapitalised(const std::string& stored, const std::string& loaded) {
  std::size_t end = stored.find_last_not_of(' ');
  return std::string_view(stored).substr(0, end == std::string::npos ? 0 : end + 1) != loaded;
}

// The list text of a gathered table.
std::string listText(NameTable& table, const StoredNameFile& stored, ListFormat format) {
  std::vector<NameEntry> entries;
  std::vector<std::string> codes;
  entries.reserve(static_cast<std::size_t>(table.size));
  std::unordered_map<std::string, int> equal;
  std::unordered_map<std::string, int> alike;  // names by Soundex code
  for (std::int32_t p = 1; p <= table.size; ++p) {
    entries.push_back(fetchEntry(table, static_cast<std::int16_t>(p)));
    ++equal[groupKey(entries.back().name)];
    codes.push_back(soundexCode(entries.back().name));
    ++alike[codes.back()];
  }
  std::string out;
  appendLine(out,
             {"position", "number", "name", "stored", "references", "equal", "sounds", "alike"},
             format);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const NameEntry& entry = entries[i];
    const std::string& storedName = stored.records[static_cast<std::size_t>(entry.number)].name;
    // A name without a code sounds like nothing but itself.
    const int alikeCount = codes[i].empty() ? 1 : alike[codes[i]];
    appendLine(out,
               {std::to_string(i + 1), std::to_string(entry.number), utf8OfText(entry.name),
                recapitalised(storedName, entry.name) ? utf8OfText(storedName) : "",
                std::to_string(entry.count), std::to_string(equal[groupKey(entry.name)]), codes[i],
                std::to_string(alikeCount)},
               format);
  }
  return out;
}

}  // namespace

// Appends one line of `fields`: tab-separated, or CSV with CRLF line ends.
void appendLine(std::string& out, const std::vector<std::string>& fields, ListFormat format) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += format == ListFormat::csv ? ',' : '\t';
    out += format == ListFormat::csv ? csvField(fields[i]) : fields[i];
  }
  out += format == ListFormat::csv ? "\r\n" : "\n";
}

namespace {

// Returns the exit status so that callers can report and leave in one statement.
int failed(const ProgramConstants& program, const RunFailure& failure) {
  std::fprintf(stderr, "%s\n", failureLine(program.programName, failure).c_str());
  return 1;
}

}  // namespace

int listNames(const ProgramConstants& program, const std::string& directory,
              const std::string& typedDirectory, ListFormat format, CapitalsMode capitals) {
  DataFolder folder;
  DataFileSet files;
  NameTable table;
  std::string text;
  try {
    std::int16_t individualCount = 0, marriageCount = 0;
    folder = settleDataDirectory(directory, typedDirectory, FolderUse::look);
    gatherNames(program, folder, TableUse::readOnly, capitals, files, table, individualCount,
                marriageCount, true);
    closeDataFiles(files);
    text = listText(table, readStoredNameFile(folder), format);
  } catch (const RunFailure& failure) {
    return failed(program, failure);
  } catch (const std::bad_alloc&) {
    return failed(program, RunFailure{"Out of memory", ""});
  }
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    return failed(program, RunFailure{"cannot write the list", ""});
  return 0;
}
