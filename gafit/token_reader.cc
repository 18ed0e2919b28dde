/*
 * Reads one white-space separated token straight from the stream buffer, stopping after
 * kLongestToken + 1 characters, so an endless word never grows the string further.
 */
#include "token_reader.h"

#include <cctype>

namespace gafit {

bool readToken(std::istream& in, std::string& token) {
  token.clear();
  if (!(in >> std::ws) || in.peek() == std::char_traits<char>::eof()) return false;
  std::streambuf& source = *in.rdbuf();
  for (int c = source.sgetc(); c != std::char_traits<char>::eof() && !std::isspace(c);
       c = source.snextc()) {
    if (token.size() > kLongestToken) break;
    token.push_back(char(c));
  }
  return true;
}

}  // namespace gafit
