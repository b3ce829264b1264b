// The sample-database maker; see sampledb.h. Every random choice comes from
// one small generator (splitmix64) with integer arithmetic only, so a seed
// gives the same bytes with every compiler and library. Each file draws from
// its own stream, so the names stay the same when only the individual or
// marriage counts change.
#include "tools/sampledb.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>

#include "datafiles/data_files.h"
#include "datafiles/individual_record.h"
#include "datafiles/marriage_record.h"
#include "datafiles/name_record.h"
#include "names/name_table.h"
#include "names/tree_links.h"
#include "platform/ascii.h"
#include "platform/run_end.h"
#include "tests/support/sorted_table.h"

namespace {

// ---------------------------------------------------------------- generator

struct Rng {
  // The whole state of a stream. Helpers take the Rng by reference so that each draw moves it on;
  // a copy would repeat the same choices. Adding, removing or reordering a draw therefore changes
  // everything drawn after it in that stream.
  std::uint64_t state;
};

// The state moves by a fixed odd step, so it passes through all 2^64 values before it repeats. The
// shifts and multiplications mix only the copy `z`; the state keeps the plain sum. Unsigned
// overflow wraps by definition and is part of the method.
std::uint64_t nextBits(Rng& rng) {
  std::uint64_t z = (rng.state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// The generator of one file's stream of choices.
Rng streamOf(std::uint32_t seed, std::uint64_t stream) {
  // Streams 1, 2 and 3 serve the names, individuals and marriages, and 4 the shuffle of the
  // popular names. The multiplied stream number keeps their starting states apart for the same
  // seed, and the first value is thrown away before the generator is handed out.
  Rng rng{(static_cast<std::uint64_t>(seed) << 8) ^ (stream * 0xD1B54A32D192ED03ULL)};
  nextBits(rng);
  return rng;
}

// 0 to n-1; n > 0.
int below(Rng& rng, int n) {
  // The remainder is taken in 64 bits, so the result fits an int for every positive n. An n of 0
  // would divide by zero, which is why callers test for empty counts first.
  return static_cast<int>(nextBits(rng) % static_cast<std::uint64_t>(n));
}

// lo to hi, both included; lo <= hi.
int between(Rng& rng, int lo, int hi) {
  // The widest call, -32768 to 32767, asks below for 65536 values, which still fits an int.
  return lo + below(rng, hi - lo + 1);
}

// The draw is 0 to 99, so 0 percent never succeeds, 100 always does, and 35 succeeds for 0 to 34.
// One value is used up whatever the percentage is.
bool chance(Rng& rng, int percent) {
  return below(rng, 100) < percent;
}

std::uint8_t anyByte(Rng& rng) {
  return static_cast<std::uint8_t>(nextBits(rng) & 0xFF);
}

// N comes from the array itself, so a list can grow without another edit. A longer list does
// change the remainder in below, and with it the names that a given seed produces.
template <std::size_t N>
const char* pick(Rng& rng, const char* const (&list)[N]) {
  return list[static_cast<std::size_t>(below(rng, static_cast<int>(N)))];
}

// ---------------------------------------------------------------- name lists

constexpr const char* kSurnames[] = {
    // English and Welsh
    "Smith", "Jones", "Williams", "Brown", "Taylor", "Davies", "Wilson", "Evans", "Thomas",
    "Roberts", "Johnson", "Walker", "Wright", "Robinson", "Thompson", "White", "Hughes", "Edwards",
    "Green", "Hall", "Wood", "Harris", "Lewis", "Martin", "Jackson", "Clarke", "Turner", "Hill",
    "Scott", "Cooper", "Morris", "Ward", "Moore", "King", "Watson", "Baker", "Harrison", "Morgan",
    "Young", "Allen", "Mitchell", "James", "Anderson", "Phillips", "Lee", "Bell", "Parker", "Davis",
    "Miller", "Carter", "Fisher", "Shepherd", "Mason", "Fletcher", "Chandler", "Thatcher",
    "Whitaker", "Ashworth", "Blackwood", "Fairbanks", "Holloway", "Pennington", "Worthington",
    "Cartwright", "Hathaway", "Sutton", "Pritchard", "Llewellyn",
    // Scottish and Irish
    "MacDonald", "McDonald", "Campbell", "Stewart", "Murray", "Fraser", "Cameron", "Ferguson",
    "Graham", "MacLeod", "McKenzie", "Sullivan", "O'Brien", "O'Connor", "O'Neil", "Murphy", "Kelly",
    "Byrne", "Ryan", "Doyle", "Walsh", "Gallagher", "Kennedy", "Quinn", "Brennan", "Donnelly",
    "MacGregor", "Buchanan", "Sinclair", "McIntyre", "MacKay", "O'Sullivan",
    // German
    "Muller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker", "Schulz",
    "Hoffmann", "Koch", "Bauer", "Richter", "Klein", "Wolf", "Schroder", "Neumann", "Schwarz",
    "Zimmermann", "Braun", "Hartmann", "Krueger", "Lange", "Werner", "Lehmann", "Schmitt",
    // Dutch
    "de Vries", "van Dijk", "Bakker", "Janssen", "Visser", "Smit", "Meijer", "de Boer", "Mulder",
    "de Groot", "Bos", "Vos", "Peters", "Hendriks", "van Leeuwen", "Dekker", "van der Berg",
    "van den Bosch",
    // Scandinavian
    "Hansen", "Johansson", "Andersson", "Karlsson", "Nilsson", "Eriksson", "Larsson", "Olsen",
    "Pedersen", "Nielsen", "Jensen", "Christensen", "Lindqvist", "Berg", "Lund", "Haugen", "Dahl",
    // French
    "Bernard", "Dubois", "Robert", "Richard", "Petit", "Durand", "Leroy", "Moreau", "Simon",
    "Laurent", "Lefebvre", "Michel", "Fournier", "Girard", "Bonnet", "Dupont", "Lambert",
    "Fontaine", "Rousseau", "Chevalier", "Beaumont", "Le Blanc", "St. Pierre",
    // Spanish and Portuguese
    "Garcia", "Rodriguez", "Gonzalez", "Fernandez", "Lopez", "Martinez", "Sanchez", "Perez",
    "Gomez", "Diaz", "Hernandez", "Alvarez", "Romero", "Torres", "Ramirez", "Flores", "de la Cruz",
    "Silva", "Santos", "Oliveira", "Pereira", "Carvalho", "Reyes", "Cruz",
    // Italian
    "Rossi", "Russo", "Ferrari", "Esposito", "Bianchi", "Romano", "Colombo", "Ricci", "Marino",
    "Greco", "Bruno", "Gallo", "Conti", "De Luca", "Mancini", "Costa", "Giordano", "Rizzo",
    "Lombardi", "Moretti", "Di Stefano",
    // Polish, Czech and other Slavic
    "Nowak", "Kowalski", "Wisniewski", "Wojcik", "Kowalczyk", "Kaminski", "Lewandowski",
    "Zielinski", "Szymanski", "Novak", "Horvat", "Ivanov", "Petrov", "Popov", "Dvorak", "Novotny",
    // Others
    "Cohen", "Levy", "Friedman", "Katz", "Goldberg", "Kim", "Park", "Chen", "Wang", "Li", "Nguyen",
    "Tran", "Yamamoto", "Tanaka", "Singh", "Kaur", "Khan", "Ali", "Ahmed"};

constexpr const char* kGivenNames[] = {
    // English
    "John", "William", "James", "George", "Thomas", "Charles", "Henry", "Joseph", "Robert",
    "Edward", "Richard", "Samuel", "David", "Walter", "Arthur", "Albert", "Frederick", "Harry",
    "Frank", "Alfred", "Ernest", "Mary", "Elizabeth", "Sarah", "Ann", "Anne", "Margaret", "Jane",
    "Alice", "Emma", "Catherine", "Ellen", "Martha", "Hannah", "Susan", "Emily", "Florence",
    "Edith", "Annie", "Clara", "Rose", "Grace", "Lily", "Dorothy", "Ruth", "Esther", "Abigail",
    "Rebecca", "Mary Ann", "Sarah Jane", "John Henry",
    // Scottish and Irish
    "Angus", "Duncan", "Malcolm", "Fergus", "Seamus", "Patrick", "Bridget", "Siobhan", "Eileen",
    "Niamh", "Declan", "Ciaran", "Moira", "Fiona", "Kathleen",
    // German
    "Johann", "Friedrich", "Wilhelm", "Heinrich", "Karl", "Hans", "Otto", "Ernst", "Gustav",
    "Ludwig", "Anna", "Maria", "Elisabeth", "Margarethe", "Gertrud", "Ilse", "Hedwig", "Johanna",
    "Frieda", "Karl Heinz",
    // Scandinavian
    "Lars", "Nils", "Anders", "Erik", "Olaf", "Sven", "Bjorn", "Ingrid", "Astrid", "Sigrid",
    "Karin", "Kirsten",
    // French
    "Jean", "Pierre", "Louis", "Jacques", "Marcel", "Andre", "Henri", "Marie", "Jeanne",
    "Marguerite", "Louise", "Madeleine", "Helene", "Yvonne", "Jean-Baptiste", "Marie-Claire",
    // Spanish and Portuguese
    "Jose", "Juan", "Manuel", "Francisco", "Antonio", "Carlos", "Miguel", "Pedro", "Luis", "Carmen",
    "Dolores", "Pilar", "Isabel", "Teresa", "Rosa", "Joao", "Maria Jose",
    // Italian
    "Giuseppe", "Giovanni", "Francesco", "Luigi", "Angelo", "Salvatore", "Vincenzo", "Lucia",
    "Giulia", "Francesca", "Concetta",
    // Slavic
    "Jan", "Piotr", "Stanislaw", "Wojciech", "Ivan", "Dmitri", "Sergei", "Katarzyna", "Agnieszka",
    "Olga", "Natalia", "Milena",
    // Others
    "Moshe", "Rivka", "Yitzhak", "Wei", "Mei", "Hiroshi", "Yuki", "Ravi", "Priya", "Mohammed",
    "Fatima", "Amir"};

// Spellings of one name that sort near each other.
constexpr const char* kNeighbours[][5] = {
    {"Smith", "Smyth", "Smithe", "Smythe", "Smit"},
    {"Johnson", "Jonson", "Johnsen", "Jonsson", "Johnston"},
    {"Thompson", "Thomson", "Tompson", "Thomsen", "Tomson"},
    {"Clark", "Clarke", "Clerk", "Clerke", "Clarck"},
    {"Reid", "Reed", "Read", "Reade", "Ried"},
    {"Brown", "Browne", "Braun", "Broun", "Brawn"},
    {"Gray", "Grey", "Graye", "Greye", "Grae"},
    {"Phillips", "Philips", "Phelps", "Phillipps", "Filips"},
    {"Meyer", "Meier", "Maier", "Mayer", "Meijer"},
    {"Schmidt", "Schmitt", "Schmid", "Schmitz", "Schmit"},
    {"Muller", "Mueller", "Miller", "Moeller", "Mullar"},
    {"Hansen", "Hanson", "Hansson", "Hanssen", "Hanse"},
    {"Nielsen", "Nilsen", "Nelson", "Neilson", "Nilson"},
    {"Carlson", "Karlsson", "Carlsen", "Karlsen", "Carlsson"},
    {"Catherine", "Katherine", "Kathryn", "Catharine", "Katharina"},
    {"Ann", "Anne", "Anna", "Annie", "Anna"},
    {"Elizabeth", "Elisabeth", "Elisabet", "Eliza", "Elizabath"},
    {"Stephen", "Steven", "Stefan", "Stephan", "Stevan"},
    {"Philip", "Phillip", "Filip", "Philipp", "Phillipe"},
    {"Geoffrey", "Jeffrey", "Jeffery", "Geoffery", "Jeffry"},
    {"McDonald", "MacDonald", "Macdonald", "M'Donald", "McDonnell"},
    {"O'Neil", "O'Neill", "ONeil", "Oneal", "O'Neal"},
    {"Davis", "Davies", "Davys", "Davise", "Daviss"},
    {"Allen", "Allan", "Alan", "Allyn", "Alleyn"},
    {"Harris", "Harriss", "Haris", "Herris", "Harries"},
    {"Hoffman", "Hoffmann", "Hofmann", "Hofman", "Hoffmann"},
    {"Petersen", "Peterson", "Pedersen", "Pettersen", "Peterssen"},
    {"Rodriguez", "Rodrigues", "Rodrigez", "Rodriquez", "Rodriges"},
    {"Gonzalez", "Gonzales", "Gonsalez", "Gonsales", "Gonzalves"},
    {"Kowalski", "Kowalsky", "Kovalski", "Kowalskie", "Kowalsk"},
    {"Isabel", "Isabella", "Isobel", "Isabelle", "Ysabel"},
    {"Matthews", "Mathews", "Matthew", "Mathew", "Mattews"},
    {"Jonathan", "Jonathon", "Johnathan", "Jonathen", "Johnathon"},
    {"Sarah", "Sara", "Sarai", "Sarrah", "Zarah"},
};

constexpr const char* kParticles[] = {"van", "van der", "von", "de",  "de la", "del",
                                      "di",  "du",      "le",  "St.", "la",    "ten"};
// These are joined to a surname without a separator, so the blanks inside them count. With " of "
// and no second surname, "Smith" becomes "Smith of " and ends in a blank.
constexpr const char* kPlaceWords[] = {"'S FERRY",   "'s Creek", " Mill", " Hollow",
                                       "'s Landing", " or ",     " of "};

// Names of code page 437 with letters above 127: 0x81 u-umlaut, 0x9A
// U-umlaut, 0x87 c-cedilla, 0x80 C-cedilla, 0x82 e-acute, 0x94 o-umlaut,
// 0xA4 n-tilde, 0x8F A-ring, 0x84 a-umlaut, 0x8E A-umlaut, 0x99 O-umlaut.
// clang-format off
constexpr const char* kCodePageNames[] = {
    "M\x81ller", "M\x9aLLER", "m\x81ller", "Fran\x87ois", "FRAN\x80OIS", "Jos\x82",
    "Ren\x82" "e", "G\x94tz", "Sch\x94n", "Pe\xa4" "a", "Nu\xa4" "ez", "\x8fngstr\x94m",
    "J\x84ger", "K\x94nig", "\x8e" "rzte", "\x99ZT\x9aRK", "Z\x81rich", "\x81" "ber den Berg",
    "Bj\x94rn", "Fr\x94hlich"};
// clang-format on

// Forms that the capitalisation treats specially, each placed at least once
// in every database that has room for them.
constexpr const char* kShowcase[] = {"SMITH",
                                     "smith",
                                     "Smith",
                                     "Smyth",
                                     "Smithe",
                                     "SMYTHE",
                                     "Johnson",
                                     "JOHNSON",
                                     "Jonson",
                                     "johnsen",
                                     "McDONALD",
                                     "macdonald",
                                     "MACDONALD",
                                     "mcdonald",
                                     "O'NEIL",
                                     "o'neil",
                                     "de la cruz",
                                     "DE LA CRUZ",
                                     "SMITH'S FERRY",
                                     "iii",
                                     "usa",
                                     "Usa",
                                     "IV",
                                     "iv",
                                     "smith-jones",
                                     "[UNKNOWN]",
                                     "(unknown)",
                                     "Smith   ",
                                     "JONES  ",
                                     "ST. JOHN",
                                     "BLACK OR WHITE",
                                     "house of lords",
                                     "HOUSE OF",
                                     "van der berg",
                                     "mack",
                                     "o'k",
                                     "JO",
                                     "a",
                                     "MC DONALD",
                                     "DE MAC",
                                     "III JR",
                                     " smith",
                                     "?",
                                     "Featherstonehaugh",
                                     "WORTHINGTON-SMYTH",
                                     "Montgomery-Hughes",
                                     "Fitzwilliam-Jones",
                                     "M\x81ller",
                                     "M\x9aLLER",
                                     "Fran\x87ois",
                                     "",
                                     "",
                                     "   "};

// ---------------------------------------------------------------- names

// The name as typed: as listed, in capitals, in small letters, or mixed.
std::string caseVariant(Rng& rng, std::string name) {
  // Of 100 values, 0 to 47 keep the listed form, 48 to 77 give capitals, 78 to 93 small letters,
  // and 94 to 99 a mixture. Only the mixture draws again, once for each character, so the number
  // of draws depends on the name's length.
  int kind = below(rng, 100);
  if (kind < 48) return name;
  for (char& c : name) {
    if (kind < 78)
      c = asciiUpper(c);
    else if (kind < 94)
      c = asciiLower(c);
    else
      c = chance(rng, 50) ? asciiUpper(c) : asciiLower(c);
  }
  return name;
}

// A typing slip of a surname: a letter doubled, dropped, swapped or added.
std::string misspelt(Rng& rng, std::string name) {
  // Shorter names come back unchanged and without a draw. From three characters on, the position
  // runs from 1 to the last one, so the first letter always stays in place.
  if (name.size() < 3) return name;
  std::size_t at = static_cast<std::size_t>(between(rng, 1, static_cast<int>(name.size()) - 1));
  // With "Smith" and position 2 the four cases give "Smiith", "Smth", "Smtih" and "Smithe".
  switch (below(rng, 4)) {
    case 0:
      name.insert(at, 1, name[at]);
      break;
    case 1:
      name.erase(at, 1);
      break;
    case 2:
      // At the last position there is no following letter to swap with, so the name stays
      // correctly spelt.
      if (at + 1 < name.size()) std::swap(name[at], name[at + 1]);
      break;
    default:
      name += 'e';
      break;
  }
  return name;
}

// Cuts by bytes, which is also by characters here, since code page 437 uses one byte for each.
// Composed names such as two joined surnames can be longer than the field and rely on this.
std::string cut(std::string name) {
  if (name.size() > kNameFieldLength) name.resize(kNameFieldLength);
  return name;
}

// One name text as a database would hold it, at most 17 bytes.
std::string drawName(Rng& rng, const SampleOptions& options) {
  std::string name;
  // The limits below are running totals, so each share is the difference from the one before: 38%
  // surnames, 22% given names, 12% neighbouring spellings, 6% slips, and so on down to 1% empty
  // names and 1% surname with given name. Changing one limit changes two shares.
  int kind = below(rng, 100);
  if (kind < 38) {
    name = caseVariant(rng, pick(rng, kSurnames));
  } else if (kind < 60) {
    name = caseVariant(rng, pick(rng, kGivenNames));
  } else if (kind < 72) {
    const auto& group =
        kNeighbours[static_cast<std::size_t>(below(rng, static_cast<int>(std::size(kNeighbours))))];
    name = caseVariant(rng, group[static_cast<std::size_t>(below(rng, 5))]);
  } else if (kind < 78) {
    name = caseVariant(rng, misspelt(rng, pick(rng, kSurnames)));
  } else if (kind < 82) {
    name = caseVariant(rng, std::string(pick(rng, kSurnames)) + "-" + pick(rng, kSurnames));
  } else if (kind < 85) {
    name = caseVariant(rng, std::string(pick(rng, kGivenNames)) + " " + pick(rng, kGivenNames));
  } else if (kind < 88) {
    name = caseVariant(rng, std::string(pick(rng, kParticles)) + " " + pick(rng, kSurnames));
  } else if (kind < 90) {
    name = caseVariant(rng, std::string(pick(rng, kSurnames)) + pick(rng, kPlaceWords) +
                                (chance(rng, 50) ? pick(rng, kSurnames) : ""));
  } else if (kind < 94) {
    // Taken as listed, without caseVariant, because the letter case is the very thing these forms
    // are there to show.
    name = pick(rng, kShowcase);
  } else if (kind < 98) {
    name = pick(rng, kCodePageNames);
  } else if (kind < 99) {
    name = "";
  } else {
    name = caseVariant(rng, std::string(pick(rng, kSurnames)) + " " + pick(rng, kGivenNames));
  }
  name = cut(name);
  // Blanks are added after the first cut and the result is cut again, so a 16-byte name gains at
  // most one and a 17-byte name none. An empty name becomes a name of blanks only.
  if (chance(rng, options.trailingBlankPercent))
    name = cut(name + std::string(static_cast<std::size_t>(between(rng, 1, 3)), ' '));
  return name;
}

// An old tree link: never read, but shaped like one.
std::int16_t oldLink(Rng& rng, int nameCount) {
  // 0 stands for no link. Other values are drawn independently of each other, so records may point
  // at themselves or share a target; the result has the range of real links but need not form a
  // tree.
  if (nameCount == 0 || chance(rng, 35)) return 0;
  return static_cast<std::int16_t>(between(rng, 1, nameCount));
}

// Name k as record k+1, its field padded with NULs, a NUL and blanks, or a
// NUL and whatever bytes an earlier name left there.
void encodeName(Rng& rng, const std::string& name, std::int16_t left, std::int16_t right,
                std::uint8_t* record) {
  // Values 0 to 4 fill with NULs and 5 to 9 with a NUL and blanks; 8 and 9 then have those blanks
  // overwritten with random bytes, which makes the shares 50%, 30% and 20%.
  int kind = below(rng, 10);
  NamePadding padding = kind < 5 ? NamePadding::nulFill : NamePadding::nulThenBlanks;
  encodeNameRecord(left, name, right, padding, record);
  if (kind >= 8) {
    std::uint8_t* field = record + kNameRecordNameOffset;
    // Starts one past the NUL so that the end of the name survives. For a 5-byte name, offsets 0
    // to 4 hold the text, 5 the NUL, and 6 to 16 the random bytes. With 16 or 17 bytes nothing is
    // left to fill and the loop does not run.
    for (std::size_t i = name.size() + 1; i < kNameFieldLength; ++i) field[i] = anyByte(rng);
  }
}

// ---------------------------------------------------------------- headers

// Record 1 of a file: a mark, the count in bytes 2-11 (after blanks or
// followed by them), a text, and the rest of the record length filled.
void fillHeader(Rng& rng, int count, int recordLength, std::uint8_t* bytes) {
  // Counting from offset 0, the mark takes byte 0, the count bytes 1 to 10 and the label bytes 11
  // to 20. Every label must be exactly ten characters long, because ten bytes are copied without
  // looking at its length.
  constexpr const char* kMarks[] = {" ", "#", "*", "H", "\x1a"};
  constexpr const char* kLabels[] = {"SAMPLE    ", "DATA FILE ", "RECORDS v2", "  HEADER  ",
                                     "Names     "};
  constexpr std::string_view kFiller = "Sample data file, header record. ";
  bytes[0] = static_cast<std::uint8_t>(pick(rng, kMarks)[0]);
  std::string digits = std::to_string(count);
  // The count goes to the right or left end of ten blanks: 250 is written at offset 7 with seven
  // blanks before it, or at offset 0 with seven after it. Both forms occur so that a reader of the
  // header meets each of them.
  std::string field(10, ' ');
  if (chance(rng, 50))
    field.replace(10 - digits.size(), digits.size(), digits);
  else
    field.replace(0, digits.size(), digits);
  std::memcpy(bytes + 1, field.data(), 10);
  std::memcpy(bytes + 11, pick(rng, kLabels), 10);
  for (int i = kHeaderBytes; i < recordLength; ++i)
    bytes[i] = static_cast<std::uint8_t>(
        kFiller[static_cast<std::size_t>(i - kHeaderBytes) % kFiller.size()]);
}

// ---------------------------------------------------------------- references

// What the name-reference slots draw from: a Zipf-like spread over the
// names, in a shuffled order so that the popular names lie anywhere.
struct ReferenceSpread {
  // Zero is allowed and leaves byRank empty; drawSlot and maybeRepeat test for it before they call
  // popularName.
  int nameCount;
  std::vector<std::int16_t> byRank;  // byRank[r-1]: the NameNumber of rank r
  int topBit;                        // the highest b with 2^b <= nameCount
};

// Numbers the names 1 to nameCount, shuffles them, then finds the top octave. For 5 names, 2 and 4
// do not exceed the count but 8 does, so topBit ends at 2. For 0 or 1 names it stays 0.
ReferenceSpread spreadOf(Rng& rng, int nameCount) {
  ReferenceSpread spread{nameCount, {}, 0};
  spread.byRank.resize(static_cast<std::size_t>(nameCount));
  for (int k = 0; k < nameCount; ++k)
    spread.byRank[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(k + 1);
  // Walks down from the last element and swaps each with one at or below it, itself included, so
  // that every order can come up. Without the shuffle the lowest record numbers would always be
  // the popular ones.
  for (int k = nameCount - 1; k > 0; --k)
    std::swap(spread.byRank[static_cast<std::size_t>(k)],
              spread.byRank[static_cast<std::size_t>(below(rng, k + 1))]);
  while ((2 << spread.topBit) <= nameCount) ++spread.topBit;
  return spread;
}

// A rank drawn log-uniformly: an octave [2^b, 2^(b+1)) at even odds, then a
// rank within it, so rank r is drawn about in proportion to 1/r.
std::int16_t popularName(Rng& rng, const ReferenceSpread& spread) {
  // With 5 names, bit is 0, 1 or 2 and the ranks are 1, 2 to 3, or 4 to 5. Rank 1 is thus drawn
  // one time in three and each of the others one time in six. At least one name is needed, or
  // between would get an empty range.
  int bit = below(rng, spread.topBit + 1);
  int low = 1 << bit;
  int high = (2 << bit) - 1;
  // The last octave is usually incomplete: for 5 names it would be 4 to 7, and ranks 6 and 7 have
  // no element in byRank.
  if (high > spread.nameCount) high = spread.nameCount;
  return spread.byRank[static_cast<std::size_t>(between(rng, low, high) - 1)];
}

// A number that names no name: negative, or above the name count.
std::int16_t outOfRange(Rng& rng, int nameCount) {
  // Numbers above the count exist only while the count is below the maximum; otherwise the result
  // is always negative. Zero is never returned, since that would mean an empty slot. The casts
  // rely on kMaxSampleRecords being at most 32767.
  if (nameCount < kMaxSampleRecords && chance(rng, 50))
    return static_cast<std::int16_t>(between(rng, nameCount + 1, kMaxSampleRecords));
  constexpr std::array<int, 4> kNegatives = {-1, -2, -32768, -100};
  // Four values pick a listed number and the fifth draws from the whole negative range, so the
  // smallest 16-bit number turns up far more often than chance alone would give.
  int kind = below(rng, 5);
  return static_cast<std::int16_t>(kind < 4 ? kNegatives[static_cast<std::size_t>(kind)]
                                            : between(rng, -32768, -1));
}

std::int16_t drawSlot(Rng& rng, const ReferenceSpread& spread, int emptyPercent,
                      const SampleOptions& options) {
  // The percentages apply one after the other. With 40% empty and 10% out of range, 40 of 100
  // slots are 0, 6 are out of range and 54 name a record. When there are no names, every slot that
  // is not empty gets an out-of-range number.
  if (chance(rng, emptyPercent)) return 0;
  if (spread.nameCount == 0 || chance(rng, options.outOfRangePercent))
    return outOfRange(rng, spread.nameCount);
  return popularName(rng, spread);
}

// Now and then puts one name into two slots of the record.
template <std::size_t N>
void maybeRepeat(Rng& rng, const ReferenceSpread& spread, const SampleOptions& options,
                 const std::array<std::int16_t*, N>& slots) {
  // Must run after the slots are drawn, since it reads one of them and overwrites up to two. At
  // least two slots are needed for the distance drawn below.
  if (spread.nameCount == 0 || !chance(rng, options.repeatPercent)) return;
  int from = below(rng, static_cast<int>(N));
  // A distance of 1 to N-1, wrapped round the end, can never lead back to `from`. With 5 slots,
  // from 3 and a distance of 4 give slot 2.
  int to = (from + between(rng, 1, static_cast<int>(N) - 1)) % static_cast<int>(N);
  std::int16_t value = *slots[static_cast<std::size_t>(from)];
  // An empty or out-of-range source is replaced by a real name, which is then stored in both
  // slots, so what is repeated is always a valid reference.
  if (value < 1 || value > spread.nameCount) value = popularName(rng, spread);
  *slots[static_cast<std::size_t>(from)] = value;
  *slots[static_cast<std::size_t>(to)] = value;
}

// ---------------------------------------------------------------- other fields

std::uint8_t drawStatus(Rng& rng, const SampleOptions& options) {
  // The second chance applies only to records that missed the first: 10% and 10% give 10% 'D' and
  // 9% 'd'. The two percentages may therefore add up to more than 100.
  if (chance(rng, options.deletedPercent)) return 'D';
  if (chance(rng, options.smallDeletedPercent)) return 'd';
  // Of the remaining records eight in ten hold a blank, one a NUL and one a character from
  // kOthers, which contains neither 'D' nor 'd'. The 6 below must match the length of that text.
  int kind = below(rng, 10);
  if (kind < 8) return ' ';
  if (kind < 9) return 0;
  constexpr std::string_view kOthers = "AFLM*+";
  return static_cast<std::uint8_t>(kOthers[static_cast<std::size_t>(below(rng, 6))]);
}

// `width` may be at most 4, the length of every event text; "CHR " carries a blank for that
// reason. With a width of 3, "BIRT" is stored as "BIR".
void fillTag(Rng& rng, std::uint8_t* tag, int width) {
  constexpr const char* kEvents[] = {"BIRT", "DEAT", "BURI", "CHR ", "BAPT",
                                     "MARR", "RESI", "OCCU", "EMIG", "NOTE"};
  int kind = below(rng, 10);
  // Drawn even when the tag turns out blank, random or NUL, so this step uses one value in every
  // case.
  const char* event = pick(rng, kEvents);
  for (int i = 0; i < width; ++i) {
    if (kind < 3)
      tag[i] = ' ';
    else if (kind < 7)
      tag[i] = static_cast<std::uint8_t>(event[i]);
    else if (kind < 9)
      tag[i] = anyByte(rng);
    else
      tag[i] = 0;
  }
}

// A 16-bit word that is not a name reference: zero, a small number, a year,
// -1, or any value at all, negative ones included.
std::int16_t drawWord(Rng& rng) {
  // Out of ten values, two give 0, three a number from 1 to 2000, one -1, two any 16-bit number,
  // one a negative number and one a year from 1600 to 1999.
  switch (below(rng, 10)) {
    case 0:
    case 1:
      return 0;
    case 2:
    case 3:
    case 4:
      return static_cast<std::int16_t>(between(rng, 1, 2000));
    case 5:
      return -1;
    case 6:
    case 7:
      return static_cast<std::int16_t>(between(rng, -32768, 32767));
    case 8:
      return static_cast<std::int16_t>(between(rng, -32768, -1));
    default:
      return static_cast<std::int16_t>(between(rng, 1600, 1999));
  }
}

// Four in ten texts are dates, two are blank, two are random bytes, and two start with a NUL
// followed by random bytes.
void fillText(Rng& rng, std::uint8_t* text, int width) {
  int kind = below(rng, 10);
  if (kind < 4) {
    // The date takes ten characters, for example "05.11.1850", plus the closing NUL. Days stop at
    // 28 so that the date exists in every month and year, and blanks follow when the field is
    // wider than ten.
    char date[16];
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", between(rng, 1, 28), between(rng, 1, 12),
                  between(rng, 1600, 1999));
    for (int i = 0; i < width; ++i) text[i] = i < 10 ? static_cast<std::uint8_t>(date[i]) : ' ';
  } else if (kind < 6) {
    std::memset(text, ' ', static_cast<std::size_t>(width));
  } else if (kind < 8) {
    for (int i = 0; i < width; ++i) text[i] = anyByte(rng);
  } else {
    // A reader that stops at the NUL sees an empty text here, while the bytes behind it are still
    // filled.
    text[0] = 0;
    for (int i = 1; i < width; ++i) text[i] = anyByte(rng);
  }
}

// A number that could be an individual's: mostly 1 to the count.
std::int16_t personNumber(Rng& rng, int individualCount) {
  // Without individuals there is no valid range to draw from, so every value comes from drawWord.
  // Otherwise one in ten does, and that can be 0, negative or above the count.
  if (individualCount == 0 || chance(rng, 10)) return drawWord(rng);
  return static_cast<std::int16_t>(between(rng, 1, individualCount));
}

// ---------------------------------------------------------------- files

void checkRange(int value, int low, int high, const char* what) {
  // Both limits are allowed values. The message names the option, its range and the value that was
  // given.
  if (value < low || value > high)
    failRun(std::string("Sample option ") + what + " must lie in " + std::to_string(low) + " to " +
            std::to_string(high) + ", not " + std::to_string(value));
}

// Runs before anything is built, because the later code takes these ranges for granted: the counts
// size the buffers and are narrowed to 16 bits, and the percentages are compared with draws of 0
// to 99.
void checkOptions(const SampleOptions& options) {
  checkRange(options.names, 0, kMaxSampleRecords, "names");
  checkRange(options.individuals, 0, kMaxSampleRecords, "individuals");
  checkRange(options.marriages, 0, kMaxSampleRecords, "marriages");
  checkRange(options.emptySlotPercent, 0, 100, "emptySlotPercent");
  checkRange(options.outOfRangePercent, 0, 100, "outOfRangePercent");
  checkRange(options.deletedPercent, 0, 100, "deletedPercent");
  checkRange(options.smallDeletedPercent, 0, 100, "smallDeletedPercent");
  checkRange(options.repeatPercent, 0, 100, "repeatPercent");
  checkRange(options.trailingBlankPercent, 0, 100, "trailingBlankPercent");
}

struct Links {
  std::int16_t left, right;
};

// The links of names 1 to n (element 0 unused) that the programs would build
// for these texts: their sort and their bisection with name 1 at the root.
std::vector<Links> searchTreeOf(const std::vector<std::string>& names) {
  // The entries start at name 1 and each carries its own number k, which is what lets the links
  // find their way back after the sort.
  std::vector<NameEntry> entries;
  for (std::size_t k = 1; k < names.size(); ++k)
    entries.push_back(NameEntry{names[k], static_cast<std::int16_t>(k), 0, 0, 0});
  NameTable table;
  makeSortedNameTable(table, kMemProgram, "", entries);
  // The sort has to come before the links are built, since the bisection works on names in order.
  alphabetizeNames(table);
  buildTreeLinks(table);
  std::vector<Links> links(names.size(), Links{0, 0});
  // Position p in the sorted table is no longer the record number. If name 7 has moved to position
  // 3, oldNumbers[3] is 7 and links[7] receives the links found at position 3.
  for (std::size_t p = 1; p < names.size(); ++p)
    links[static_cast<std::size_t>(table.memory.oldNumbers[p])] = {table.memory.leftLinks[p],
                                                                   table.memory.rightLinks[p]};
  return links;
}

// Draws all texts first, puts the showcase forms over some of them, then writes the header and the
// records. The order of these steps is also the order of the draws in stream 1.
std::vector<std::uint8_t> buildNames(const SampleOptions& options) {
  Rng rng = streamOf(options.seed, 1);
  const int count = options.names;
  // Element 0 stays empty so that the index equals the name number.
  std::vector<std::string> names(static_cast<std::size_t>(count) + 1);
  for (int k = 1; k <= count; ++k) names[static_cast<std::size_t>(k)] = drawName(rng, options);

  // The showcase forms go to distinct records chosen at random.
  std::vector<int> places(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) places[static_cast<std::size_t>(k)] = k + 1;
  // With fewer names than showcase forms only the first ones are placed: a database of 3 names
  // holds just "SMITH", "smith" and "Smith", in random order.
  std::size_t shown = std::size(kShowcase) < places.size() ? std::size(kShowcase) : places.size();
  for (std::size_t i = 0; i < shown; ++i) {
    // Picks from the places not used yet, i to the end, and swaps the choice to the front. Places
    // before i are never picked again, so no form overwrites another.
    std::size_t j = i + static_cast<std::size_t>(below(rng, static_cast<int>(places.size() - i)));
    std::swap(places[i], places[j]);
    names[static_cast<std::size_t>(places[i])] = kShowcase[i];
  }

  // One record more than the count, for the header in front. Name k therefore starts at k times
  // the record length, with no subtraction.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count + 1) * kNameRecordLength);
  fillHeader(rng, count, kNameRecordLength, bytes.data());
  std::vector<Links> tree;
  // Has to wait until the showcase forms are in place, because the links depend on the final
  // texts.
  if (options.searchTree) tree = searchTreeOf(names);
  for (int k = 1; k <= count; ++k) {
    // Both links are drawn even when the search tree replaces them. This keeps the generator in
    // step, so that with the same seed and counts switching searchTree changes the links but not
    // the texts or the padding.
    std::int16_t left = oldLink(rng, count);
    std::int16_t right = oldLink(rng, count);
    if (options.searchTree) {
      left = tree[static_cast<std::size_t>(k)].left;
      right = tree[static_cast<std::size_t>(k)].right;
    }
    encodeName(rng, names[static_cast<std::size_t>(k)], left, right,
               bytes.data() + static_cast<std::size_t>(k) * kNameRecordLength);
  }
  return bytes;
}

// Gives every record its name references first, then the fields that hold none, and encodes it
// last. The spread is only read here; all draws come from this file's own stream.
std::vector<std::uint8_t> buildIndividuals(const SampleOptions& options,
                                           const ReferenceSpread& spread) {
  Rng rng = streamOf(options.seed, 2);
  const int count = options.individuals;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count + 1) * kIndividualRecordLength);
  fillHeader(rng, count, kIndividualRecordLength, bytes.data());
  for (int k = 1; k <= count; ++k) {
    // Starts each record from zeros, so nothing carries over from the record before.
    IndividualRecord record{};
    // The slots are pointers into `record`, so storing through them fills the record itself; they
    // are valid only as long as it lives.
    auto slots = individualSlots(record);
    // A quarter of the percentage is used for slot 0, in whole numbers: 50 becomes 12, and
    // anything below 4 becomes 0, which means that slot is never left empty.
    for (std::size_t s = 0; s < slots.size(); ++s) {
      // The first slot, the surname, is seldom empty.
      int empty = s == 0 ? options.emptySlotPercent / 4 : options.emptySlotPercent;
      *slots[s] = drawSlot(rng, spread, empty, options);
    }
    maybeRepeat(rng, spread, options, slots);
    record.status = drawStatus(rng, options);
    for (auto& group : record.groups) fillTag(rng, group.tag, 4);
    for (auto& group : record.shortGroups) fillTag(rng, group.tag, 3);
    for (auto& word : record.tailWords) word = drawWord(rng);
    fillText(rng, record.tailText, 10);
    record.lastWord = drawWord(rng);
    // Encoding comes after the last field is set. Record 0 is the header, so individual k goes to
    // k times the record length.
    encodeIndividual(record, bytes.data() + static_cast<std::size_t>(k) * kIndividualRecordLength);
  }
  return bytes;
}

// Built like the individuals, but with the same empty percentage for every slot.
std::vector<std::uint8_t> buildMarriages(const SampleOptions& options,
                                         const ReferenceSpread& spread) {
  Rng rng = streamOf(options.seed, 3);
  const int count = options.marriages;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count + 1) * kMarriageRecordLength);
  fillHeader(rng, count, kMarriageRecordLength, bytes.data());
  for (int k = 1; k <= count; ++k) {
    MarriageRecord record{};
    // These words are drawn from the individual count, so changing that count also changes the
    // marriage file, even when the number of marriages stays the same.
    for (auto& word : record.leadWords) word = personNumber(rng, options.individuals);
    auto slots = marriageSlots(record);
    for (std::int16_t* slot : slots)
      *slot = drawSlot(rng, spread, options.emptySlotPercent, options);
    maybeRepeat(rng, spread, options, slots);
    fillTag(rng, record.group.tag, 4);
    fillTag(rng, record.shortGroup.tag, 3);
    for (auto& word : record.tailWords) word = drawWord(rng);
    record.status = drawStatus(rng, options);
    encodeMarriage(record, bytes.data() + static_cast<std::size_t>(k) * kMarriageRecordLength);
  }
  return bytes;
}

