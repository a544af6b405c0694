#include "pool/file_paths.h"

namespace pool {

std::string dialog_path;

}  // namespace pool
