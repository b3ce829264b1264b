// Tests of terminal key decoding: the byte sequences of each terminal family,
// ncurses' predefined key codes and typed characters, each as a KeyCode.
#include "platform/key_sequences.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

// This must come before curses.h is included: it keeps ncurses from defining its functions as
// macros too, whose short common names would rewrite the same names in C++ code.
#define NCURSES_NOMACROS 1
#include <curses.h>

namespace {

// Expected codes are written out as literals, not taken from the code under test: a scan code in
// the high byte and zero in the low byte.
constexpr KeyCode kF1 = 0x3B00;
constexpr KeyCode kF5 = 0x3F00;
constexpr KeyCode kF6 = 0x4000;
constexpr KeyCode kF10 = 0x4400;
// 0x8500 does not fit a signed 16-bit KeyCode as a positive number; the casts make the wrap to a
// negative value explicit. The same holds for F12 below.
constexpr KeyCode kF11 = static_cast<KeyCode>(static_cast<std::uint16_t>(0x8500));
constexpr KeyCode kF12 = static_cast<KeyCode>(static_cast<std::uint16_t>(0x8600));
constexpr KeyCode kHome = 0x4700;
constexpr KeyCode kUp = 0x4800;
constexpr KeyCode kPageUp = 0x4900;
constexpr KeyCode kLeft = 0x4B00;
constexpr KeyCode kRight = 0x4D00;
constexpr KeyCode kEnd = 0x4F00;
constexpr KeyCode kDown = 0x5000;
constexpr KeyCode kPageDown = 0x5100;
constexpr KeyCode kInsert = 0x5200;
constexpr KeyCode kDelete = 0x5300;
constexpr KeyCode kCtrlF10 = 0x6700;
constexpr KeyCode kCtrlLeft = 0x7300;
constexpr KeyCode kCtrlRight = 0x7400;

// One sequence and the key it must give. The terminal's name serves only the failure message; it
// is not passed to the decoder, which sees the bytes alone.
struct SequenceCase {
  const char* terminal;
  std::string_view bytes;
  KeyCode code;
};

// What each terminal family sends, key by key.
constexpr SequenceCase kSequenceCases[] = {
    {"xterm", "\033OP", kF1},          {"xterm", "\033OQ", 0x3C00},
    {"xterm", "\033OR", 0x3D00},       {"xterm", "\033OS", 0x3E00},
    {"xterm", "\033[15~", kF5},        {"xterm", "\033[17~", kF6},
    {"xterm", "\033[18~", 0x4100},     {"xterm", "\033[19~", 0x4200},
    {"xterm", "\033[20~", 0x4300},     {"xterm", "\033[21~", kF10},
    {"xterm", "\033[23~", kF11},       {"xterm", "\033[24~", kF12},
    {"xterm", "\033OA", kUp},          {"xterm", "\033OB", kDown},
    {"xterm", "\033OC", kRight},       {"xterm", "\033OD", kLeft},
    {"xterm", "\033[A", kUp},          {"xterm", "\033[B", kDown},
    {"xterm", "\033[C", kRight},       {"xterm", "\033[D", kLeft},
    {"xterm", "\033OH", kHome},        {"xterm", "\033OF", kEnd},
    {"xterm", "\033[H", kHome},        {"xterm", "\033[F", kEnd},
    {"xterm", "\033[2~", kInsert},     {"xterm", "\033[3~", kDelete},
    {"xterm", "\033[5~", kPageUp},     {"xterm", "\033[6~", kPageDown},
    {"xterm", "\033OM", 13},           {"xterm", "\033[21;5~", kCtrlF10},
    {"xterm", "\033[1;5D", kCtrlLeft}, {"xterm", "\033[1;5C", kCtrlRight},
    {"rxvt", "\033[11~", kF1},         {"rxvt", "\033[12~", 0x3C00},
    {"rxvt", "\033[13~", 0x3D00},      {"rxvt", "\033[14~", 0x3E00},
    {"rxvt", "\033[15~", kF5},         {"rxvt", "\033[21~", kF10},
    {"rxvt", "\033[7~", kHome},        {"rxvt", "\033[8~", kEnd},
    {"rxvt", "\033[A", kUp},           {"rxvt", "\033[2~", kInsert},
    {"rxvt", "\033[5~", kPageUp},      {"rxvt", "\033[21^", kCtrlF10},
    {"rxvt", "\033Od", kCtrlLeft},     {"rxvt", "\033Oc", kCtrlRight},
    {"linux", "\033[[A", kF1},         {"linux", "\033[[B", 0x3C00},
    {"linux", "\033[[C", 0x3D00},      {"linux", "\033[[D", 0x3E00},
    {"linux", "\033[[E", kF5},         {"linux", "\033[17~", kF6},
    {"linux", "\033[21~", kF10},       {"linux", "\033[1~", kHome},
    {"linux", "\033[4~", kEnd},        {"linux", "\033[2~", kInsert},
    {"linux", "\033[3~", kDelete},     {"linux", "\033[5~", kPageUp},
    {"linux", "\033[6~", kPageDown},   {"linux", "\033[D", kLeft},
    {"screen", "\033[1~", kHome},      {"screen", "\033[4~", kEnd},
    {"screen", "\033OP", kF1},         {"screen", "\033OA", kUp},
    {"tmux", "\033[1~", kHome},        {"tmux", "\033[4~", kEnd},
    {"tmux", "\033OP", kF1},           {"tmux", "\033[21;5~", kCtrlF10},
    {"tmux", "\033[1;5D", kCtrlLeft},  {"tmux", "\033[1;5C", kCtrlRight},
    {"tmux", "\033[5~", kPageUp},      {"tmux", "\033[6~", kPageDown},
};

// Makes a sequence readable in a failure message by writing the escape byte as \E, so "\033[A"
// shows as "\E[A" and the terminal running the tests does not act on it. Other bytes are copied
// unchanged.
std::string printable(std::string_view bytes) {
  std::string out;
  for (char c : bytes) out += c == '\033' ? std::string("\\E") : std::string(1, c);
  return out;
}

TEST(KeySequencesTest, EachTerminalsSequencesGiveTheirKeyCodes) {
  // The decoder has one answer for a sequence whichever terminal sends it, so a sequence listed
  // under several families must carry the same code in each: "\033[21~" is F10 for xterm, rxvt and
  // linux alike. A new row that contradicts an old one cannot pass.
  for (const SequenceCase& sample : kSequenceCases)
    EXPECT_EQ(keyCodeOfSequence(sample.bytes), sample.code)
        << sample.terminal << " " << printable(sample.bytes);
}

TEST(KeySequencesTest, UnknownPartialAndLongerSequencesGiveNoKey) {
  // A sequence must match in full. "\033[21" is only the start of F10's, and "\033OPx" is F1's
  // with a byte too many. Others are neighbours of known ones: "\033[[F" follows the linux
  // console's F5, and "\033[1;5A" has the form of Ctrl+Left but ends in another letter. The result
  // for all of them is 0, meaning no key.
  constexpr std::string_view kUnknown[] = {
      "",        "\033",       "\033[",     "\033[21",  "\033[21;5",  "\033[21;5~x",
      "\033OPx", "\033[1;2D",  "\033[1;3C", "\033[E",   "\033[21;2~", "OP",
      "[A",      "\033\033[A", "\033[1;5A", "\033[25~", "\033[[F",    "\033Oa",
  };
  for (std::string_view bytes : kUnknown)
    EXPECT_EQ(keyCodeOfSequence(bytes), 0) << printable(bytes);
}

// ncurses decodes the table as a tree of prefixes: an entry that repeats
// another or starts another could never be told apart.
TEST(KeySequencesTest, TableEntriesAreDistinctEscapeSequencesWithKeys) {
  // This is the decoder's own table, not the list of samples above, so an entry that no sample
  // covers is checked here as well.
  std::span<const KeySequence> table = knownKeySequences();
  // The loops below would pass without checking anything if the table were empty, so the test
  // stops here in that case.
  ASSERT_FALSE(table.empty());
  for (std::size_t i = 0; i < table.size(); ++i) {
    const KeySequence& entry = table[i];
    // The shortest sequences, such as "\033OP", have three bytes. An entry of two, like "\033[",
    // would be the beginning of many others.
    EXPECT_GE(entry.bytes.size(), 3u) << printable(entry.bytes);
    EXPECT_EQ(entry.bytes.front(), '\033') << printable(entry.bytes);
    // The decoder answers 0 for an unknown sequence, so an entry with code 0 could not be told
    // from no match.
    EXPECT_NE(entry.code, 0) << printable(entry.bytes);
    for (std::size_t j = 0; j < table.size(); ++j) {
      // An entry always begins with itself, so it is not compared with itself. Every other pair is
      // visited in both orders, which catches a prefix whichever of the two comes first; equal
      // entries are caught too, since a text starts with its equal.
      if (i == j) continue;
      EXPECT_FALSE(table[j].bytes.starts_with(entry.bytes))
          << printable(entry.bytes) << " begins " << printable(table[j].bytes);
    }
  }
}

TEST(KeySequencesTest, CursesPredefinedKeysGiveTheirKeyCodes) {
  struct CursesCase {
    int cursesKey;
    KeyCode code;
  };
  // Different curses keys may share one code: Find and Select act as Home and End, and the keypad
  // corners A1, A3, C1 and C3 as Home, PageUp, End and PageDown. The keypad's centre, B2, has no
  // key. The rows with 0 also cover values that are not keystrokes, such as a resize or a mouse
  // event, and one beyond KEY_MAX.
  const CursesCase cases[] = {
      {KEY_F(1), kF1},
      {KEY_F(2), 0x3C00},
      {KEY_F(5), kF5},
      {KEY_F(9), 0x4300},
      {KEY_F(10), kF10},
      {KEY_F(11), kF11},
      {KEY_F(12), kF12},
      {KEY_HOME, kHome},
      {KEY_UP, kUp},
      {KEY_PPAGE, kPageUp},
      {KEY_LEFT, kLeft},
      {KEY_RIGHT, kRight},
      {KEY_END, kEnd},
      {KEY_DOWN, kDown},
      {KEY_NPAGE, kPageDown},
      {KEY_IC, kInsert},
      {KEY_DC, kDelete},
      {KEY_BACKSPACE, 8},
      {KEY_ENTER, 13},
      {KEY_FIND, kHome},
      {KEY_SELECT, kEnd},
      {KEY_A1, kHome},
      {KEY_A3, kPageUp},
      {KEY_C1, kEnd},
      {KEY_C3, kPageDown},
      // Modified keys are known only by capability name or sequence; F34
      // is Ctrl+F10 only on terminals of the xterm convention.
      {KEY_F(13), 0},
      {KEY_F(22), 0},
      {KEY_F(34), 0},
      {KEY_F(0), 0},
      {KEY_RESIZE, 0},
      {KEY_MOUSE, 0},
      {KEY_B2, 0},
      {KEY_MAX + 1, 0},
  };
  for (const CursesCase& sample : cases)
    EXPECT_EQ(keyCodeOfCursesKey(sample.cursesKey), sample.code)
        << "curses key " << sample.cursesKey;
}

TEST(KeySequencesTest, TypedCharactersGiveTheirCodePage437Codes) {
  struct TypedCase {
    char32_t character;
    KeyCode code;
  };
  // Characters 8 and 127 both mean Backspace, and 10 and 13 both mean Enter. A typed 127 therefore
  // gives 8, while code 127 belongs to the character U+2302. In the group without codes, U+2190
  // and U+266A are drawn by code page 437 at 27 and 13; passing those on would turn an arrow into
  // Esc and a note into Enter. U+0080 is a control character and must not be taken for the code
  // 128, which is U+00C7.
  constexpr TypedCase cases[] = {
      {U'a', 97},
      {U'Z', 90},
      {U' ', 32},
      {U'~', 126},
      {U'0', 48},
      {8, 8},
      {127, 8},
      {10, 13},
      {13, 13},
      {27, 27},
      {9, 9},
      {1, 1},
      {26, 26},
      {U'\u00e9', 130},
      {U'\u00c7', 128},
      {U'\u00ff', 152},
      {U'\u00dc', 154},
      {U'\u00f1', 164},
      {U'\u2591', 176},
      {U'\u2554', 201},
      {U'\u00a0', 255},
      {U'\u00df', 225},
      {U'\u2302', 127},
      {0, 0},
      // No code page 437 code, or only a control code's: a key nothing acts
      // on, never Esc or Enter.
      {U'\u263a', keys::uncodedCharacter},
      {U'\u2190', keys::uncodedCharacter},
      {U'\u266a', keys::uncodedCharacter},
      {U'\u20ac', keys::uncodedCharacter},
      {0x80, keys::uncodedCharacter},
      {0x9b, keys::uncodedCharacter},
      {U'\u4e2d', keys::uncodedCharacter},
      {U'\u00e3', keys::uncodedCharacter},
      {U'\u0142', keys::uncodedCharacter},
      {U'\u015e', keys::uncodedCharacter},
      {0x1F600, keys::uncodedCharacter},
  };
  // The character is cast to an integer for the message because C++20 does not allow a char32_t to
  // be written to a narrow stream.
  for (const TypedCase& sample : cases)
    EXPECT_EQ(keyCodeOfTypedCharacter(sample.character), sample.code)
        << "U+" << std::hex << static_cast<std::uint32_t>(sample.character);
}

// Two control characters stand in for function keys. They are exceptions to the rule in the table
// above, where control characters such as 1 and 26 keep their own values: 0x0F gives 0x3B00 and
// not 15. The first two checks fix the characters themselves, so that changing a constant fails
// here even if the decoder follows it.
TEST(KeySequencesTest, StandInsGiveF1AndCtrlF10) {
  EXPECT_EQ(kF1StandIn, 0x0Fu);       // Ctrl+O, as docs/terminal.md tells the user
  EXPECT_EQ(kCtrlF10StandIn, 0x04u);  // Ctrl+D
  EXPECT_EQ(keyCodeOfTypedCharacter(kF1StandIn), kF1);
  EXPECT_EQ(keyCodeOfTypedCharacter(kCtrlF10StandIn), kCtrlF10);
}

}  // namespace
