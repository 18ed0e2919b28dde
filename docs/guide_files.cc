#include "guide_files.h"

#include <fstream>
#include <sstream>

namespace guide {

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace guide
