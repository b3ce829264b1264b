// Windows only: texts in the ANSI code page, as the command line and the
// environment give them, and their UTF-16 form, which the system's calls
// take. A character the code page cannot hold comes back as the code page's
// default character.
#pragma once

#include <string>
#include <string_view>

std::wstring wideOf(std::string_view text);
std::string narrowOf(std::wstring_view wide);
