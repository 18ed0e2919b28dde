// The file list of a block's MAP_ADRES or MOD_ADRES attribute: a comma list of file names whose
// empty items are passed over; a "%" in the attribute's name asks for a copy of what is read.
#ifndef BLASM_FILE_LIST_H_
#define BLASM_FILE_LIST_H_

#include <functional>
#include <string>
#include <string_view>

#include "attr_list.h"
#include "capacities.h"
#include "error_exits.h"

namespace blasm {

/// The error exits of one list attribute.
struct FileListExits {
  ErrorExit missing;  ///< the record has no such attribute
  ErrorExit empty;    ///< its value is empty
  ErrorExit noItem;   ///< every item of the value is empty
};

class FileList {
 public:
  /// The list of attribute `name` of `record`; stops with the missing or empty exit. The value
  /// is kept, so the record may change afterwards.
  FileList(const attrlist::PackedList& record, std::string_view name, const FileListExits& exits);

  /// True when the attribute's name holds "%".
  bool copyOn() const { return copyOn_; }

  /// Opens every non-empty item in turn on `unit` (closing what was open there) and calls `each`
  /// with its name; stops with the no-item exit when every item is empty.
  void forEachFile(int unit, const std::function<void(const attrlist::Text<kFileNameLength>&)>& each) const;

 private:
  std::string value_;
  bool copyOn_ = false;
  ErrorExit noItem_;
};

}  // namespace blasm

#endif  // BLASM_FILE_LIST_H_
