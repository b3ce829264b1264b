// The stand-in table for code page 437 on terminals without its glyphs; see
// terminal_glyphs.h.
#include "platform/terminal_glyphs.h"

namespace {

// ASCII stand-ins of bytes 0-31 and of 127-255.
constexpr char kLowAscii[] = " @@*****#o#oodd*><|!PS_|^v><L-^v";
constexpr char kHighAscii[] =
    "^"
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    ".:#|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#_##\""
    "aBGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";

struct LineDrawing {
  std::uint8_t code;
  char letter;
};

// ncurses' alternate-set letters: l k m j corners, t u v w tees, n cross,
// q horizontal and x vertical line, a stipple, 0 block, ` diamond, ~ bullet,
// f degree, g plus-minus, y z less/greater-or-equal, { pi, } pound sign,
// + , - . arrows right, left, up, down. Double lines take the single ones.
constexpr LineDrawing kLineDrawing[] = {
    {4, '`'},   {7, '~'},   {16, '+'},  {17, ','},  {24, '-'},  {25, '.'},  {26, '+'},  {27, ','},
    {30, '-'},  {31, '.'},  {156, '}'}, {176, 'a'}, {177, 'a'}, {178, 'a'}, {179, 'x'}, {180, 'u'},
    {181, 'u'}, {182, 'u'}, {183, 'k'}, {184, 'k'}, {185, 'u'}, {186, 'x'}, {187, 'k'}, {188, 'j'},
    {189, 'j'}, {190, 'j'}, {191, 'k'}, {192, 'm'}, {193, 'v'}, {194, 'w'}, {195, 't'}, {196, 'q'},
    {197, 'n'}, {198, 't'}, {199, 't'}, {200, 'm'}, {201, 'l'}, {202, 'v'}, {203, 'w'}, {204, 't'},
    {205, 'q'}, {206, 'n'}, {207, 'v'}, {208, 'v'}, {209, 'w'}, {210, 'w'}, {211, 'm'}, {212, 'm'},
    {213, 'l'}, {214, 'l'}, {215, 'n'}, {216, 'n'}, {217, 'j'}, {218, 'l'}, {219, '0'}, {220, '0'},
    {221, '0'}, {222, '0'}, {223, '0'}, {227, '{'}, {241, 'g'}, {242, 'z'}, {243, 'y'}, {248, 'f'},
    {249, '~'}, {250, '~'}, {254, '~'},
};

static_assert(sizeof kLowAscii == 32 + 1);
static_assert(sizeof kHighAscii == 129 + 1);

}  // namespace

GlyphStandIn glyphStandInOf(std::uint8_t code) {
  GlyphStandIn standIn{0, ' '};
  if (code < 32)
    standIn.ascii = kLowAscii[code];
  else if (code < 127)
    standIn.ascii = static_cast<char>(code);
  else
    standIn.ascii = kHighAscii[code - 127];
  for (const LineDrawing& entry : kLineDrawing)
    if (entry.code == code) standIn.lineDrawing = entry.letter;
  return standIn;
}
