// ctlp's control-file readers: the file names of "file_n3_.mod" and "file_n5_.mod", the
// scriptname from the block template named by "file_n1_.mod", and the search parameters of the
// constants file. The input packs the files "file_n1_.mod", "file_n3_.mod", "file_n5_.mod",
// "tpl" and "const.dat", separated by the separator line.
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>

#include "PoiskCtlpTask.h"
#include "PoiskCtlpTaskImpl2.h"
#include "ctlp_fuzz_support.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::enterWorkDir();
  fuzz::silenceCtlpConsole();
  const char* const files[] = {"file_n1_.mod", "file_n3_.mod", "file_n5_.mod", "tpl", "const.dat"};
  const std::vector<std::string_view> parts = fuzz::splitParts(fuzz::view(data, size), std::size(files));
  for (size_t i = 0; i < std::size(files); ++i) fuzz::writeFile(files[i], parts[i]);
  std::string name;
  ctlp::ReadDinproName(name);
  ctlp::ReadConstName(name);
  ctlp::ReadVrcEvolName(name);
  ctlp::ReadVrpEvolName(name);
  ctlp::ReadDiName(name);
  ctlp::ReadScriptName(name);
  fuzz::IdlePlatform platform;
  ctlp::CPoiskCtlpTask task(platform);
  task.ReadSearchParameters("const.dat");
  return 0;
}
