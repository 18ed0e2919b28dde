#include "file_list.h"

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

std::unordered_set<std::string> filesReadAgain(const attrlist::RecordStore& blocks, int32_t count,
                                               std::initializer_list<std::string_view> attributes) {
  std::unordered_set<std::string> seen, again;
  attrlist::PackedList record;
  for (int32_t k = 1; k <= count; ++k) {
    blocks.fetch(k, record);
    for (std::string_view attribute : attributes) {
      int32_t pos = 0;
      const int32_t index = findAttribute(record, attribute, pos);
      if (index == 0) continue;
      std::string_view value = attributeValue(record, pos, index);
      // Split by hand: a list too long for the loop's table ends the run when the loop reaches it.
      for (;;) {
        const size_t comma = value.find(',');
        const std::string name(attrlist::trimBlanks(value.substr(0, comma)));
        if (!name.empty() && !seen.insert(name).second) again.insert(name);
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
      }
    }
  }
  return again;
}

}  // namespace blasm
