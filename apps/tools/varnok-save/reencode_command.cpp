/*
 * Reads a file as a registered record type and writes it out again through the serializer.
 * runReencode finds the type, lets mismatch compare the raw fields with it, and only then
 * deserializes and serializes. OUT is opened after all of that has succeeded, so input that does
 * not read leaves an existing OUT untouched.
 */
#include "reencode_command.h"

#include <fstream>

#include "game_registry.h"
#include "serialization/serialization_exception.h"
#include "serialization/serializer.h"

namespace varnok::tools {
namespace {

// The reader skips fields a record does not declare, so bytes of another record would come out
// as a default-filled record of the asked kind. Why `bytes` are not a `name` record, or empty.
std::string mismatch(const std::string& name, const gamedb::GameDBType& type,
                     std::span<const uint8_t> bytes) {
  serialization::VKSerializedData tree;
  // Called for the tree it fills, not for the text it returns: the tree keeps the field names as
  // they stand in the bytes, including those the type lacks.
  serialization::Serializer::Debug(bytes, tree);
  for (const auto& [field, value] : tree.fields) {
    if (type.Record().FindMember(field) == nullptr) {
      return "it holds the field " + field + ", which " + name + " does not have";
    }
  }
  // Two transaction types may have the same fields, so the written name must match too. A
  // partition type has no transaction name and skips this test, as do bytes whose name is absent
  // or not a string.
  if (const auto written = tree.fields.find("transactionName");
      written != tree.fields.end() && type.TransactionName()) {
    const auto* text = std::get_if<std::string>(&written->second.value);
    if (text != nullptr && *text != *type.TransactionName()) return "it is a " + *text + " transaction";
  }
  return {};
}

int runReencode(std::span<const std::string> args, std::ostream&, std::ostream& err) {
  if (args.size() != 3) {
    err << "varnok-save reencode: needs a registered name, an input and an output file\n";
    return ExitUsage;
  }
  const auto& registry = GameRegistry();
  const gamedb::GameDBType* type = registry.GetPartitionType(args[0]);
  // Partitions are tried first, so a name registered as both would be read as the partition.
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
  // Declared outside the try block so that the finished bytes outlive it. The input is in memory
  // by now, so IN and OUT may be the same path.
  std::vector<uint8_t> bytes;
  try {
    if (const std::string reason = mismatch(args[0], *type, file.bytes); !reason.empty()) {
      err << "varnok-save reencode: " << args[1] << " does not read as " << args[0] << ": " << reason
          << "\n";
      return ExitFailed;
    }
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
  // Closing flushes the buffer, so a write that fails only then, on a full disk for example, still
  // shows in the test below.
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
