// The key script of the automation interface: white-space separated tokens,
// "#" comments, key names, "quoted text" typed one character a key, and
// numbers taken as KeyCodes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/key_codes.h"

// Parses `text` (UTF-8). On success fills `keys` and returns true; otherwise
// returns false with a one-line reason in `error`.
bool parseKeyScript(std::string_view text, std::vector<KeyCode>& keys, std::string& error);
