#include "ctlp_fuzz_support.h"

#include <ostream>
#include <streambuf>

#include "common.h"

namespace fuzz {
namespace {

// A stream buffer that takes every character and keeps none.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace

void silenceCtlpConsole() {
  static NullBuffer buffer;
  static std::ostream discard(&buffer);
  ctlp::SetConsole(&discard);
}

}  // namespace fuzz
