// The ranks of sort keys and the Shell sort; see name_sort.h.
#include "names/name_sort.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/processor_paths.h"

namespace {

// Ranks entries 1 to m (keyAt(k)) when they are nearly in order, as a table
// sorted once more after a few names were changed: each entry whose key is
// below the last one kept is taken aside together with that one, so that the
// entries kept stay in order; the few taken aside are sorted on their own and
// merged back, each entry taking its rank as the merge reaches it. False,
// with nothing ranked, when more than one in eight had to be taken aside.
// The keys are made where they are needed (about twice each) and only those
// taken aside are held, so that a table that is not nearly in order has
// only the keys up to where that shows made, and no array of every key is
// needed.
template <typename KeyAt>
bool ranksOfNearlyInOrder(KeyAt keyAt, std::size_t m, std::vector<std::int32_t>& ranks) {
  struct Aside {
    SortKey key;
    std::int32_t entry;
  };
  std::vector<std::int32_t> kept;
  std::vector<Aside> aside;
  kept.reserve(m);
  const std::size_t most = m / 8;
  SortKey last{};  // the key of kept.back()
  for (std::size_t k = 1; k <= m; ++k) {
    const SortKey key = keyAt(k);
    if (!kept.empty() && key < last) {
      aside.push_back(Aside{last, kept.back()});
      kept.pop_back();
      aside.push_back(Aside{key, static_cast<std::int32_t>(k)});
      if (aside.size() > most) return false;
      if (!kept.empty()) last = keyAt(static_cast<std::size_t>(kept.back()));
    } else {
      kept.push_back(static_cast<std::int32_t>(k));
      last = key;
    }
  }
  std::sort(aside.begin(), aside.end(),
            [](const Aside& a, const Aside& b) { return a.key < b.key; });
  // Equal keys take equal ranks, so which of two equal keys the merge takes
  // first does not matter.
  std::int32_t rank = 0;
  SortKey previous{};
  const auto rankNext = [&](const SortKey& key, std::int32_t entry) {
    if (rank == 0 || previous < key) ++rank;
    previous = key;
    ranks[static_cast<std::size_t>(entry)] = rank;
  };
  std::size_t a = 0;
  for (const std::int32_t entry : kept) {
    const SortKey key = keyAt(static_cast<std::size_t>(entry));
    for (; a < aside.size() && aside[a].key < key; ++a) rankNext(aside[a].key, aside[a].entry);
    rankNext(key, entry);
  }
  for (; a < aside.size(); ++a) rankNext(aside[a].key, aside[a].entry);
  return true;
}

// The same for keys already made.
bool ranksOfNearlyInOrder(const std::vector<SortKey>& keys, std::size_t m,
                          std::vector<std::int32_t>& ranks) {
  return ranksOfNearlyInOrder([&keys](std::size_t k) { return keys[k]; }, m, ranks);
}

// Ranks keys[1..m] by a radix sort of their high words.
void ranksByRadix(const std::vector<SortKey>& keys, std::size_t m,
                  std::vector<std::int32_t>& ranks) {
  // The entries are put into the order of their high words by a radix sort,
  // eleven bits at a time from the lowest, each pass keeping the order of
  // the one before; bits that are the same in every key take no pass.
  // Entries of one high word are then ordered by the rest of their keys.
  struct Item {
    std::uint64_t high;
    std::int32_t entry;
  };
  constexpr int kDigitBits = 11;
  constexpr int kDigits = (64 + kDigitBits - 1) / kDigitBits;
  constexpr std::size_t kDigitValues = std::size_t{1} << kDigitBits;
  const auto digitOf = [](std::uint64_t high, int d) {
    return static_cast<std::size_t>((high >> (kDigitBits * d)) & (kDigitValues - 1));
  };
  // Every item is written before it is read: the arrays are not cleared.
  std::unique_ptr<Item[]> itemsHeld(new Item[m]), spareHeld(new Item[m]);
  Item* items = itemsHeld.get();
  Item* spare = spareHeld.get();
  std::vector<std::uint32_t> tally(kDigits * kDigitValues, 0);
  for (std::size_t k = 0; k < m; ++k) {
    const std::uint64_t high = keys[k + 1].high;
    items[k] = Item{high, static_cast<std::int32_t>(k + 1)};
    for (int d = 0; d < kDigits; ++d) ++tally[d * kDigitValues + digitOf(high, d)];
  }
  std::vector<std::uint32_t> place(kDigitValues);
  for (int d = 0; d < kDigits; ++d) {
    const std::uint32_t* count = &tally[d * kDigitValues];
    if (count[digitOf(items[0].high, d)] == m) continue;
    std::uint32_t sum = 0;
    for (std::size_t b = 0; b < kDigitValues; ++b) {
      place[b] = sum;
      sum += count[b];
    }
    for (std::size_t k = 0; k < m; ++k) spare[place[digitOf(items[k].high, d)]++] = items[k];
    std::swap(items, spare);
  }
  const auto restBefore = [&keys](const Item& a, const Item& b) {
    const SortKey& x = keys[static_cast<std::size_t>(a.entry)];
    const SortKey& y = keys[static_cast<std::size_t>(b.entry)];
    return x.middle != y.middle ? x.middle < y.middle : x.low < y.low;
  };
  for (std::size_t i = 0; i < m;) {
    std::size_t j = i + 1;
    while (j < m && items[j].high == items[i].high) ++j;
    if (j - i > 1) std::sort(items + i, items + j, restBefore);
    i = j;
  }
  std::int32_t rank = 0;
  for (std::size_t k = 0; k < m; ++k) {
    if (k == 0 || items[k - 1].high != items[k].high || restBefore(items[k - 1], items[k])) ++rank;
    ranks[static_cast<std::size_t>(items[k].entry)] = rank;
  }
}

// Ranks keys[1..m] in whichever way fits them best.
void rankKeys(const std::vector<SortKey>& keys, std::size_t m, std::vector<std::int32_t>& ranks) {
  if (ranksOfKeysInOrder(keys, m, ranks)) return;
  if (ranksOfNearlyInOrder(keys, m, ranks)) return;
  ranksByRadix(keys, m, ranks);
}

std::uint64_t hashOfKey(const SortKey& key) {
  const std::uint64_t mixed = (key.high * 0x9E3779B97F4A7C15u) ^
                              (key.middle * 0xC2B2AE3D27D4EB4Fu) ^ (key.low * 0x165667B19E3779F9u);
  return mixed ^ mixed >> 29;
}

// Puts the keys of entries 1 to m (keyAt(k)) into groups of equal keys: the
// groups are numbered from 1 in the order their keys first come, each entry's
// group goes into groupOf[k] and each group's key into distinct[g] (element 0
// unused). Tables of names repeat most names many times, and ranking the few
// distinct keys costs much less than ranking every entry. The keys are
// looked up in a table of twice as many places as entries, by their hash,
// each in the next free place from where its hash points; false, with the
// groups incomplete, when keys that share places make the look-ups too long
// or the entries are too many for group numbers of 16 bits.
template <typename KeyAt>
bool groupEqualKeys(std::size_t m, KeyAt keyAt, std::vector<SortKey>& distinct,
                    std::vector<std::int32_t>& groupOf) {
  // Group numbers fit in 16 bits for every table of names.
  if (m >= 0xFFFF) return false;
  std::size_t places = 16;
  while (places < 2 * m) places *= 2;
  const std::size_t mask = places - 1;
  std::vector<std::uint16_t> groupAt(places, 0);  // 0: a free place
  distinct.assign(1, SortKey{});
  distinct.reserve(m + 1);
  std::size_t stepsLeft = 4 * m + 64;  // places looked at past the first
  // The places are all over the table and the keys they hold all over
  // theirs: each entry's key is made, and its place asked for, kAhead
  // entries before it is looked up, and the key that place holds asked for
  // halfway, so that many are on their way at once. The keys made ahead wait
  // in a ring.
  constexpr std::size_t kAhead = 16;
  SortKey ahead[kAhead];
  std::size_t placeAhead[kAhead];
  const auto makeAhead = [&](std::size_t k) {
    const SortKey key = keyAt(k);
    const std::size_t place = hashOfKey(key) & mask;
    ahead[k % kAhead] = key;
    placeAhead[k % kAhead] = place;
    __builtin_prefetch(groupAt.data() + place);
  };
  for (std::size_t k = 1; k <= std::min(m, kAhead); ++k) makeAhead(k);
  for (std::size_t k = 1; k <= m; ++k) {
    const SortKey key = ahead[k % kAhead];
    std::size_t place = placeAhead[k % kAhead];
    if (k + kAhead <= m) makeAhead(k + kAhead);
    if (k + kAhead / 2 <= m)
      __builtin_prefetch(distinct.data() + groupAt[placeAhead[(k + kAhead / 2) % kAhead]]);
    for (;;) {
      const std::int32_t group = groupAt[place];
      if (group == 0) {
        groupAt[place] = static_cast<std::uint16_t>(distinct.size());
        groupOf[k] = static_cast<std::int32_t>(distinct.size());
        distinct.push_back(key);
        break;
      }
      const SortKey& other = distinct[static_cast<std::size_t>(group)];
      if (other.high == key.high && other.middle == key.middle && other.low == key.low) {
        groupOf[k] = group;
        break;
      }
      if (stepsLeft-- == 0) return false;
      place = (place + 1) & mask;
    }
  }
  return true;
}

// Ranks entries 1 to m (keyAt(k)) through their groups of equal keys;
// false, with nothing ranked for certain, as groupEqualKeys.
template <typename KeyAt>
bool ranksByGroups(std::size_t m, KeyAt keyAt, std::vector<std::int32_t>& ranks) {
  std::vector<SortKey> distinct;
  if (!groupEqualKeys(m, keyAt, distinct, ranks)) return false;
  const std::size_t groups = distinct.size() - 1;
  std::vector<std::int32_t> groupRanks(groups + 1, 0);
  rankKeys(distinct, groups, groupRanks);
  for (std::size_t k = 1; k <= m; ++k) ranks[k] = groupRanks[static_cast<std::size_t>(ranks[k])];
  return true;
}

}  // namespace

