/*
 * Keeps only the characters of records from the template lines of one group, tracking across lines
 * whether it stands inside a record and inside parentheses, and then cuts the buffer into record
 * texts. Call start before each group, because the flags and the buffer carry over from line to
 * line.
 */
#include "group_scanner.h"

namespace blasm {

namespace {
// Column 480 of a template line is never part of a group.
constexpr size_t kScannedColumns = kLineLength - 1;
}  // namespace

void GroupScanner::start() {
  buffer_.clear();
  inRecord_ = false;
  inParens_ = false;
}

GroupScanner::LineResult GroupScanner::scanLine(std::string_view line) {
  LineResult result;
  const size_t end = std::min(line.size(), kScannedColumns);
  for (size_t col = 0; col < kScannedColumns; ++col) {
    // A short line stands for a blank-padded template line.
    const char c = col < end ? line[col] : ' ';
    // A ";" drops the rest of the line in any state; an open record or parenthesis goes on at the
    // next line.
    if (c == ';') return result;
    bool keep;
    if (!inRecord_) {
      if (c == '.') {
        result.groupEnded = true;
        return result;
      }
      keep = (c == '<');
      if (keep) {
        inRecord_ = true;
        ++result.opened;
      }
    } else if (!inParens_) {
      keep = true;
      if (c == '(') inParens_ = true;
      if (c == '>') inRecord_ = false;
    } else {
      keep = true;
      if (c == ')') inParens_ = false;
    }
    if (!keep) continue;
    if (buffer_.size() >= capacity_) {
      result.overflow = true;
      return result;
    }
    buffer_.push_back(c);
  }
  return result;
}

std::vector<std::string_view> splitGroup(std::string_view buffer) {
  std::vector<std::string_view> records;
  size_t pos = buffer.find('<');
  while (pos != std::string_view::npos) {
    size_t end = pos + 1;  // one past the record's last character
    while (end < buffer.size() && !(buffer[end - 1] == '>' && buffer[end] == '<')) ++end;
    records.push_back(buffer.substr(pos, end - pos));
    pos = buffer.find('<', end);
  }
  return records;
}

}  // namespace blasm
