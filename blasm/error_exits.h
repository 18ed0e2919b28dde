// The translator's own error stops: a message on the console, then the end of the run with
// status 1 so that a script that chains the tools notices the failure.
#ifndef BLASM_ERROR_EXITS_H_
#define BLASM_ERROR_EXITS_H_

namespace blasm {

/// The ten own error exits, numbered as users know them.
enum class ErrorExit {
  kMapAdresMissing = 1,   ///< the block has no MAP_ADRES
  kMapAdresEmpty = 2,     ///< the MAP_ADRES value is empty
  kMapAdresNoItem = 3,    ///< every MAP_ADRES item is empty
  kModAdresMissing = 4,   ///< the block has no MOD_ADRES
  kModAdresEmpty = 5,     ///< the MOD_ADRES value is empty
  kModAdresNoItem = 6,    ///< every MOD_ADRES item is empty
  kProductsUnclosed = 7,  ///< a products group overflows the group buffer
  kExtensionsUnclosed = 8,  ///< an extension group overflows the group buffer
  kConstantsUnclosed = 9,   ///< a constants group overflows the group buffer
  kTooManyAlleles = 10,   ///< more than 10 active allele products in a block
};

/// The message text of an exit, with its own leading blank.
const char* errorExitMessage(ErrorExit exit);

/// Writes the exit's message with one free-format console write and ends the run with status 1.
[[noreturn]] void raiseErrorExit(ErrorExit exit);

}  // namespace blasm

#endif  // BLASM_ERROR_EXITS_H_