std::vector<std::int32_t> ranksOf(const std::vector<SortKey>& keys, RankWay way) {
  const std::size_t m = keys.empty() ? 0 : keys.size() - 1;
  std::vector<std::int32_t> ranks(m + 1, 0);
  if (way == RankWay::radix) {
    ranksByRadix(keys, m, ranks);
    return ranks;
  }
  if (ranksOfKeysInOrder(keys, m, ranks)) return ranks;
  if (ranksOfNearlyInOrder(keys, m, ranks)) return ranks;
  if (ranksByGroups(
          m, [&keys](std::size_t k) { return keys[k]; }, ranks))
    return ranks;
  ranksByRadix(keys, m, ranks);
  return ranks;
}

std::vector<std::int32_t> ranksOfFirst23(const std::uint8_t* slots, std::size_t stride,
                                         std::size_t m) {
  std::vector<std::int32_t> ranks(m + 1, 0);
  const auto keyAt = [slots, stride](std::size_t k) {
    return sortKeyOfFirst23(slots + k * stride);
  };
  // A table sorted once more after a few names were changed is ranked as
  // it lies, its keys made from the slots where they are needed, without the
  // groups' look-ups. A table whose first names already fall more than one
  // in eight times is left to the groups at once.
  std::size_t falls = 0;
  const std::size_t looked = std::min<std::size_t>(m, 1024);
  for (std::size_t k = 2; k <= looked; ++k) falls += keyAt(k) < keyAt(k - 1);
  if (falls <= looked / 8 && ranksOfNearlyInOrder(keyAt, m, ranks)) return ranks;
  if (ranksByGroups(m, keyAt, ranks)) return ranks;
  std::vector<SortKey> keys(m + 1, SortKey{});
  for (std::size_t k = 1; k <= m; ++k) keys[k] = keyAt(k);
  rankKeys(keys, m, ranks);
  return ranks;
}

