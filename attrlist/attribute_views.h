// The unpacked form of a record without its 480-character slots: the names and values of its
// attributes as views into the packed text. Matching a record against many others unpacks each
// side once into this form instead of clearing two 96 KB slot tables per comparison, and stored
// records (model products, genes) are viewed in place in their store.
#ifndef ATTRLIST_ATTRIBUTE_VIEWS_H_
#define ATTRLIST_ATTRIBUTE_VIEWS_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "attr_list.h"

namespace attrlist {

class RecordStore;

struct AttributeViews {
  int32_t count = 0;
  std::array<std::string_view, kMaxAttributes> names;
  std::array<std::string_view, kMaxAttributes> values;

  /// Name of attribute `i` (0-based).
  std::string_view name(int32_t i) const {
    recio::checkBound(i, 0, kMaxAttributes - 1);
    return names[static_cast<size_t>(i)];
  }
  /// Value of attribute `i` (0-based).
  std::string_view value(int32_t i) const {
    recio::checkBound(i, 0, kMaxAttributes - 1);
    return values[static_cast<size_t>(i)];
  }
};

/// Views the attributes of a packed list; the views live as long as `in` is unchanged.
void viewAttributes(const PackedList& in, AttributeViews& out);
/// Views the attributes of entry `k` of a store; the views live until the store next grows.
void viewAttributes(const RecordStore& store, int32_t k, AttributeViews& out);

}  // namespace attrlist

#endif  // ATTRLIST_ATTRIBUTE_VIEWS_H_