// Replaces an existing file of that name. Binary mode matters because the records hold arbitrary
// bytes, and text mode would alter line-end bytes on some platforms.
void writeWhole(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.string().c_str(), "wb");
  if (file == nullptr) failRun("Cannot create " + path.string());
  bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The file is closed even after a short write, and the result of closing counts too, since
  // buffered bytes may reach the disk only then and fail there.
  bool closed = std::fclose(file) == 0;
  if (!written || !closed) failRun("Cannot write " + path.string());
}

}  // namespace

// Checks the options, then makes one spread that both the individuals and the marriages use, so
// the same names are popular in both files. Each builder opens its own stream, so the three could
// run in any order once the spread exists.
SampleFiles buildSampleDatabase(const SampleOptions& options) {
  checkOptions(options);
  Rng spreadRng = streamOf(options.seed, 4);
  ReferenceSpread spread = spreadOf(spreadRng, options.names);
  SampleFiles files;
  files.names = buildNames(options);
  files.individuals = buildIndividuals(options, spread);
  files.marriages = buildMarriages(options, spread);
  return files;
}

// Everything is built in memory before the first file is opened, so an option out of range leaves
// existing files untouched. A write that fails later leaves the files written before it in place.
// The directory must already exist, as nothing here creates it.
void makeSampleDatabase(const SampleOptions& options, const std::string& hostDirectory) {
  SampleFiles files = buildSampleDatabase(options);
  std::filesystem::path directory(hostDirectory);
  writeWhole(directory / fileNames::names, files.names);
  writeWhole(directory / fileNames::individuals, files.individuals);
  writeWhole(directory / fileNames::marriages, files.marriages);
}
