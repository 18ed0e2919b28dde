#include "bounded_input.h"

#include <algorithm>

namespace gafit {

BoundedInput::BoundedInput(std::streambuf* source, std::size_t limit)
    : source_(source), left_(limit) {
  setg(buffer_, buffer_, buffer_);
}

BoundedInput::int_type BoundedInput::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (left_ == 0) {
    // Only a byte actually there past the bound makes the input too long: one that ends right
    // at the bound is whole.
    if (!exceeded_ && source_->sgetc() != traits_type::eof()) exceeded_ = true;
    return traits_type::eof();
  }
  const std::streamsize wanted = static_cast<std::streamsize>(std::min(left_, sizeof buffer_));
  const std::streamsize got = source_->sgetn(buffer_, wanted);
  if (got <= 0) return traits_type::eof();
  left_ -= static_cast<std::size_t>(got);
  setg(buffer_, buffer_, buffer_ + got);
  return traits_type::to_int_type(*gptr());
}

}  // namespace gafit
