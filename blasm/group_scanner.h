// The record-group scanner and splitter of model template files.
//
// A group (products, extensions or constants) is a run of records spread over template lines and
// closed by a "." outside any record. The scanner keeps only the records' characters in one
// buffer; the splitter then cuts that buffer into record lines for the parser.
#ifndef BLASM_GROUP_SCANNER_H_
#define BLASM_GROUP_SCANNER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "capacities.h"

namespace blasm {

/// Scans the template lines of one record group into the group buffer.
class GroupScanner {
 public:
  /// What one scanned line did.
  struct LineResult {
    bool groupEnded = false;  ///< a "." outside a record closed the group on this line
    bool overflow = false;    ///< the buffer was full when one more character had to go in
    int opened = 0;           ///< records whose "<" stood on this line
  };

  explicit GroupScanner(size_t capacity = kGroupBufferCapacity) : capacity_(capacity) {}

  /// Empties the buffer and puts the scanner outside any record, as at the start of a group.
  void start();
  /// Scans columns 1 to 479 of one template line; ";" ends the line early.
  LineResult scanLine(std::string_view line);
  /// The characters buffered so far in this group.
  const std::string& buffer() const { return buffer_; }

 private:
  size_t capacity_;
  std::string buffer_;
  bool inRecord_ = false;
  bool inParens_ = false;
};

/// Cuts a group buffer into record texts: each begins at a "<" and ends at the buffer's end or at a
/// ">" that another "<" directly follows. Texts may exceed a record line; the caller checks.
std::vector<std::string_view> splitGroup(std::string_view buffer);

}  // namespace blasm

#endif  // BLASM_GROUP_SCANNER_H_
