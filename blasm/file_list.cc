#include "file_list.h"

#include <algorithm>
#include <vector>

#include "list_forms.h"
#include "recio.h"
#include "record_ops.h"

namespace blasm {

FileList::FileList(const attrlist::PackedList& record, std::string_view name, const FileListExits& exits)
    : noItem_(exits.noItem) {
  int32_t pos = 0;
  const int32_t index = findAttribute(record, name, pos);
  if (index == 0) raiseErrorExit(exits.missing);
  value_ = attributeValue(record, pos, index);
  if (value_.empty()) raiseErrorExit(exits.empty);
  copyOn_ = attributeName(record, pos, index).find('%') != std::string_view::npos;
}

void FileList::forEachFile(int unit, const std::function<void(const attrlist::Text<kFileNameLength>&)>& each,
                           const std::unordered_set<std::string>& readAgain) const {
  std::string_view items[attrlist::kMaxItems];
  const int32_t count = attrlist::splitItems(value_, ',', items);
  int32_t empty = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (items[i].empty()) {
      ++empty;
      continue;
    }
    recio::checkBound(static_cast<long long>(items[i].size()), 1, static_cast<long long>(kFileNameLength));
    const attrlist::Text<kFileNameLength> fileName(items[i]);
    recio::close(unit);
    const bool again = readAgain.count(std::string(attrlist::trimBlanks(fileName.view()))) != 0;
    recio::open(unit, fileName.view(), again ? recio::Status::kReadTwice : recio::Status::kOpenOrCreate);
    each(fileName);
  }
  if (empty == count) raiseErrorExit(noItem_);
}

namespace {

// Puts into `names` the names (blanks at both ends dropped) of the non-empty items of the list
// `attribute` of `record`, in the order the loop opens them. False when the loop ends at this
// list before it opens any of its files; `names` is then empty.
bool listNames(const attrlist::PackedList& record, std::string_view attribute, std::vector<std::string>& names) {
  names.clear();
  if (attributeLookupEndsRun(attribute)) return false;
  int32_t pos = 0;
  const int32_t index = findAttribute(record, attribute, pos);
  if (index == 0) return false;
  std::string_view value = attributeValue(record, pos, index);
  // The loop's split ends the run at a list of more than 100 items, before any open.
  if (std::count(value.begin(), value.end(), ',') >= attrlist::kMaxItems) return false;
  for (;;) {
    const size_t comma = value.find(',');
    const std::string_view item = value.substr(0, comma);
    if (!item.empty()) names.emplace_back(attrlist::trimBlanks(item));
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  // An empty value, or one of empty items only, ends the run at its check.
  return !names.empty();
}

}  // namespace

std::unordered_set<std::string> filesReadAgain(const attrlist::RecordStore& blocks, int32_t count,
                                               std::initializer_list<std::string_view> attributes,
                                               const EndsInFirstFile& endsInFirstFile) {
  std::unordered_set<std::string> seen, again;
  attrlist::PackedList record;
  std::vector<std::string> names;
  for (int32_t k = 1; k <= count; ++k) {
    blocks.fetch(k, record);
    for (std::string_view attribute : attributes) {
      const bool loopGoesOn = listNames(record, attribute, names);
      const bool endsInFirst = loopGoesOn && endsInFirstFile && endsInFirstFile(k, attribute);
      if (endsInFirst) names.resize(1);
      for (const std::string& name : names)
        if (!name.empty() && !seen.insert(name).second) again.insert(name);
      if (!loopGoesOn || endsInFirst) return again;
    }
  }
  return again;
}

}  // namespace blasm
