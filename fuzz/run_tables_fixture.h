// The run tables the fuzz targets load: a few value synonyms, special characters and name
// synonyms, with wildcards in the lists, as dictionary loading leaves them.
#ifndef FUZZ_RUN_TABLES_FIXTURE_H_
#define FUZZ_RUN_TABLES_FIXTURE_H_

namespace fuzz {

/// Fills the three run tables once per process (value synonyms, then the special characters,
/// then name synonyms, the order of dictionary loading).
void loadRunTables();

}  // namespace fuzz

#endif  // FUZZ_RUN_TABLES_FIXTURE_H_
