// The report of a failed internal check, which ends the program.
#ifndef GAFIT_INTERNAL_CHECK_H_
#define GAFIT_INTERNAL_CHECK_H_

namespace gafit {

/// Writes "FATAL ERROR: <message>\nin <function> at \"gaul_definitions\" line <line>\n" to
/// standard output, flushes every output stream and ends the program abnormally.
[[noreturn]] void internalCheckFailed(const char* message, const char* function, int line);

}  // namespace gafit

#endif  // GAFIT_INTERNAL_CHECK_H_
