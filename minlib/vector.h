// The point type of the minimisation library: a resizable sequence of doubles with value
// semantics and bounds-checked element access, and the vector algebra the searches use.
#ifndef MINLIB_VECTOR_H_
#define MINLIB_VECTOR_H_

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace MinLib {

// A point or direction. Every element access is checked: an index at or beyond the size is a
// programming error and ends the process at once (a short line on standard error, then abort).
class X {
 public:
  X() = default;
  // A vector of `size` elements, each `fill` (note: X(3) has three elements, X{3} one).
  explicit X(std::size_t size, double fill = 0.0) : v_(size, fill) {}
  // A vector of the given elements.
  X(std::initializer_list<double> values) : v_(values) {}

  // Number of elements.
  std::size_t size() const { return v_.size(); }
  // True when the vector holds no element.
  bool empty() const { return v_.empty(); }
  // Changes the number of elements; new elements are `fill`.
  void resize(std::size_t size, double fill = 0.0) { v_.resize(size, fill); }
  // Appends one element (restriction lists and start points are built this way).
  void push_back(double value) { v_.push_back(value); }
  // Removes every element.
  void clear() { v_.clear(); }

  // Checked element access.
  double& operator()(std::size_t i) { return v_[Checked(i)]; }
  double operator()(std::size_t i) const { return v_[Checked(i)]; }
  double& operator[](std::size_t i) { return v_[Checked(i)]; }
  double operator[](std::size_t i) const { return v_[Checked(i)]; }

  // The elements as a standard vector (read only).
  const std::vector<double>& values() const { return v_; }

 private:
  std::size_t Checked(std::size_t i) const;

  std::vector<double> v_;
};

// Sum over i < size(a) of b(i)*a(i), accumulated in index order from 0.0; b must be at least as
// long as a.
double dot(const X& a, const X& b);
// Euclidean length: dot(a, a) raised to the power 0.5.
double norm(const X& a);
// Scales a to unit length and returns its former length; a vector shorter than 1e-15 is left
// unchanged and 0 is returned.
double normalize(X& a);

// Elementwise sum and difference, of the size of a; b must be at least as long.
X operator+(const X& a, const X& b);
X operator-(const X& a, const X& b);
// Negation.
X operator-(const X& a);
// Every element multiplied by t.
X operator*(const X& a, double t);
X operator*(double t, const X& a);

}  // namespace MinLib

#endif  // MINLIB_VECTOR_H_
