// The bounds that let a walk of the sorted table pass whole blocks of names
// on their first bytes: the lead keys of two bytes and the first words of
// eight, the lowest and highest of each block, and the walk that uses them.
#pragma once

#include <cstdint>
#include <vector>

// A name's lead key: its first two bytes in capitals as one number, the
// first the high byte (0 for a byte the name does not have). Two names whose
// lead keys differ compare as their keys do.
constexpr std::uint16_t leadKeyOf(std::uint8_t first, std::uint8_t second) {
  return static_cast<std::uint16_t>(first << 8 | second);
}

// The positions in blocks of kLeadKeyBlock (block b holds positions from
// b * kLeadKeyBlock on), and for each block a lowest and a highest lead key:
// no name of the block has a key outside them (they may be wider than the
// keys the block holds).
constexpr std::int32_t kLeadKeyBlock = 64;
struct LeadKeyBounds {
  std::vector<std::uint16_t> lowest;
  std::vector<std::uint16_t> highest;
  // For names held in slots (FoldedText), the same of their first eight
  // bytes in capitals as a big-endian word; empty otherwise.
  std::vector<std::uint64_t> lowestWords;
  std::vector<std::uint64_t> highestWords;
};

// The exact bounds of the blocks of positions 0 to `last`, from their first
// and second bytes in capitals.
void makeLeadKeyBounds(const std::uint8_t* firsts, const std::uint8_t* seconds, std::int32_t last,
                       LeadKeyBounds& bounds);

// The bounds of the block of `position` taken wide enough for the lead key
// of these two bytes (a name given there); nothing for a position past the
// blocks.
void widenLeadKeyBounds(LeadKeyBounds& bounds, std::int32_t position, std::uint8_t first,
                        std::uint8_t second);

// Room for the word bounds of the blocks of positions 0 to `last`, each
// block's not yet made: its lowest above its highest.
void prepareFirstWordBounds(std::int32_t last, LeadKeyBounds& bounds);

// Whether the word bounds of `block` are made.
inline bool firstWordBoundsMade(const LeadKeyBounds& bounds, std::size_t block) {
  return bounds.lowestWords[block] <= bounds.highestWords[block];
}

// Makes the exact word bounds of `block` of positions 0 to `last`, from the
// names in their 24-byte slots (`slots` one after the other).
void makeFirstWordBounds(const std::uint8_t* slots, std::int32_t block, std::int32_t last,
                         LeadKeyBounds& bounds);

// The same of `block` from the `count` names of its positions from the
// first it holds (at least 1) on, in 17-byte fields at the start of records
// of `stride` bytes, each name's word as nameWordOfField reads it.
void makeFieldWordBounds(const std::uint8_t* records, std::size_t stride, std::int32_t count,
                         std::int32_t block, LeadKeyBounds& bounds);

// The word bounds of the block of `position`, when made, taken wide enough
// for the name in `slot`; nothing for a position past the blocks.
void widenFirstWordBounds(LeadKeyBounds& bounds, std::int32_t position, const std::uint8_t* slot);

// The same for a name whose first eight bytes in capitals are `word`.
void widenFirstWordBoundsByWord(LeadKeyBounds& bounds, std::int32_t position, std::uint64_t word);

// The first position j of a walk from `from` to `to` (forward: `to` >= `from`; backward: `to` <=
// `from`; both included) whose name the walk does not pass on its first two bytes alone, or 0 when
// it passes them all: forward the walk passes the names the text sorts after, backward those it
// sorts before. `firsts[j]` and `seconds[j]` are name j's first and second bytes in capitals, 0
// for a byte the name does not have; `textFirst` and `textSecond` the same of a text that is not
// empty. Where the two bytes of a name differ from the text's they decide the comparison, since 0
// sorts below every byte. `bounds` holds the blocks of every position walked: a block whose keys
// all sort below the text's (forward) or above it (backward) is passed whole; the others are looked
// at in the walk's order, sixteen names at a time.
std::int32_t firstUnpassedByLeadBytes(const std::uint8_t* firsts, const std::uint8_t* seconds,
                                      const LeadKeyBounds& bounds, std::int32_t from,
                                      std::int32_t to, std::uint8_t textFirst,
                                      std::uint8_t textSecond, bool forward);
