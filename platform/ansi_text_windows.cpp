// The conversions between the ANSI code page and UTF-16; see
// ansi_text_windows.h.
#include "platform/ansi_text_windows.h"

#include <windows.h>

std::wstring wideOf(std::string_view text) {
  // Both system calls below fail on a length of 0, so an empty text is answered here.
  if (text.empty()) return {};
  // The first call, given no buffer, returns the length needed; the text's own length is passed,
  // so no ending zero is counted or written.
  int size = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string narrowOf(std::wstring_view wide) {
  if (wide.empty()) return {};
  int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                      nullptr, nullptr);
  return text;
}
