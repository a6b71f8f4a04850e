#pragma once
// The address of a topic: its names from the top level down. The empty path
// is the root of the topic tree. Names compare byte for byte.

#include <string>
#include <vector>

namespace storage {

using TopicPath = std::vector<std::string>;

}  // namespace storage
