// Finding a record in a line and parsing it into its packed form.
#ifndef ATTRLIST_PARSER_H_
#define ATTRLIST_PARSER_H_

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "attr_list.h"

namespace attrlist {

class SynonymTable;

/// J := first position (1-based) of `ch` in `line`. A line without `ch` writes
/// " stop: stroka ne soderjit bukvu " and `ch` to the console and stops the run (status 1).
void ISCHBU(int32_t& j, const Field& line, char ch);

/// Parses the record that starts after position `j` (1-based; callers pass the position of
/// its "<") into the packed list s, lfull, lname, ls, na; on return `j` is the position of
/// the closing ">". Attribute names are taken after the last "<", ")" or ",", their special
/// characters moved to the end and their plain part replaced by its canonical name-synonym.
/// A line without ">" or a value without ")" stops the run with the parser's console message
/// (status 1); a 101st attribute or a packed text over 480 characters is the capacity failure.
void POLNIM(int32_t& j, const Field& line, Field& s, Lengths& lfull, Lengths& lname, int32_t& ls,
            int32_t& na);
/// The same, into one packed list.
inline void POLNIM(int32_t& j, const Field& line, PackedList& out) {
  POLNIM(j, line, out.s, out.lfull, out.lname, out.ls, out.na);
}

/// Fills `table` with the records written in text form ("<SINONIM(P,PROD)>"), parsed as
/// dictionary loading parses them, and sets its entry count to their number.
void fillSynonymTable(SynonymTable& table, std::initializer_list<std::string_view> records);
void fillSynonymTable(SynonymTable& table, const std::vector<std::string>& records);

}  // namespace attrlist

#endif  // ATTRLIST_PARSER_H_
