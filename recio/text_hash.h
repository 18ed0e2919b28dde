// A 32-bit hash of a short text for the tables that look texts up by hash (names written by the
// parser, value items of the constant index): FNV-1a over the characters, its result mixed by a
// multiplication and the high half taken, so that every bit depends on every character and any
// run of the high bits serves as a table slot.
#ifndef RECIO_TEXT_HASH_H_
#define RECIO_TEXT_HASH_H_

#include <cstdint>
#include <string_view>

namespace attrlist {

/// The hash of a text fed one character at a time.
class TextHasher {
 public:
  void add(char c) {
    h_ ^= static_cast<unsigned char>(c);
    h_ *= 1099511628211ull;
  }
  uint32_t value() const { return static_cast<uint32_t>((h_ * 0x9E3779B97F4A7C15ull) >> 32); }

 private:
  uint64_t h_ = 14695981039346656037ull;
};

/// The TextHasher value of a whole text.
inline uint32_t textHash(std::string_view text) {
  TextHasher h;
  for (char c : text) h.add(c);
  return h.value();
}

}  // namespace attrlist

#endif  // RECIO_TEXT_HASH_H_
