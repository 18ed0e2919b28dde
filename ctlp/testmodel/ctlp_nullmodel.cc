// The cheapest model-run program: writes a fixed result file "_di_.###" (four header lines and
// rows at the times 0 to 3) and ends. Used to measure ctlp's own cost per evaluation. It removes
// an old result file before it writes a new one, so that it does the same work whether or not
// its caller removed the file first (rewriting an existing file in place can cost a flush of the
// disk when it is closed, a cost of the file system and not of the caller).
#include <cstdio>

int main() {
  std::remove("_di_.###");
  std::FILE* out = std::fopen("_di_.###", "wb");
  if (!out) return 1;
  std::fputs("h1\nh2\nh3\nh4\n", out);
  for (int i = 0; i < 4; ++i) std::fprintf(out, "%d.0\t1.0\t2.0\n", i);
  std::fclose(out);
  return 0;
}
