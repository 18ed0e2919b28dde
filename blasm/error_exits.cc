/*
 * Maps each own error exit to its console text, and carries out an exit by writing that text and
 * then stopping the run with status 1.
 */
#include "error_exits.h"

#include "recio.h"

namespace blasm {

const char* errorExitMessage(ErrorExit exit) {
  switch (exit) {
    case ErrorExit::kMapAdresMissing: return " atribut \"MAP_ADRES\" otsutstvuet";
    // Exits 2 and 3 share one text, as do 5 and 6, and 8 and 9, so the console cannot tell the
    // exits of a pair apart.
    case ErrorExit::kMapAdresEmpty:
    case ErrorExit::kMapAdresNoItem: return " atribut \"MAP_ADRES\" pust";
    case ErrorExit::kModAdresMissing: return " atribut \"MOD_ADRES\" otsutstvuet";
    case ErrorExit::kModAdresEmpty:
    case ErrorExit::kModAdresNoItem: return " atribut \"MOD_ADRES\" pust";
    case ErrorExit::kProductsUnclosed: return " error: v stroke produktov net pari > .";
    case ErrorExit::kExtensionsUnclosed:
    case ErrorExit::kConstantsUnclosed: return " error: v stroke rasshirenii net pari > .";
    case ErrorExit::kTooManyAlleles: return " error: kol-vo aktivn.h allelnih prod. v blocke >10";
  }
  return "";
}

void raiseErrorExit(ErrorExit exit) {
  recio::write(recio::kConsole, {errorExitMessage(exit)});
  recio::stop(1);
}

}  // namespace blasm
