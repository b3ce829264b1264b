// Tests of the key script: key names, quoted text in code page 437, numbers,
// comments and the tokens that are errors.
#include "platform/key_script.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// Parses a script that must succeed and returns its keys. EXPECT_TRUE does not stop the test: a
// failed parse is recorded with the script and the parser's message, and whatever keys were
// collected are still returned for the caller to compare.
std::vector<KeyCode> parsed(const std::string& text) {
  std::vector<KeyCode> keys;
  std::string error;
  EXPECT_TRUE(parseKeyScript(text, keys, error)) << text << ": " << error;
  return keys;
}

// Puts the scan code in the high byte and leaves the low byte zero: 0x3B becomes 0x3B00. KeyCode
// holds a signed 16-bit value, so codes from 0x80 up come out negative: 0x85 gives 0x8500, which
// is -31488.
KeyCode scan(int code) {
  return static_cast<KeyCode>(static_cast<std::uint16_t>(code << 8));
}

TEST(KeyScriptTest, KeyNamesWhateverTheirCase) {
  struct Case {
    const char* name;
    KeyCode key;
  };
  const Case cases[] = {
      {"F1", scan(0x3B)},
      {"f1", scan(0x3B)},
      {"F2", scan(0x3C)},
      {"F5", scan(0x3F)},
      {"F9", scan(0x43)},
      {"F10", scan(0x44)},
      {"F11", scan(0x85)},
      {"f12", scan(0x86)},
      {"Enter", 13},
      {"ENTER", 13},
      {"esc", 27},
      {"Tab", 9},
      {"BackSpace", 8},
      {"Insert", scan(0x52)},
      {"delete", scan(0x53)},
      {"Home", scan(0x47)},
      {"END", scan(0x4F)},
      {"PageUp", scan(0x49)},
      {"pagedown", scan(0x51)},
      {"Up", scan(0x48)},
      {"DOWN", scan(0x50)},
      {"Left", scan(0x4B)},
      {"right", scan(0x4D)},
      {"Ctrl+F10", scan(0x67)},
      {"ctrl+f10", scan(0x67)},
      {"CTRL+LEFT", scan(0x73)},
      {"Ctrl+Right", scan(0x74)},
  };
  // Each name is a whole script by itself, so the result must be exactly one key; a stray extra
  // key fails as well as a wrong one.
  for (const Case& c : cases) EXPECT_EQ(parsed(c.name), std::vector<KeyCode>{c.key}) << c.name;
  // These literals pin scan() itself. The table above builds its expectations with it, so a wrong
  // shift there would otherwise be harder to tell from a parser error.
  EXPECT_EQ(scan(0x3B), 0x3B00);
  EXPECT_EQ(scan(0x67), 0x6700);
  EXPECT_EQ(scan(0x49), 0x4900);
}

TEST(KeyScriptTest, QuotedTextTypesEachCharacter) {
  struct Case {
    const char* script;
    std::vector<KeyCode> keys;
  };
  // Scripts are UTF-8 while the expected keys are code page 437, so the two bytes C3 A9 must
  // become the single key 130. In the raw strings a backslash stands for itself: the script holds
  // two of them and types one. Empty quotes are valid and type nothing, and the blank between two
  // quoted texts is not typed.
  const Case cases[] = {
      {R"("ab C")", {'a', 'b', ' ', 'C'}},
      {R"("C:\\KCB\\")", {'C', ':', '\\', 'K', 'C', 'B', '\\'}},
      {R"("say \"hi\"")", {'s', 'a', 'y', ' ', '"', 'h', 'i', '"'}},
      {R"("")", {}},
      {"\"caf\xC3\xA9\"", {'c', 'a', 'f', 130}},          // é
      {"\"\xC3\xBC\"", {129}},                            // ü
      {"\"\xE2\x96\x91\xE2\x96\x93\"", {176, 178}},       // ░ ▓
      {"\"\xC3\xB1\xC3\x91\xC3\x9F\"", {164, 165, 225}},  // ñ Ñ ß
      {"\"\xE2\x95\x94\xE2\x95\x90\"", {201, 205}},       // ╔ ═
      {"\"\xE2\x94\x80\"", {196}},                        // ─
      {"\"a\" \"b\" Enter", {'a', 'b', 13}},
  };
  for (const Case& c : cases) EXPECT_EQ(parsed(c.script), c.keys) << c.script;
}

