// ctlp's data-file readers: the experimental declarations of the products file with the
// measured-data, restriction and time-list files they name, the control-variable lines of the
// constants and products files, the result file of a model run, and the control-value files of
// an earlier run. The input packs "dinpro.dat", "const.dat", "x.dat", "z.dat", "res.dat",
// "vrc.dat" and "vrp.dat", separated by the separator line.
#include <cstdint>
#include <string>

#include "Evec.h"
#include "Uvec.h"
#include "ctlp_fuzz_support.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::enterWorkDir();
  fuzz::silenceCtlpConsole();
  const char* const files[] = {"dinpro.dat", "const.dat", "x.dat", "z.dat", "res.dat", "vrc.dat", "vrp.dat"};
  const std::vector<std::string_view> parts = fuzz::splitParts(fuzz::view(data, size), std::size(files));
  for (size_t i = 0; i < std::size(files); ++i) fuzz::writeFile(files[i], parts[i]);
  ctlp::CEvec evec;
  if (evec.Init("dinpro.dat")) {
    std::vector<double> times;
    evec.CollectTimes(times);
    evec.ReadInitialResults("res.dat");
    evec.ReadResults("res.dat");
  }
  ctlp::CUvec uvec;
  if (uvec.Init("const.dat", "dinpro.dat", "script")) {
    uvec.DotsNumber();
    std::string constants, dynamic;
    uvec.FormatControlLines(constants, dynamic);
    uvec.ReadOld("vrc.dat", "vrp.dat");
  }
  return 0;
}
