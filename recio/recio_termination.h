// The one way the record-I/O layer ends a program: every unit closed (pending output written,
// scratch files removed), then exit with the status.
#ifndef RECIO_RECIO_TERMINATION_H_
#define RECIO_RECIO_TERMINATION_H_

#include <string>
#include <string_view>

namespace recio {
namespace detail {

/// The message text of diagnostic `number` (without unit and file), or "" if unknown.
std::string_view diagnosticText(int number);
/// The diagnostic line written to standard error for `number`, `unit` and `path` (no line end).
std::string diagnosticLine(int number, int unit, const std::string& path);
/// Ends the program with the fatal diagnostic `number` naming `unit` and `path`.
[[noreturn]] void fatalAt(int number, int unit, const std::string& path);
/// Closes every unit and exits with `status`.
[[noreturn]] void terminate(int status);

}  // namespace detail
}  // namespace recio

#endif  // RECIO_RECIO_TERMINATION_H_
