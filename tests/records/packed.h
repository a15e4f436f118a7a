#pragma once

#include <string>
#include <utility>
#include <vector>

namespace velmo::test {

// How a file of games can come compressed.
enum class Packing { Gzip, Bzip2, Xz, Zip, Tar, TarGzip };

// The files (name, bytes) packed as `packing` packs them; a stream that is only compressed holds
// the first.
std::string Packed(Packing packing, const std::vector<std::pair<std::string, std::string>>& files);

}  // namespace velmo::test
