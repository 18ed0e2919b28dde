// The data forms of an attribute record ("<NAME(p53),LIST(a,b)>"): the 480-character text
// field, the packed list the parser produces and the stores keep, the unpacked list with one
// name and one value per slot that the matching routines use, and the yes/no answer.
//
// C++ arrays are 0-based: lfull[i-1] holds the full length of attribute i. Positions and
// numbers that the routines hand back (the parser's J, the attribute search's IATR, entry
// numbers) keep their 1-based values; a position P of an attribute is the number of text
// characters before it, so the attribute is s[P .. P+lfull-1].
#ifndef ATTRLIST_ATTR_LIST_H_
#define ATTRLIST_ATTR_LIST_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "fixed_text.h"
#include "recio.h"

namespace attrlist {

/// Length of a record text field (the line buffer, a packed text, a name or value slot).
constexpr int32_t kTextLength = 480;
/// Attributes of one record, in packed and unpacked form.
constexpr int32_t kMaxAttributes = 100;
/// Fields of one split of a comma list.
constexpr int32_t kMaxItems = 100;

/// A 480-character record text field, blank padded.
using Field = Text<kTextLength>;
/// 100 text fields: the name or value slots of an unpacked list, the words of a split.
using Fields = std::array<Field, kMaxItems>;
/// 100 lengths, one per attribute or field.
using Lengths = std::array<int32_t, kMaxAttributes>;

/// The yes/no answer of every predicate: "da" or "no".
using Answer = Text<2>;
constexpr std::string_view kYes = "da";
constexpr std::string_view kNo = "no";
/// True when the answer is "da".
inline bool isYes(const Answer& a) { return a[0] == 'd' && a[1] == 'a'; }

/// The packed form of a record: name 1, value 1, name 2, ... one after another in `s`.
struct PackedList {
  Field s;
  int32_t na = 0;
  Lengths lfull{};
  Lengths lname{};
  int32_t ls = 0;

  /// The packed text s[0 .. ls-1].
  std::string_view text() const { return s.view().substr(0, static_cast<size_t>(ls)); }
  /// Position of attribute `i` (0-based): the number of text characters before it.
  int32_t position(int32_t i) const {
    int32_t p = 0;
    for (int32_t a = 0; a < i; ++a) p += lfull[a];
    return p;
  }
  /// Name of attribute `i` (0-based).
  std::string_view name(int32_t i) const {
    const int32_t p = checkedPosition(i);
    return s.view().substr(static_cast<size_t>(p), static_cast<size_t>(lname[i]));
  }
  /// Value of attribute `i` (0-based).
  std::string_view value(int32_t i) const {
    const int32_t p = checkedPosition(i);
    return s.view().substr(static_cast<size_t>(p + lname[i]), static_cast<size_t>(lfull[i] - lname[i]));
  }

 private:
  // The position of attribute `i`, its lengths checked against the text field.
  int32_t checkedPosition(int32_t i) const {
    recio::checkBound(i, 0, kMaxAttributes - 1);
    const int32_t p = position(i);
    recio::checkBound(lname[i], 0, lfull[i]);
    recio::checkBound(p + static_cast<long long>(lfull[i]), 0, kTextLength);
    return p;
  }
};

/// The unpacked form of a record: names, values, count, value lengths, name lengths.
struct UnpackedList {
  Fields names;
  Fields values;
  int32_t count = 0;
  Lengths valueLengths{};
  Lengths nameLengths{};

  /// Name of slot `i` (0-based), as long as its length says.
  std::string_view name(int32_t i) const {
    recio::checkBound(i, 0, kMaxAttributes - 1);
    recio::checkBound(nameLengths[i], 0, kTextLength);
    return names[i].view().substr(0, static_cast<size_t>(nameLengths[i]));
  }
  /// Value of slot `i` (0-based), as long as its length says.
  std::string_view value(int32_t i) const {
    recio::checkBound(i, 0, kMaxAttributes - 1);
    recio::checkBound(valueLengths[i], 0, kTextLength);
    return values[i].view().substr(0, static_cast<size_t>(valueLengths[i]));
  }
};

}  // namespace attrlist

#endif  // ATTRLIST_ATTR_LIST_H_
