// The random-cone and coordinate search within per-coordinate bounds: coordinate line searches
// in random order with a bounce back, a line search along the last progress, a random search
// inside a cone about a direction, and random trial steps; between descents the weights of the
// violated restrictions of the penalty function are doubled.
#ifndef MINLIB_POISK_LN_H_
#define MINLIB_POISK_LN_H_

#include <vector>

#include "functional.h"
#include "minimization_alg.h"
#include "penalty_func.h"
#include "vector.h"

namespace MinLib {

class CPoiskLN : public unconstrained_minimization_alg {
 public:
  // A functional of one real: F along a line, base + t*d. Counts its evaluations.
  class DirectFunc : public functional1D {
   public:
    DirectFunc(functional& F, const X& d, const X& base);
    // F(base + t*d).
    double operator()(double t) override;

    int count = 0;  // evaluations made
    functional& F;
    X d;     // direction
    X base;  // base point
    X work;  // the point last evaluated
  };

  // A functional of one real: F with coordinate k of a fixed point replaced by t. Counts its
  // evaluations.
  class kDirectFunc : public functional1D {
   public:
    kDirectFunc(functional& F, int k, const X& point);
    // F(point with point(k) = t).
    double operator()(double t) override;

    int count = 0;  // evaluations made
    functional& F;
    int k;    // coordinate index
    X point;  // copy of the point taken at construction
  };

  // Evaluates penalty once at x0 (through the base) and stores the search settings; Omega,
  // Teta and Sigma take their defaults and may be set by the owner before Run.
  CPoiskLN(int n, const X& x0, const X& lower, const X& upper, const X& precision,
           const X& steps, double epsilon, int iterations, PenaltyFunc& penalty);

  // The search from x0; leaves the point found in x and its penalised value in minimum.
  void Run() override;
  // A copy of the point x.
  X GetX() const { return x; }

  // The moves of the search. Each changes the point and value it is given.

  // Repeats Step and a direction search until no coordinate moves by its precision; keeps the
  // point at the start of the last pass.
  void Descend(X& point, double& value);
  // Two bounced coordinate sweeps (from x and from the midpoint), a cone search, and n*n random
  // trial steps when the step made little progress (less than s).
  void Step(X& point, double& value, double s);
  // Coordinate searches over all coordinates in a random order.
  void RandomSweep(X& point, double& value, double rebound);
  // The line search along coordinate i, then the bounce by 2*rebound*steps(i) and one
  // evaluation at the resulting point.
  void CoordinateSearch(int i, X& point, double& value, double rebound);
  // The line search along d (normalised here) with tolerance s.
  void DirectionSearch(X& d, X& point, double& value, double s);
  // Up to n*n random trials in a cone of angle Teta about d, rotating d as it goes; stops
  // after n successes.
  void ConeSearch(X& point, double& value, X& d, double s);
  // The longest step from x along d that stays inside the box (shortened by margin).
  double MaxStep(const X& point, const X& d) const;
  // MaxStep along d (sign +1) or along -d (sign -1), without forming -d.
  double MaxStepAlong(const X& point, const X& d, double sign) const;
  // A random unit vector (n standard normal values, normalised).
  X RandomDirection() const;
  // Fills r (of size n) with a random unit vector, drawing as RandomDirection does.
  void FillRandomDirection(X& r) const;
  // A standard normal value from the process-wide source.
  static double GaussRandom();

  X precision;     // per-coordinate tolerance of the line searches and of the movement test
  X steps;         // per-coordinate start step of the coordinate line searches
  double epsilon;  // stored; the search does not use it
  double Omega = 0.1;  // bounce factor of the coordinate sweeps inside Step
  double Teta = 0.2;   // rotation angle of the cone search (radians)
  double Sigma = 0.01;  // cone parameter from which Run derives Teta when n >= 5
  int iterations;      // number of descents after the first two, plus one
  double margin = 1e-15;  // smallest direction component that limits a step
  PenaltyFunc& penalty;   // the same object as f; not owned

 private:
  // Work storage of the moves, sized n once, so that the line searches and trials allocate
  // nothing.
  X random_;  // the random direction of a trial
  X ortho_;   // its part orthogonal to the cone axis
  X trial_;   // the trial point
  X swept_;   // the point swept from in Step
  X middle_;  // the midpoint of Step
  X dir_;     // the direction of Step's cone search
  X pass_;    // the direction of a pass of Descend
  std::vector<int> order_;  // the order of a coordinate sweep
  kDirectFunc along_coordinate_;
  DirectFunc along_direction_;
};

}  // namespace MinLib

#endif  // MINLIB_POISK_LN_H_
