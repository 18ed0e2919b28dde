// The inner loops of the searches allocate nothing: every global allocation of this test
// program is counted.
#include <cstdint>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "luch_l2.h"
#include "poisk_ln.h"
#include "random_source.h"
#include "test_problems.h"

namespace {
// Counts each call of the global operator new; the array forms forward to it, so each allocation
// is counted once.
std::int64_t g_allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++g_allocations;
  // A zero-byte request asks malloc for one byte so that a distinct non-null pointer comes back;
  // if malloc fails, bad_alloc is thrown as operator new requires.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// Every block came from malloc, so each delete form, sized or not, simply frees it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace MinLib {
namespace {

using MinLib::testing::Bowl;

std::uint32_t Seed() { return 3; }

TEST(AllocationTest, LineSearchAndConeTrialsAllocateNothing) {
  ScopedRandomSource scope(nullptr, &Seed);
  SeedFromClock();
  for (int n : {2, 5, 10}) {
    SCOPED_TRACE(n);
    Bowl bowl;
    CPoiskLN search(n, X(n, 0.9), X(n, 0.0), X(n, 1.0), X(n, 1e-3), X(n, 0.1), 0, 1, bowl);
    X point(n, 0.9);
    double value = bowl(point);
    X d(n, -1.0);
    CPoiskLN::kDirectFunc along(bowl, 0, point);

    // The snapshot is taken after the vectors and the line functor are built, so only ConeSearch
    // and the line search are measured.
    const std::int64_t before = g_allocations;
    const int evaluations_before = bowl.eval_count;
    search.ConeSearch(point, value, d, 0.05);
    CLuchL2 line(point(0), 0.0, 1.0, value, along, 1e-6, 0.1);
    line.Run();
    // Requires more than n evaluations, so an empty run cannot pass the zero-allocation check.
    EXPECT_GT(bowl.eval_count - evaluations_before, n);
    EXPECT_EQ(g_allocations - before, 0);
  }
}

TEST(AllocationTest, ASearchAllocatesFarLessThanOncePerEvaluation) {
  ScopedRandomSource scope(nullptr, &Seed);
  for (int n : {2, 5, 10}) {
    SCOPED_TRACE(n);
    Bowl bowl;
    CPoiskLN search(n, X(n, 0.9), X(n, 0.0), X(n, 1.0), X(n, 1e-3), X(n, 1.0), 0, 1, bowl);
    const std::int64_t before = g_allocations;
    search.Run();
    // For example, 50 allocations over 1000 evaluations gives 0.05, under the 0.1 bound.
    const double per_evaluation = double(g_allocations - before) / bowl.eval_count;
    EXPECT_LT(per_evaluation, 0.1);
    RecordProperty("allocations_per_evaluation_n" + std::to_string(n),
                   std::to_string(per_evaluation));
  }
}

}  // namespace
}  // namespace MinLib
