// Test models of the alphabetizing, written straight from its procedure on
// plain string keys: the Shell sort (exchanging entry j with j + gap while the
// key of j is greater), and the mender-disk chunked sort (chunks of 1000
// records, each Shell-sorted and merged into the run, the run's record first
// on equal keys). The tests hold the system's sorts against these.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/ascii.h"

namespace sortmodel {

// a-z put into capitals, every other byte kept.
inline std::string upperKey(std::string text) {
  raiseAsciiCase(text);
  return text;
}

// The Shell sort of entries 1 to keys.size() - 1 (element 0 unused), keys
// compared as unsigned byte strings; `items` is moved along with `keys`.
template <typename Item>
void shellSort(std::vector<std::string>& keys, std::vector<Item>& items) {
  int m = static_cast<int>(keys.size()) - 1;
  int gap = m / 2;
  while (gap > 0) {
    for (int i = gap; i <= m - 1; ++i) {
      int j = i - gap + 1;
      while (j >= 1 && keys[j].compare(keys[j + gap]) > 0) {
        std::swap(keys[j], keys[j + gap]);
        std::swap(items[j], items[j + gap]);
        j -= gap;
      }
    }
    gap /= 2;
  }
}

// The mender-disk sort of whole work records (each 23 bytes, in file order):
// the key of a record is the record with a-z put into capitals.
inline std::vector<std::string> chunkedSort(const std::vector<std::string>& records) {
  std::vector<std::string> run;
  std::size_t n = records.size();
  for (std::size_t s = 0; s < n; s += 1000) {
    std::size_t e = s + 1000 < n ? s + 1000 : n;
    std::vector<std::string> keys(1), chunk(1);
    for (std::size_t k = s; k < e; ++k) {
      keys.push_back(upperKey(records[k]));
      chunk.push_back(records[k]);
    }
    shellSort(keys, chunk);
    std::vector<std::string> next;
    std::size_t x = 0, c = 1;
    while (x < run.size() || c < chunk.size()) {
      bool takeChunk =
          x == run.size() || (c < chunk.size() && upperKey(run[x]).compare(keys[c]) > 0);
      if (takeChunk)
        next.push_back(chunk[c++]);
      else
        next.push_back(run[x++]);
    }
    run = std::move(next);
  }
  return run;
}

}  // namespace sortmodel
