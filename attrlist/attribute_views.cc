#include "attribute_views.h"

#include "record_store.h"

namespace attrlist {
namespace {

// Cuts `text` into `count` attributes of the given full and name lengths, with the checks the
// slot form makes when it unpacks.
void cut(std::string_view text, int32_t count, const int32_t* lfull, const int32_t* lname,
         AttributeViews& out) {
  recio::checkBound(count, 0, kMaxAttributes);
  size_t p = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t full = lfull[i];
    const int32_t name = lname[i];
    recio::checkBound(name, 0, full);
    recio::checkBound(static_cast<long long>(p) + full, 0, static_cast<long long>(text.size()));
    out.names[static_cast<size_t>(i)] = text.substr(p, static_cast<size_t>(name));
    out.values[static_cast<size_t>(i)] = text.substr(p + static_cast<size_t>(name),
                                                     static_cast<size_t>(full - name));
    p += static_cast<size_t>(full);
  }
  out.count = count;
}

}  // namespace

void viewAttributes(const PackedList& in, AttributeViews& out) {
  recio::checkBound(in.ls, 0, kTextLength);
  cut(in.s.view().substr(0, static_cast<size_t>(kTextLength)), in.na, in.lfull.data(),
      in.lname.data(), out);
}

void viewAttributes(const RecordStore& store, int32_t k, AttributeViews& out) {
  cut(store.text(k), store.attributeCount(k), store.fullLengths(k), store.nameLengths(k), out);
}

}  // namespace attrlist