namespace {

// Four entries side by side, each lane one 32-bit word.
typedef std::int32_t FourLanes __attribute__((vector_size(16)));

FourLanes lanesAt(const std::int32_t* words) {
  FourLanes lanes;
  std::memcpy(&lanes, words, sizeof lanes);
  return lanes;
}

void storeLanes(std::int32_t* words, FourLanes lanes) {
  std::memcpy(words, &lanes, sizeof lanes);
}

// The place of the last entries before position 1 that a walk down up to
// sixteen chains side by side may read: they hold 0, below every word.
constexpr int kFrontWords = 15;
// The words past position m that sixteen lanes at the end span.
constexpr int kBackWords = 15;

// One insertion: the entry at position k goes down its chain of `gap`
// while the entry below has a greater rank. `limit` is its word with the
// position bits all set: a word is of greater rank exactly when it is
// greater than that.
void insertDown(std::int32_t* words, int k, int gap, std::int32_t moving, std::int32_t limit) {
  for (; k - gap >= 1 && words[k - gap] > limit; k -= gap) words[k] = words[k - gap];
  words[k] = moving;
}

// The Shell sort of words (rank in the high half, position in the low half)
// at positions 1 to m, with kFrontWords words of 0 before position 1. With a
// gap of at least four, the entries i+1 to i+4 lie on four different chains
// and the entries below them, a gap down, lie side by side as well: the
// four insertions go down together, lane by lane, each lane stopping where
// its own insertion stops. Chains never share a position, so taking the four
// at once moves every entry as taking them one after another does. With
// `many`, every gap of at least eight takes as many at once as it has
// chains, up to sixteen (below eight, fewer lanes than that cost more than
// four lanes and one by one do), and gaps below four pass sixteen entries
// at once that do not move: few do by then.
void shellSortWords(std::int32_t* words, int m, bool many) {
  for (int gap = m / 2; gap > 0; gap /= 2) {
    if (many && gap >= 8) {
      insertPassSixteenChains(words, m, gap);
      continue;
    }
    if (many && gap < 4) {
      insertPassSkippingUnmoved(words, m, gap);
      continue;
    }
    int i = gap;
    if (gap >= 4) {
      for (; i + 3 <= m - 1; i += 4) {
        const FourLanes moving = lanesAt(words + i + 1);
        const FourLanes limit = moving | 0xFFFF;
        FourLanes going = {-1, -1, -1, -1};  // every lane still going down
        int base = i + 1;
        for (;;) {
          const FourLanes below = lanesAt(words + base - gap);
          const FourLanes down = going & (below > limit);
          const FourLanes here = lanesAt(words + base);
          storeLanes(words + base, (down & below) | (going & ~down & moving) | (~going & here));
          going = down;
          if ((going[0] | going[1] | going[2] | going[3]) == 0) break;
          base -= gap;
          if (base - gap < 1 - kFrontWords) {
            // Near the start of the chains: the lanes still going finish
            // one by one.
            for (int lane = 0; lane < 4; ++lane)
              if (going[lane] != 0) insertDown(words, base + lane, gap, moving[lane], limit[lane]);
            break;
          }
        }
      }
    }
    for (; i <= m - 1; ++i) insertDown(words, i + 1, gap, words[i + 1], words[i + 1] | 0xFFFF);
  }
}

}  // namespace

