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

void FileList::forEachFile(int unit,
                           const std::function<void(const attrlist::Text<kFileNameLength>&)>& each) const {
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
    recio::open(unit, fileName.view());
    each(fileName);
  }
  if (empty == count) raiseErrorExit(noItem_);
}

}  // namespace blasm