TEST(KeyScriptTest, NumbersAreKeyCodesAsTheyStand) {
  struct Case {
    const char* script;
    KeyCode key;
  };
  // Decimal and hexadecimal name the same codes: 0x3B00 is 59 * 256 = 15104, the code of F1.
  // Values above 32767 wrap to negative, so 65535 is -1. "0" must yield one key with code 0, not
  // an empty list.
  const Case cases[] = {
      {"97", 97},     {"0", 0},      {"0x3B00", 0x3B00},     {"0X3b00", 0x3B00},
      {"0x61", 97},   {"255", 255},  {"0x6700", 0x6700},     {"15104", 0x3B00},
      {"0xFFFF", -1}, {"65535", -1}, {"0x8500", scan(0x85)},
  };
  for (const Case& c : cases) EXPECT_EQ(parsed(c.script), std::vector<KeyCode>{c.key}) << c.script;
}

TEST(KeyScriptTest, CommentsRunToTheEndOfTheLineOutsideQuotes) {
  EXPECT_EQ(parsed("F1 # Esc Enter\nEsc"), (std::vector<KeyCode>{0x3B00, 27}));
  EXPECT_EQ(parsed("# only a comment"), std::vector<KeyCode>{});
  // The comment needs no blank before it: "#" ends the word F1, and the line's end brings the
  // parser back to reading keys.
  EXPECT_EQ(parsed("F1#Esc\n97"), (std::vector<KeyCode>{0x3B00, 97}));
  // Inside quotes "#" is an ordinary character; the second one, after the closing quote, hides "c"
  // although that is quoted too.
  EXPECT_EQ(parsed("\"a#b\" # \"c\""), (std::vector<KeyCode>{'a', '#', 'b'}));
  EXPECT_EQ(parsed("  \t\r\n Enter \r\n\t Tab  "), (std::vector<KeyCode>{13, 9}));
}

TEST(KeyScriptTest, TokensAreSeparatedByWhatTheCLibraryCallsWhiteSpace) {
  // Every byte between two numbers: white space in the "C" locale parts them,
  // "#" starts a comment, and any other byte makes one token of no known form.
  for (int byte = 1; byte < 256; ++byte) {
    // Digits are covered by the error case too: the smallest number they can make is 97098, which
    // is above 65535.
    const std::string script = "97" + std::string(1, static_cast<char>(byte)) + "98";
    std::vector<KeyCode> keys;
    std::string error;
    const bool ok = parseKeyScript(script, keys, error);
    // The int from 1 to 255 is passed as it is, because std::isspace is undefined for negative
    // values other than EOF, which a plain char above 127 could become.
    if (std::isspace(byte)) {
      EXPECT_EQ(keys, (std::vector<KeyCode>{97, 98})) << "byte " << byte;
    } else if (byte == '#') {
      EXPECT_EQ(keys, std::vector<KeyCode>{97});
    } else {
      EXPECT_FALSE(ok) << "byte " << byte;
    }
  }
}

TEST(KeyScriptTest, TokensOfNoKnownFormAreErrors) {
  // Many entries are one step away from a valid token: a name one letter short or long, 65536 just
  // past the largest number, "0x" with no digits. "F1 Foo" shows that a good key does not save a
  // script with a bad word after it, and the last entry that a word may not run straight into a
  // quote. The euro sign is valid UTF-8 with no code in code page 437, whereas the byte FF is not
  // UTF-8 at all.
  const char* cases[] = {
      "F13",
      "Ctrl+F1",
      "Enterr",
      "Ente",
      "Rigth",
      "Ctrl+Leff",
      "Ctrl+Rightt",
      "F0",
      "Shift+Tab",
      "x",
      "-1",
      "65536",
      "0x10000",
      "0x",
      "0xG1",
      "12ab",
      "F1 Foo",
      "\"open",
      "\"bad \\n escape\"",
      "\"euro \xE2\x82\xAC\"",
      "\"\xFF\"",
      "\"tab\there\"",
      "F1\"x\"",
  };
  for (const char* script : cases) {
    std::vector<KeyCode> keys;
    std::string error;
    EXPECT_FALSE(parseKeyScript(script, keys, error)) << script;
    EXPECT_FALSE(error.empty()) << script;
  }
}