void shellSortEntries(std::vector<std::int32_t>& ranks, int m) {
  int inOrder = 1;
  while (inOrder < m && ranks[inOrder] <= ranks[inOrder + 1]) ++inOrder;
  bool fitsWords = m <= 0xFFFF;
  for (int k = 1; k <= m && fitsWords; ++k) fitsWords = ranks[k] >= 0 && ranks[k] <= 0x7FFF;
  if (inOrder >= m || !fitsWords) {
    std::vector<std::int32_t> order(static_cast<std::size_t>(m) + 1);
    for (int k = 0; k <= m; ++k) order[k] = k;
    shellSortByRank(ranks, order, m);
    ranks = std::move(order);
    return;
  }
  std::vector<std::int32_t> storage(static_cast<std::size_t>(m) + kFrontWords + kBackWords + 1, 0);
  std::int32_t* words = storage.data() + kFrontWords;
  for (int k = 1; k <= m; ++k) words[k] = ranks[k] << 16 | k;
  shellSortWords(words, m, hasSixteenLanes());
  for (int k = 1; k <= m; ++k) ranks[k] = words[k] & 0xFFFF;
}

void shellSortByRank(std::vector<std::int32_t>& ranks, std::vector<std::int32_t>& order, int m) {
  shellSortByRank(ranks, order, m, hasSixteenLanes() ? ShellLanes::widest : ShellLanes::four);
}

void shellSortByRank(std::vector<std::int32_t>& ranks, std::vector<std::int32_t>& order, int m,
                     ShellLanes lanes) {
  // Each pass of the inner loop exchanges one entry downwards, gap by gap,
  // past every entry of greater rank: the entry is held aside and the
  // others move up behind it, which gives the same order as the exchanges.
  // Ranks already in order make no exchange at any gap.
  int inOrder = 1;
  while (inOrder < m && ranks[inOrder] <= ranks[inOrder + 1]) ++inOrder;
  if (inOrder >= m) return;
  // Rank and position travel together in one word when both fit in its
  // halves, as they do for every table of at most 32767 names.
  bool fitsWords = m <= 0xFFFF;
  for (int k = 1; k <= m && fitsWords; ++k) fitsWords = ranks[k] >= 0 && ranks[k] <= 0x7FFF;
  if (fitsWords) {
    std::vector<std::int32_t> storage(static_cast<std::size_t>(m) + kFrontWords + kBackWords + 1,
                                      0);
    std::int32_t* words = storage.data() + kFrontWords;
    for (int k = 1; k <= m; ++k) words[k] = ranks[k] << 16 | k;
    shellSortWords(words, m, lanes == ShellLanes::widest && hasSixteenLanes());
    const std::vector<std::int32_t> before(order.begin(), order.begin() + m + 1);
    for (int k = 1; k <= m; ++k) {
      ranks[k] = words[k] >> 16;
      order[k] = before[static_cast<std::size_t>(words[k] & 0xFFFF)];
    }
    return;
  }
  // Rank and entry number side by side otherwise.
  struct Entry {
    std::int32_t rank;
    std::int32_t order;
  };
  std::vector<Entry> entries(static_cast<std::size_t>(m) + 1);
  for (int k = 1; k <= m; ++k) entries[k] = Entry{ranks[k], order[k]};
  for (int gap = m / 2; gap > 0; gap /= 2) {
    for (int i = gap; i <= m - 1; ++i) {
      const Entry moving = entries[i + 1];
      int k = i + 1;
      for (; k - gap >= 1 && entries[k - gap].rank > moving.rank; k -= gap)
        entries[k] = entries[k - gap];
      entries[k] = moving;
    }
  }
  for (int k = 1; k <= m; ++k) {
    ranks[k] = entries[k].rank;
    order[k] = entries[k].order;
  }
}
