/*
 * Fills the value-synonym, special-character and name-synonym tables from fixed records, once per
 * process.
 */
#include "run_tables_fixture.h"

#include "parser.h"
#include "run_tables.h"

namespace fuzz {

void loadRunTables() {
  // The lambda runs on the first call only; later calls find the tables already filled and return
  // at once.
  static const bool loaded = [] {
    using namespace attrlist;
    resetRunTables();
    fillSynonymTable(valueSynonymTable(), {"<SINONIM(RED,R)>", "<SINONIM(GREEN,G,GR*)>", "<SINONIM(X?,Y)>"});
    specialCharacters().assign("%$|");
    fillSynonymTable(nameSynonymTable(),
                     {"<SINONIM(NAME,N)>", "<SINONIM(K,KONST)>", "<SINONIM(P,PROD)>", "<SINONIM(A,AB*)>",
                      "<SINONIM(,)>"});
    return true;
  }();
  (void)loaded;
}

}  // namespace fuzz
