// Fixed-length, blank-padded text fields: the text variables of the model-file programs.
//
// Assigning copies the leading characters and pads with blanks or cuts to the field's length;
// two texts are equal when they are equal after the shorter one is padded with blanks, so
// trailing blanks never matter while case and every other character do.
#ifndef RECIO_FIXED_TEXT_H_
#define RECIO_FIXED_TEXT_H_

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace attrlist {

/// Compares two texts as fixed fields: the shorter is treated as padded with blanks.
inline bool textEqual(std::string_view a, std::string_view b) {
  if (a.size() > b.size()) std::swap(a, b);
  if (b.compare(0, a.size(), a) != 0) return false;
  for (size_t i = a.size(); i < b.size(); ++i)
    if (b[i] != ' ') return false;
  return true;
}

/// Drops trailing blanks (the "used" part of a field).
inline std::string_view trimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

/// Drops blanks at both ends (a name as given in a field or a list).
inline std::string_view trimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

/// A mutable view of a fixed text field of any length: what a routine takes when the caller's
/// field length is the routine's business (a text argument of unspecified length).
class TextRef {
 public:
  TextRef(char* data, size_t size) : data_(data), size_(size) {}
  TextRef(std::string& s) : data_(s.data()), size_(s.size()) {}

  size_t size() const { return size_; }
  char* data() const { return data_; }
  std::string_view view() const { return std::string_view(data_, size_); }
  operator std::string_view() const { return view(); }
  /// The text without trailing blanks.
  std::string_view trimmed() const { return trimRight(view()); }

  char& operator[](size_t i) const { return data_[i]; }

  /// Copies the leading characters of `s`, padding with blanks or cutting to the field length.
  const TextRef& assign(std::string_view s) const {
    size_t n = std::min(s.size(), size_);
    if (n > 0) std::memmove(data_, s.data(), n);  // an empty view may hold no pointer at all
    std::memset(data_ + n, ' ', size_ - n);
    return *this;
  }
  const TextRef& operator=(std::string_view s) const { return assign(s); }
  const TextRef& operator=(const TextRef& other) const { return assign(other.view()); }
  /// Fills the field with blanks.
  void clear() const { std::memset(data_, ' ', size_); }
  /// A view of `len` characters starting at 0-based `pos` (cut to the field), as its own field.
  TextRef sub(size_t pos, size_t len) const {
    pos = std::min(pos, size_);
    return TextRef(data_ + pos, std::min(len, size_ - pos));
  }

 private:
  char* data_;
  size_t size_;
};

/// A text variable of declared length N.
template <size_t N>
class Text {
 public:
  static constexpr size_t kLength = N;

  Text() { std::memset(buf_, ' ', N); }
  Text(std::string_view s) { ref().assign(s); }
  Text(const char* s) { ref().assign(s); }
  template <size_t M>
  Text(const Text<M>& other) { ref().assign(other.view()); }
  Text(const Text& other) = default;

  Text& operator=(const Text& other) = default;
  Text& operator=(std::string_view s) { ref().assign(s); return *this; }
  Text& operator=(const char* s) { ref().assign(s); return *this; }
  template <size_t M>
  Text& operator=(const Text<M>& other) { ref().assign(other.view()); return *this; }
  Text& operator=(const TextRef& other) { ref().assign(other.view()); return *this; }

  static constexpr size_t size() { return N; }
  char* data() { return buf_; }
  const char* data() const { return buf_; }
  /// The whole field, trailing blanks included.
  std::string_view view() const { return std::string_view(buf_, N); }
  operator std::string_view() const { return view(); }
  /// The text without trailing blanks.
  std::string_view trimmed() const { return trimRight(view()); }
  std::string str() const { return std::string(trimmed()); }
  TextRef ref() { return TextRef(buf_, N); }
  operator TextRef() { return ref(); }
  TextRef sub(size_t pos, size_t len) { return ref().sub(pos, len); }

  char& operator[](size_t i) { return buf_[i]; }
  char operator[](size_t i) const { return buf_[i]; }
  void clear() { std::memset(buf_, ' ', N); }

 private:
  char buf_[N];
};

template <size_t N, size_t M>
bool operator==(const Text<N>& a, const Text<M>& b) { return textEqual(a.view(), b.view()); }
template <size_t N, size_t M>
bool operator!=(const Text<N>& a, const Text<M>& b) { return !(a == b); }
template <size_t N>
bool operator==(const Text<N>& a, std::string_view b) { return textEqual(a.view(), b); }
template <size_t N>
bool operator==(std::string_view a, const Text<N>& b) { return textEqual(a, b.view()); }
template <size_t N>
bool operator!=(const Text<N>& a, std::string_view b) { return !textEqual(a.view(), b); }
template <size_t N>
bool operator!=(std::string_view a, const Text<N>& b) { return !textEqual(a, b.view()); }
inline bool operator==(const TextRef& a, std::string_view b) { return textEqual(a.view(), b); }
inline bool operator!=(const TextRef& a, std::string_view b) { return !textEqual(a.view(), b); }

}  // namespace attrlist

#endif  // RECIO_FIXED_TEXT_H_
