// Texts from outside the program (key-script words, file and folder names)
// made safe to print on a terminal.
#pragma once

#include <string>
#include <string_view>

// `text` with every byte outside the printable ASCII range (32-126) written
// as \xNN (two capital hex digits), so that no control byte or escape
// sequence reaches the terminal. Printable bytes stay as they are.
std::string printableText(std::string_view text);
