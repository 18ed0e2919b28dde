// The file list of a block's MAP_ADRES or MOD_ADRES attribute: a comma list of file names whose
// empty items are passed over; a "%" in the attribute's name asks for a copy of what is read.
#ifndef BLASM_FILE_LIST_H_
#define BLASM_FILE_LIST_H_

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_set>

#include "attr_list.h"
#include "capacities.h"
#include "error_exits.h"
#include "record_store.h"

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
  /// with its name; stops with the no-item exit when every item is empty. A name in `readAgain`
  /// is opened as a file to be read twice, so a pipe or device there ends the run at its open.
  void forEachFile(int unit, const std::function<void(const attrlist::Text<kFileNameLength>&)>& each,
                   const std::unordered_set<std::string>& readAgain = {}) const;

 private:
  std::string value_;
  bool copyOn_ = false;
  ErrorExit noItem_;
};

/// Whether the block loop is bound to end inside the first file it opens of list `attribute` of
/// block `k`, whatever the file holds.
using EndsInFirstFile = std::function<bool(int32_t k, std::string_view attribute)>;

/// The file names (blanks at both ends dropped) that the lists `attributes` of blocks 1 to
/// `count` of `blocks` name more than once in all: each such file is read again. The blocks
/// are walked in the loop's order, and the walk stops where the loop is bound to end before it
/// opens any file of a list: the lookup of the attribute's name reaches a synonym list of more
/// than 100 items, the block lacks the attribute, its value is empty, has more than 100 items or
/// only empty ones; and after the first file of a list where `endsInFirstFile` says so. Files the
/// loop never reaches are not counted, and the walk ends nothing.
std::unordered_set<std::string> filesReadAgain(const attrlist::RecordStore& blocks, int32_t count,
                                               std::initializer_list<std::string_view> attributes,
                                               const EndsInFirstFile& endsInFirstFile = {});

}  // namespace blasm

#endif  // BLASM_FILE_LIST_H_
