// Tests of printable texts: what may reach a terminal as it is and what is
// escaped.
#include "platform/printable_text.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintableTextTest, EscapesEveryByteOutsidePrintableAscii) {
  struct Case {
    std::string text;
    const char* printable;
  };
  const Case cases[] = {
      {"", ""},
      {"C:\\KCB\\DATA /tmp/a b~", "C:\\KCB\\DATA /tmp/a b~"},
      {"\x1B[31mred", "\\x1B[31mred"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\t\n\r\x7F", "\\x09\\x0A\\x0D\\x7F"},
      {"Ren\xC3\xA9"
       "e",
       "Ren\\xC3\\xA9e"},
      {"\xFF", "\\xFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(printableText(c.text), c.printable) << c.printable;
}

}  // namespace
