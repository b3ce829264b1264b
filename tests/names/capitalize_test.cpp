// The name capitalisation rule: the table of its documented edge cases, and
// further cases aimed at the step order, the fixed length L and the bytes
// that must never change; each for a string and for a name in its field.
#include "names/capitalize.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <utility>

#include "tests/names/capitalize_model.h"

namespace {

struct CapitalizeCase {
  const char* input;
  const char* expected;
  const char* why;
};

void PrintTo(const CapitalizeCase& c, std::ostream* out) {
  *out << '"' << c.input << "\" -> \"" << c.expected << "\" (" << c.why << ')';
}

class CapitalizeNameTest : public testing::TestWithParam<CapitalizeCase> {};

// The capitalisation of a name as it lies in a 17-byte name field, the
// bytes after it `after` (a NUL and what follows it in a field); the 24
// bytes it gives must end in NUL bytes after the name.
std::string fieldForm(const std::string& input, std::uint8_t after,
                      CapitalsMode mode = CapitalsMode::all) {
  std::uint8_t field[17];
  std::memset(field, after, sizeof field);
  std::memcpy(field, input.data(), input.size());
  std::uint8_t out[24];
  std::memset(out, 0xAA, sizeof out);
  const std::size_t length = capitalizeNameField(field, input.size(), out, mode);
  for (std::size_t i = length; i < sizeof out; ++i)
    if (out[i] != 0) return "byte " + std::to_string(i) + " after the name is not NUL";
  return std::string(reinterpret_cast<const char*>(out), length);
}

TEST_P(CapitalizeNameTest, GivesTheStandardForm) {
  const CapitalizeCase& c = GetParam();
  std::string name = c.input;
  capitalizeName(name, CapitalsMode::all);
  EXPECT_EQ(name, c.expected) << c.why;
  if (std::strlen(c.input) > 17) return;
  for (std::uint8_t after : {0x00, 0x41, 0x20, 0xFF})
    EXPECT_EQ(fieldForm(c.input, after), c.expected) << c.why << ", in a field";
}

// The documented edge cases, every row.
const CapitalizeCase kDocumentedCases[] = {
    {"", "", "nothing to do"},
    {"   ", "", "step 1"},
    {"smith   ", "Smith", "steps 1 and 2"},
    {"a", "a", "one character: case kept"},
    {"JO", "JO", "two characters: case kept"},
    {"iv", "IV", "step 3"},
    {"de", "de", "two characters; step 9 needs more than three"},
    {"iii", "III", "step 3"},
    {"Usa", "USA", "step 3"},
    {"III JR", "Iii Jr", "step 3 tests the whole name only"},
    {"BOB", "Bob", "step 2"},
    {" smith", " Smith", "leading blank kept; step 4 raises the letter after it"},
    {"a  b", "A  B", "two blanks in a row"},
    {"BLACK OR WHITE", "Black or White", "step 4"},
    {"house of lords", "House of Lords", "step 4"},
    {"HOUSE OF", "House Of", "\"of\" at the end is not followed by a blank"},
    {"john orr", "John Orr", "ORR is not \"OR \""},
    {"smith-jones", "Smith-Jones", "step 5"},
    {"(smith)", "(Smith)", "step 5; the closing parenthesis stands last"},
    {"ST. JOHN", "St. John", "steps 4 and 5"},
    {"[UNKNOWN]", "[Unknown]", "step 5"},
    {"O'NEIL", "O'Neil", "step 6"},
    {"SMITH'S FERRY", "Smith's Ferry", "step 6, possessive followed by a blank"},
    {"o'k", "O'k", "apostrophe followed by one character only"},
    {"mcdonald", "McDonald", "step 7"},
    {"MACDONALD", "MacDonald", "step 8"},
    {"mack", "MacK", "step 8 applies to every name longer than three letters"},
    {"mc", "mc", "two characters: nothing applies"},
    {"MC DONALD", "Mc Donald", "step 7 raises a blank, which stays a blank"},
    {"de la cruz", "de La Cruz", "steps 2, 4 and 9"},
    {"DE MAC", "de Mac", "step 9 after step 4"},
    {"van der berg", "Van Der Berg", "no rule for other particles"},
};
INSTANTIATE_TEST_SUITE_P(DocumentedEdgeCases, CapitalizeNameTest,
                         testing::ValuesIn(kDocumentedCases));

// Length: the 17-byte field filled to the end, and L taken after step 1.
const CapitalizeCase kLengthCases[] = {
    {"ABCDEFGHIJKLMNOPQ", "Abcdefghijklmnopq", "17 bytes, the whole field"},
    {"MCDONALD-SMITHSON", "McDonald-Smithson", "17 bytes, steps 5 and 7 at both ends"},
    {"VAN DER BERG-OR X", "Van Der Berg-Or X", "17 bytes, a hyphen is not a blank"},
    {"smith or  ", "Smith Or", "trailing blanks go before step 4, so \"or\" ends the name"},
    {"DE  ", "DE", "two characters left after step 1 keep their case"},
    {"iii  ", "III", "step 3 sees the length after step 1"},
    {"o'k ", "O'k", "the apostrophe stands at L-1 once the blank is gone"},
    {"smith-   ", "Smith-", "the hyphen is last once the blanks are gone"},
    {"                 ", "", "17 blanks"},
};
INSTANTIATE_TEST_SUITE_P(Length, CapitalizeNameTest, testing::ValuesIn(kLengthCases));

// Only a-z and A-Z change case; code page 437 letters and every other byte
// stay as they are, also where a step raises or lowers them.
const CapitalizeCase kByteCases[] = {
    {"\x81"
     "BER",
     "\x81"
     "ber",
     "0x81 first: not raised, the rest lowered"},
    {"M\x9aLLER", "M\x9aller", "0x9A inside: not lowered"},
    {"x \x81z", "X \x81z", "0x81 after a blank: not raised"},
    {"a-\x8e\x84", "A-\x8e\x84", "0x8E after a hyphen, 0x84 after it: both kept"},
    {"o'\x81x", "O'\x81x", "0x81 after an apostrophe: not raised"},
    {"\xe1"
     "\xe1",
     "\xe1"
     "\xe1",
     "two bytes above 127"},
    {"1ST 2ND", "1st 2nd", "digits are not letters"},
    {"a\tb", "A\tb", "a tab is not a blank"},
};
INSTANTIATE_TEST_SUITE_P(Bytes, CapitalizeNameTest, testing::ValuesIn(kByteCases));

// Blanks and the joining words.
const CapitalizeCase kWordCases[] = {
    {"x or", "X Or", "a final \"or\" is raised"},
    {"x of", "X Of", "a final \"of\" is raised"},
    {"a Or b", "A or B", "\"or\" matched in any case"},
    {"a oR b", "A or B", "\"or\" matched in any case"},
    {"a OF b", "A of B", "\"of\" matched in any case"},
    {"a orb", "A Orb", "\"orb\" is no joining word"},
    {"a or  b", "A or  B", "the search goes on after the blank behind \"or\""},
    {"a or or b", "A or or B", "each \"or \" stays small"},
    {"or of x", "Or of X", "a leading \"or\" follows no blank: step 2 raises it"},
    {"jones or", "Jones Or", "\"or\" at the end, no blank behind it"},
    {"john mcdonald", "John Mcdonald", "Mc only at the start of the name"},
    {"a macdonald", "A Macdonald", "Mac only at the start of the name"},
    {"a de b", "A De B", "de only at the start of the name"},
};
INSTANTIATE_TEST_SUITE_P(Words, CapitalizeNameTest, testing::ValuesIn(kWordCases));

// Punctuation, apostrophes and the prefixes.
const CapitalizeCase kMarkCases[] = {
    {"a,b", "A,B", "comma"},
    {"a?b", "A?B", "question mark"},
    {"a]b[c", "A]B[C", "brackets"},
    {"a\"b\"", "A\"B\"", "double quote, the second one last"},
    {"a/b", "A/B", "slash"},
    {"a.b.", "A.B.", "full stop last changes nothing"},
    {"smith,", "Smith,", "comma last"},
    {"a--b", "A--B", "two hyphens in a row"},
    {"a;b", "A;b", "a semicolon is not in the list"},
    {"o'ab", "O'Ab", "apostrophe followed by two characters"},
    {"o'sullivan", "O'Sullivan", "an s after the apostrophe not followed by a blank"},
    {"smith's", "Smith's", "apostrophe at L-1"},
    {"smith'", "Smith'", "apostrophe last"},
    {"d'a", "D'a", "apostrophe at L-1 of a three-character name"},
    {"a'S b", "A's B", "possessive s followed by a blank stays small"},
    {"o''ne", "O''Ne", "the second apostrophe raises the letter"},
    {"mac", "Mac", "exactly three letters: step 2 alone"},
    {"mcx", "McX", "Mc with one letter behind it"},
    {"macintosh", "MacIntosh", "Mac"},
    {"mc-x", "Mc-X", "Mc followed by a hyphen"},
    {"DE LA", "de La", "de followed by one word"},
    {"de-la", "De-La", "no blank after de"},
};
INSTANTIATE_TEST_SUITE_P(Marks, CapitalizeNameTest, testing::ValuesIn(kMarkCases));

// Spellings that differ only in case become one text.
TEST(CapitalizeNameVariants, CaseVariantsBecomeOneText) {
  for (const char* variant : {"SMITH", "smith", "Smith", "sMITH", "SMITH  "}) {
    std::string name = variant;
    capitalizeName(name, CapitalsMode::all);
    EXPECT_EQ(name, "Smith") << variant;
  }
}

// The three modes on one table: what each gives for names written with care
// in mixed case, names typed all in capitals or all in small letters, short
// names, digits, punctuation and bytes above 127.
struct ModeCase {
  const char* input;
  const char* uniform;
  const char* all;
  const char* none;
};

TEST(CapitalizeNameModes, EachModeTouchesItsNames) {
  const ModeCase cases[] = {
      {"Macon", "Macon", "MacOn", "Macon"},
      {"Macomb", "Macomb", "MacOmb", "Macomb"},
      {"Mack", "Mack", "MacK", "Mack"},
      {"DeKalb", "DeKalb", "Dekalb", "DeKalb"},
      {"DuBois", "DuBois", "Dubois", "DuBois"},
      {"LeRoy", "LeRoy", "Leroy", "LeRoy"},
      {"LeAnn", "LeAnn", "Leann", "LeAnn"},
      {"Washington DC", "Washington DC", "Washington Dc", "Washington DC"},
      {"Fond du Lac", "Fond du Lac", "Fond Du Lac", "Fond du Lac"},
      {"von Zielinski", "von Zielinski", "Von Zielinski", "von Zielinski"},
      {"mCdONALD", "mCdONALD", "McDonald", "mCdONALD"},
      {"Mcdaniel", "Mcdaniel", "McDaniel", "Mcdaniel"},
      {"Smith   ", "Smith", "Smith", "Smith"},
      {"SMITH", "Smith", "Smith", "SMITH"},
      {"smith", "Smith", "Smith", "smith"},
      {"SMITH  ", "Smith", "Smith", "SMITH"},
      {"MACON", "MacOn", "MacOn", "MACON"},
      {"o'brien", "O'Brien", "O'Brien", "o'brien"},
      {"DE LA CRUZ", "de La Cruz", "de La Cruz", "DE LA CRUZ"},
      {"", "", "", ""},
      {"   ", "", "", ""},
      {"a", "a", "a", "a"},
      {"Q", "Q", "Q", "Q"},
      {"JO", "JO", "JO", "JO"},
      {"Jo", "Jo", "Jo", "Jo"},
      {"iv", "IV", "IV", "iv"},
      {"Iv", "Iv", "IV", "Iv"},
      {"usa", "USA", "USA", "usa"},
      {"1880 CENSUS", "1880 Census", "1880 Census", "1880 CENSUS"},
      {"lot 12B", "lot 12B", "Lot 12b", "lot 12B"},
      {"12", "12", "12", "12"},
      {"(?)", "(?)", "(?)", "(?)"},
      {"[UNKNOWN]", "[Unknown]", "[Unknown]", "[UNKNOWN]"},
      {"ST. JOHN-SMITH", "St. John-Smith", "St. John-Smith", "ST. JOHN-SMITH"},
      {"M\x81LLER", "M\x81ller", "M\x81ller", "M\x81LLER"},
      {"\x9Amit", "\x9Amit", "\x9Amit", "\x9Amit"},
      {"\x9AMIT", "\x9Amit", "\x9Amit", "\x9AMIT"},
      {"m\x81ller Ob", "m\x81ller Ob", "M\x81ller Ob", "m\x81ller Ob"},
      {"SANTA ROSA-PETALU", "Santa Rosa-Petalu", "Santa Rosa-Petalu", "SANTA ROSA-PETALU"},
      {"Santa Rosa-petalu", "Santa Rosa-petalu", "Santa Rosa-Petalu", "Santa Rosa-petalu"},
  };
  for (const ModeCase& c : cases) {
    const std::pair<CapitalsMode, const char*> expected[] = {{CapitalsMode::uniform, c.uniform},
                                                             {CapitalsMode::all, c.all},
                                                             {CapitalsMode::none, c.none}};
    for (const auto& [mode, result] : expected) {
      std::string name = c.input;
      capitalizeName(name, mode);
      EXPECT_EQ(name, result) << '"' << c.input << "\" under " << capitalsModeText(mode);
      for (std::uint8_t after : {0x00, 0x61, 0x20})
        EXPECT_EQ(fieldForm(c.input, after, mode), result)
            << '"' << c.input << "\" in a field under " << capitalsModeText(mode);
    }
  }
}

TEST(CapitalizeNameModes, TheCommandLineNamesEachMode) {
  for (CapitalsMode mode : {CapitalsMode::uniform, CapitalsMode::all, CapitalsMode::none}) {
    CapitalsMode read = mode == CapitalsMode::all ? CapitalsMode::none : CapitalsMode::all;
    EXPECT_TRUE(capitalsModeOfText(capitalsModeText(mode), read));
    EXPECT_EQ(read, mode);
  }
  CapitalsMode untouched = CapitalsMode::none;
  for (const char* wrong : {"", "ALL", "Uniform", "some", "all "})
    EXPECT_FALSE(capitalsModeOfText(wrong, untouched)) << wrong;
  EXPECT_EQ(untouched, CapitalsMode::none);
}

// The capitalisation takes the steps after a blank, after punctuation and
// after an apostrophe in one pass; the model takes each step, and each mark,
// in a pass of its own, and chooses the names by the mode on its own. They
// agree under every mode on random names made of the pieces the steps look
// for (marks, "or", "of", possessives, the tokens and prefixes in both
// cases, blanks in runs and at the end, bytes above 127), of every length to
// 17.
TEST(CapitalizeNameVariants, OnePassGivesWhatTheStepsGiveOneByOne) {
  const char* const pieces[] = {" ",  "  ", "or ", "OR ", "of ",  "Of",   "'s ", "'S", "'",
                                "s ", "mc", "MAC", "de ", "DE",   "iii",  "USA", "iv", "x",
                                "AB", "q",  ",",   "(",   ")",    "?",    "]",   "[",  ".",
                                "\"", "-",  "/",   "1",   "\x80", "\xE9", "or",  "of", "mack"};
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u}) {
    std::mt19937 random(seed);
    for (int round = 0; round < 20000; ++round) {
      std::string input;
      const std::size_t length = random() % 18;
      while (input.size() < length) input += pieces[random() % std::size(pieces)];
      input.resize(length);
      const auto after = static_cast<std::uint8_t>(random() % 2 ? 0 : random());
      for (CapitalsMode mode : {CapitalsMode::all, CapitalsMode::uniform, CapitalsMode::none}) {
        std::string fast = input;
        std::string model = input;
        capitalizeName(fast, mode);
        capitalizemodel::capitalizeUnder(model, mode);
        ASSERT_EQ(fast, model) << "seed " << seed << ", input \"" << input << "\", "
                               << capitalsModeText(mode);
        ASSERT_EQ(fieldForm(input, after, mode), model)
            << "seed " << seed << ", input \"" << input << "\" in a field, "
            << capitalsModeText(mode);
      }
    }
  }
}

}  // namespace
