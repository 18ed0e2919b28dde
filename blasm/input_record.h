// One input record of the first control file (records 4 to 6, 9 and 10): a file name, its
// listing-file name and the flag word that switches the listing on, with their console echo.
#ifndef BLASM_INPUT_RECORD_H_
#define BLASM_INPUT_RECORD_H_

#include <algorithm>

#include "recio.h"
#include "record_ops.h"
#include "run_state.h"
#include "units.h"

namespace blasm {

// The three items of an input record and their echo. The block template's listing name is held
// in a short field for its echo, but read and opened at its full length so that a long name is
// never cut into another file's name.
struct InputRecord {
  Text<kFileNameLength> name;
  Text<kFileNameLength> listing;
  Text<kFlagLength> flag;

  void read() { recio::read(kControlUnit, {name, listing, flag}); }
  void echo(size_t listingEchoLength) const {
    recio::write(recio::kConsole, {name});
    const size_t shown = std::max(listingEchoLength, listing.trimmed().size());
    recio::write(recio::kConsole, {listing.view().substr(0, shown), flag});
  }
  bool listed() const { return flagOn(flag.view()); }
  void open(int unit) const {
    recio::open(unit, name.view());
    if (listed()) recio::open(kListingUnit, listing.view());
  }
  void close(int unit) const {
    recio::close(unit);
    if (listed()) recio::close(kListingUnit);
  }
};

}  // namespace blasm

#endif  // BLASM_INPUT_RECORD_H_
