#include "reencode_command.h"

#include <fstream>

#include "game_registry.h"
#include "serialization/serialization_exception.h"
#include "serialization/serializer.h"

namespace varnok::tools {
namespace {

int runReencode(std::span<const std::string> args, std::ostream&, std::ostream& err) {
  if (args.size() != 3) {
    err << "varnok-save reencode: needs a registered name, an input and an output file\n";
    return ExitUsage;
  }
  const auto& registry = GameRegistry();
  const gamedb::GameDBType* type = registry.GetPartitionType(args[0]);
  if (type == nullptr) type = registry.GetTransactionType(args[0]);
  if (type == nullptr) {
    err << "varnok-save reencode: no partition or transaction is registered as " << args[0]
        << "\n";
    return ExitFailed;
  }
  const FileBytes file = ReadFileBytes(args[1]);
  if (!file.error.empty()) {
    err << "varnok-save reencode: " << file.error << "\n";
    return ExitFailed;
  }
  std::vector<uint8_t> bytes;
  try {
    const auto record = serialization::Serializer::Deserialize(type->Record(), file.bytes);
    bytes = serialization::Serializer::Serialize(*record);
  } catch (const serialization::SerializationException& e) {
    err << "varnok-save reencode: " << args[1] << " does not read as " << args[0] << ": "
        << e.what() << "\n";
    return ExitFailed;
  }
  std::ofstream out(args[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    err << "varnok-save reencode: cannot write " << args[2] << "\n";
    return ExitFailed;
  }
  return ExitOk;
}

}  // namespace

Command ReencodeCommand() {
  return {"reencode", "NAME IN OUT",
          "read IN as the partition or transaction registered as NAME and write it to OUT",
          runReencode};
}

}  // namespace varnok::tools