TEST(KeyScriptTest, ErrorsNameTheirLineAndEchoOnlyPrintableBytes) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      // A quote left open ends at its line, whatever follows.
      {"F1\n\"open\nEnter \"x\"\n", "line 2: quoted text without its closing quote"},
      {"F1\n\"open\r\nEnter\n", "line 2: quoted text without its closing quote"},
      {"\n\n\"open", "line 3: quoted text without its closing quote"},
      {"\"a\"\n\"b\n\"c\"", "line 2: quoted text without its closing quote"},
      // Unknown words come back with control bytes and non-ASCII escaped.
      {"F1\nEsc\x1B[2J", "line 2: unknown key \"Esc\\x1B[2J\""},
      {"\x07\x7F", "line 1: unknown key \"\\x07\\x7F\""},
      {"Entr\xC3\xA9"
       "e",
       "line 1: unknown key \"Entr\\xC3\\xA9e\""},
      {"\"\xE2\x82\xAC\"", "line 1: a character with no code page 437 code"},
  };
  for (const Case& c : cases) {
    std::vector<KeyCode> keys;
    std::string error;
    EXPECT_FALSE(parseKeyScript(c.script, keys, error)) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
}

TEST(KeyScriptTest, AWholeScript) {
  const char* script =
      "# warning screen, then the menu\n"
      "F1\n"
      "Down Down Enter   # choose the third place\n"
      "\"Sm\xC3\xAFth\" Enter\n"
      "0x3B00 Ctrl+F10 esc\n";
  // The character ï, two bytes in the script, arrives as the one key 139. F1 and 0x3B00 give the
  // same code, and the words in the comments add no keys.
  EXPECT_EQ(parsed(script), (std::vector<KeyCode>{0x3B00, scan(0x50), scan(0x50), 13, 'S', 'm', 139,
                                                  't', 'h', 13, 0x3B00, 0x6700, 27}));
}

}  // namespace

namespace {

TEST(KeyScriptTest, AWordEndsAtTheFirstBlankOrCommentWhateverItsLength) {
  // Words of every length up to 40, after every amount of leading text, each
  // ended by each byte that ends a word or by the end of the script: a
  // number with leading zeros is its value, a word no key has is reported
  // whole.
  const std::string enders[] = {" ", "\t", "\n", "\v", "\f", "\r", "#c", ""};
  for (int lead = 0; lead < 17; ++lead) {
    for (int length = 1; length <= 40; ++length) {
      for (const std::string& end : enders) {
        const std::string prefix = std::string(static_cast<std::size_t>(lead), ' ');
        // Zeros pad the number to the wanted length: length 3 gives "007", and even 39 zeros
        // before the 7 must not count as overflow.
        const std::string number = std::string(static_cast<std::size_t>(length - 1), '0') + "7";
        // After a comment the rest of the line is the comment's.
        const bool comment = end == "#c";
        EXPECT_EQ(parsed(prefix + number + end + (comment ? " Esc" : "")), std::vector<KeyCode>{7})
            << "lead " << lead << " length " << length;
        std::string word;
        // The letters differ from place to place, so a word cut short or read from the wrong
        // offset shows in the message. Length 3 gives "abc", which the next line turns into "qbc".
        for (int k = 0; k < length; ++k) word.push_back(static_cast<char>('a' + k % 26));
        word[0] = 'q';  // no key name starts with it
        std::vector<KeyCode> keys;
        std::string error;
        // The "x" behind the ender shows where the word stopped. After white space it is a second
        // unknown word, yet the error must name the first; after "#c" it belongs to the comment;
        // with no ender it joins the word, so the message expects it there. The line stays 1 even
        // for "\n", since the word stands before the newline.
        EXPECT_FALSE(parseKeyScript(prefix + word + end + "x", keys, error));
        EXPECT_EQ(error, "line 1: unknown key \"" + word + (end.empty() ? "x" : "") + "\"")
            << "lead " << lead << " length " << length;
      }
    }
  }
}

}  // namespace
