// Tree link building and the new name file; see tree_links.h.
#include "names/tree_links.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "datafiles/codec.h"
#include "platform/run_end.h"
#include "textui/gauge.h"

namespace {

// The NameNumber and links of each position of the sorted table (from 1),
// held while the bisection reads and sets them; `changed` marks the
// positions whose links it set to new values.
struct TableLinks {
  std::vector<std::int16_t> numbers, left, right;
  std::vector<std::uint8_t> changed;
};

bool unlinked(const TableLinks& links, std::int16_t p) {
  return links.left[static_cast<std::size_t>(p)] == 0 &&
         links.right[static_cast<std::size_t>(p)] == 0;
}

void setLinks(TableLinks& links, std::int16_t p, std::int16_t left, std::int16_t right) {
  const auto k = static_cast<std::size_t>(p);
  if (links.left[k] == left && links.right[k] == right) return;
  links.left[k] = left;
  links.right[k] = right;
  links.changed[k] = 1;
}

// One step of the bisection: links position p to the midpoints of low..p and
// p..high when they are still unlinked, then goes on below and above p.
void linkRange(TableLinks& links, std::int16_t p, std::int16_t low, std::int16_t high) {
  // Positions go up to 32767; the sums are formed in 32 bits.
  std::int16_t a = static_cast<std::int16_t>((static_cast<std::int32_t>(p) + low) / 2);
  std::int16_t b = static_cast<std::int16_t>((static_cast<std::int32_t>(p) + high) / 2);
  bool aUnlinked = a != p && unlinked(links, a);
  bool bUnlinked = b != p && unlinked(links, b);
  setLinks(links, p,
           aUnlinked ? links.numbers[static_cast<std::size_t>(a)]
                     : links.left[static_cast<std::size_t>(p)],
           bUnlinked ? links.numbers[static_cast<std::size_t>(b)]
                     : links.right[static_cast<std::size_t>(p)]);
  if (aUnlinked) linkRange(links, a, low, p);
  if (bUnlinked) linkRange(links, b, p, high);
}

}  // namespace

void buildTreeLinks(NameTable& table) {
  const std::int16_t n = table.size;
  // The table is read once in order and the links it gets are stored once
  // in order, whatever order the bisection sets them in.
  const auto size = static_cast<std::size_t>(n) + 1;
  TableLinks links{std::vector<std::int16_t>(size, 0), std::vector<std::int16_t>(size, 0),
                   std::vector<std::int16_t>(size, 0), std::vector<std::uint8_t>(size, 0)};
  std::int16_t root = 0;
  EntryView views[kEntryStretch];
  for (std::int32_t s = 1; s <= n; s += kEntryStretch) {
    const auto count = static_cast<std::int16_t>(std::min<std::int32_t>(kEntryStretch, n - s + 1));
    viewEntries(table, static_cast<std::int16_t>(s), count, views);
    for (std::int32_t i = 0; i < count; ++i) {
      const auto k = static_cast<std::size_t>(s + i);
      links.numbers[k] = views[i].number;
      links.left[k] = views[i].leftLink;
      links.right[k] = views[i].rightLink;
      if (root == 0 && views[i].number == 1) root = static_cast<std::int16_t>(k);
    }
  }
  if (root == 0) return;
  linkRange(links, root, 1, n);
  if (n >= 2 && root != n) {
    const auto beforeLast = static_cast<std::int16_t>(n - 1);
    setLinks(links, beforeLast, links.left[static_cast<std::size_t>(beforeLast)],
             links.numbers[static_cast<std::size_t>(n)]);
  }
  // A stretch with a position whose links changed is stored whole: the
  // others get the links they had.
  for (std::int32_t s = 1; s <= n; s += kEntryStretch) {
    const auto count = static_cast<std::int16_t>(std::min<std::int32_t>(kEntryStretch, n - s + 1));
    const auto first = links.changed.begin() + s;
    if (std::find(first, first + count, 1) != first + count)
      storeStretchLinks(table, static_cast<std::int16_t>(s), count,
                        &links.left[static_cast<std::size_t>(s)],
                        &links.right[static_cast<std::size_t>(s)]);
  }
}

void writeNewNameFile(NameTable& table) {
  const ProgramConstants& program = *table.program;
  FileHandle file;
  openFileIn(file, *table.folder, program.newNameFile, kNameRecordLength, OpenMode::createEmpty);
  takeModeAndOwner(file, *table.folder, fileNames::names);
  takeExtendedAttributes(file, *table.folder, fileNames::names);
  // The records go in name order all over the file: the file is made in
  // memory, up to the last record written, and written at once.
  std::vector<std::uint8_t> image(kNameRecordLength);
  image.reserve(static_cast<std::size_t>(table.size + 1) * kNameRecordLength);
  std::memcpy(image.data(), table.header.bytes, kNameRecordLength);
  gaugeBegin();
  EntryView views[kEntryStretch];
  for (std::int32_t s = 1; s <= table.size; s += kEntryStretch) {
    const auto count =
        static_cast<std::int16_t>(std::min<std::int32_t>(kEntryStretch, table.size - s + 1));
    viewEntries(table, static_cast<std::int16_t>(s), count, views);
    for (std::int32_t i = 0; i < count; ++i) {
      gaugeStep(s + i, table.size);
      const EntryView& entry = views[i];
      const std::int32_t recordNumber = static_cast<std::int32_t>(entry.number) + 1;
      if (recordNumber < 1) failRun("Bad record number", file.hostPath);
      const auto end = static_cast<std::size_t>(recordNumber) * kNameRecordLength;
      if (image.size() < end) image.resize(end, 0);
      std::uint8_t* record = &image[end - kNameRecordLength];
      encodeInt16(entry.leftLink, record + kNameRecordLeftLinkOffset);
      fillNameField(entry.name, program.newNamePadding, record + kNameRecordNameOffset);
      encodeInt16(entry.rightLink, record + kNameRecordRightLinkOffset);
    }
  }
  writeBytes(file, 0, image.size(), image.data());
  flushFile(file);
  closeFile(file);
}
