// The scratch folder on Windows; see scratch_folder.h. It is made in the
// user's temporary folder, which only the user (and the administrators) may
// read, and named in the form that no drive variable maps ("\\?\C:\..."),
// so that a drive C standing for a DOSBox folder does not move it.
#include <windows.h>

#include <random>
#include <vector>

#include "platform/ansi_text_windows.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "platform/scratch_folder.h"

std::string makeScratchFolder() {
  wchar_t temporary[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
  if (length == 0 || length > MAX_PATH) failRun("Path not found", "the temporary folder");
  std::wstring base(temporary, length);
  if (base.back() != L'\\') base += L'\\';
  if (base.rfind(L"\\\\?\\", 0) != 0)
    base = base.rfind(L"\\\\", 0) == 0 ? L"\\\\?\\UNC\\" + base.substr(2) : L"\\\\?\\" + base;
  static const wchar_t letters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  for (int tries = 0; tries < 100; ++tries) {
    std::wstring name = base + L"mender-dry-run-";
    for (int i = 0; i < 6; ++i) name += letters[random() % 36];
    if (CreateDirectoryW(name.c_str(), nullptr)) return narrowOf(name) + "\\";
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  const std::string folder = narrowOf(base);
  failRun("Path/File access error", folder + ": no scratch folder could be made there");
}

void removeScratchFolder(const std::string& hostPath) {
  if (hostPath.empty()) return;
  const std::wstring folder = wideOf(hostPath);
  std::vector<std::wstring> entries;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") entries.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  for (const std::wstring& name : entries) DeleteFileW((folder + name).c_str());
  RemoveDirectoryW(folder.c_str());
}
