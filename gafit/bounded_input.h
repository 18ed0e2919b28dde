// An input read through a bound on its length: a file that must be read to its end is read to
// its end or to the bound, whichever comes first, so that a stream that never ends (a pipe whose
// writer goes on for ever) never keeps gafit reading.
#ifndef GAFIT_BOUNDED_INPUT_H_
#define GAFIT_BOUNDED_INPUT_H_

#include <cstddef>
#include <streambuf>

namespace gafit {

/// A stream buffer that gives the first `limit` bytes of `source` and then ends.
class BoundedInput : public std::streambuf {
 public:
  /// Reads from `source`, which must outlive this object, at most `limit` bytes.
  BoundedInput(std::streambuf* source, std::size_t limit);

  /// True when a read went past the bound and `source` still had a byte there: the input is
  /// longer than the bound, and what was given of it is not the whole of it.
  bool exceeded() const { return exceeded_; }

 protected:
  int_type underflow() override;

 private:
  std::streambuf* source_;
  std::size_t left_;
  bool exceeded_ = false;
  char buffer_[4096];
};

}  // namespace gafit

#endif  // GAFIT_BOUNDED_INPUT_H_
