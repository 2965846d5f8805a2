// The hand-assembled golden files of golden/: two hex digits per byte, "text" for its ASCII
// bytes, "#" to the end of the line a comment.
#pragma once

#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tamsel::SaveGame::testing {

inline std::vector<uint8_t> GoldenBytes(const std::string& fileName) {
  const std::string path = std::string(VARNOK_SAVEGAME_GOLDEN_DIR) + "/" + fileName;
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<uint8_t> bytes;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream tokens(line.substr(0, line.find('#')));
    std::string token;
    while (tokens >> token) {
      if (token.size() >= 2 && token.front() == '"' && token.back() == '"') {
        bytes.insert(bytes.end(), token.begin() + 1, token.end() - 1);
      } else if (token.size() == 2 && std::isxdigit(token[0]) && std::isxdigit(token[1])) {
        bytes.push_back(static_cast<uint8_t>(std::stoul(token, nullptr, 16)));
      } else {
        throw std::runtime_error(path + ": bad token " + token);
      }
    }
  }
  return bytes;
}

}  // namespace Tamsel::SaveGame::testing
