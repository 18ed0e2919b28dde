#include "record_store.h"

#include <algorithm>
#include <cstdint>

#include "recio.h"

namespace attrlist {

RecordStore::RecordStore(int32_t maxEntries, int32_t maxAttributes, int32_t maxCharacters)
    : maxEntries_(maxEntries), maxAttributes_(maxAttributes), maxCharacters_(maxCharacters) {}

namespace {

// Reserves room for `elements` in a buffer of the store. Room of more than a quarter of a large
// request is taken four times as large, so that the allocator gives it a block of large pages:
// filling some hundred kilobytes page by small page costs a fault per 4 KB, a block of large
// pages one per 2 MB. Only room: memory is still taken as the entries arrive.
template <typename Buffer>
void reserveRoom(Buffer& buffer, size_t elements) {
  const size_t bytes = elements * sizeof(buffer[0]);
  if (!isLargeRequest(bytes) && isLargeRequest(4 * bytes)) elements *= 4;
  buffer.reserve(elements);
}

}  // namespace

void RecordStore::reserve(int32_t entries, int32_t attributes, int32_t characters) {
  auto room = [](size_t used, int32_t wanted, int32_t capacity) {
    return used + static_cast<size_t>(std::clamp<int64_t>(wanted, 0, capacity - static_cast<int64_t>(used)));
  };
  reserveRoom(ends_, room(ends_.size(), entries, maxEntries_ + 1));
  reserveRoom(lengths_, 2 * room(static_cast<size_t>(ends_.back().attributes), attributes, maxAttributes_));
  reserveRoom(pool_, room(pool_.size(), characters, maxCharacters_));
}

void RecordStore::truncate(int32_t entries) {
  recio::checkBound(entries, 0, size());
  ends_.resize(static_cast<size_t>(entries) + 1);
  lengths_.resize(2 * static_cast<size_t>(ends_.back().attributes));
  pool_.resize(static_cast<size_t>(ends_.back().text));
}

void RecordStore::append(std::string_view text, int32_t na, const int32_t* lfull,
                         const int32_t* lname) {
  // Each bound is checked before anything is stored, in the order of the stored fields.
  recio::checkBound(size() + 1, 1, maxEntries_);
  recio::checkBound(na, 0, kMaxAttributes);
  const int32_t attributes = ends_.back().attributes + na;
  if (na > 0) recio::checkBound(attributes, 1, maxAttributes_);
  const int32_t ls = static_cast<int32_t>(text.size());
  const int32_t characters = ends_.back().text + ls;
  if (ls > 0) recio::checkBound(characters, 1, maxCharacters_);
  lengths_.insert(lengths_.end(), lfull, lfull + na);
  lengths_.insert(lengths_.end(), lname, lname + na);
  pool_.append(text);
  ends_.push_back(EntryEnd{attributes, characters});
}

void RecordStore::append(const Field& s, int32_t na, const Lengths& lfull, const Lengths& lname,
                         int32_t ls) {
  recio::checkBound(ls, 0, kTextLength);
  recio::checkBound(na, 0, kMaxAttributes);
  append(s.view().substr(0, static_cast<size_t>(ls)), na, lfull.data(), lname.data());
}

void RecordStore::fetch(int32_t k, Field& s, int32_t& na, Lengths& lfull, Lengths& lname,
                        int32_t& ls) const {
  recio::checkBound(k, 1, size());
  na = attributeCount(k);
  recio::checkBound(na, 0, kMaxAttributes);
  const std::string_view t = text(k);
  recio::checkBound(static_cast<long long>(t.size()), 0, kTextLength);
  ls = static_cast<int32_t>(t.size());
  const int32_t* full = fullLengths(k);
  const int32_t* name = nameLengths(k);
  for (int32_t a = 0; a < na; ++a) {
    lfull[a] = full[a];
    lname[a] = name[a];
  }
  t.copy(s.data(), t.size());
}

int32_t RecordStore::attributeEnd(int32_t k) const {
  recio::checkBound(k, 0, size());
  return ends_[static_cast<size_t>(k)].attributes;
}

int32_t RecordStore::textEnd(int32_t k) const {
  recio::checkBound(k, 0, size());
  return ends_[static_cast<size_t>(k)].text;
}

std::string_view RecordStore::text(int32_t k) const {
  recio::checkBound(k, 1, size());
  const int32_t begin = ends_[static_cast<size_t>(k) - 1].text;
  return std::string_view(pool_).substr(static_cast<size_t>(begin),
                                        static_cast<size_t>(ends_[static_cast<size_t>(k)].text - begin));
}

const int32_t* RecordStore::fullLengths(int32_t k) const {
  recio::checkBound(k, 1, size());
  return lengths_.data() + 2 * static_cast<size_t>(ends_[static_cast<size_t>(k) - 1].attributes);
}

const int32_t* RecordStore::nameLengths(int32_t k) const {
  recio::checkBound(k, 1, size());
  // After the entry's full lengths: twice the attributes before it, and its own.
  return lengths_.data() + static_cast<size_t>(ends_[static_cast<size_t>(k) - 1].attributes) +
         static_cast<size_t>(ends_[static_cast<size_t>(k)].attributes);
}

}  // namespace attrlist
