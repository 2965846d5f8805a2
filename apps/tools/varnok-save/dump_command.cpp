#include "dump_command.h"

#include "gamedb/hashed_file_util.h"
#include "serialization/serializer.h"

namespace varnok::tools {
namespace {

int runDump(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  std::optional<std::string> path;
  size_t offset = 0;
  bool offsetGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--offset") {
      const auto value = i + 1 < args.size() ? ParseCount(args[i + 1]) : std::nullopt;
      if (!value) {
        err << "varnok-save dump: --offset needs a byte count\n";
        return ExitUsage;
      }
      offset = *value;
      offsetGiven = true;
      ++i;
    } else if (!path && !args[i].starts_with("--")) {
      path = args[i];
    } else {
      err << "varnok-save dump: unexpected argument " << args[i] << "\n";
      return ExitUsage;
    }
  }
  if (!path) {
    err << "varnok-save dump: no file given\n";
    return ExitUsage;
  }

  const FileBytes file = ReadFileBytes(*path);
  if (!file.error.empty()) {
    err << "varnok-save dump: " << file.error << "\n";
    return ExitFailed;
  }
  if (offset > file.bytes.size()) {
    err << "varnok-save dump: offset " << offset << " is past the end of the " << file.bytes.size()
        << "-byte file\n";
    return ExitFailed;
  }
  std::span<const uint8_t> record = std::span(file.bytes).subspan(offset);
  // A partition copy frames its record with a length and a digest; read as a record, the frame
  // would print as noise. An explicit offset means the caller chose the bytes.
  gamedb::CopyCheck checked;
  if (!offsetGiven) checked = gamedb::HashedFileUtil::Decode(file.bytes);
  if (checked.state == gamedb::CopyState::Valid) {
    err << "varnok-save dump: " << *path
        << " is a checked file (a partition copy); dumping its payload (see also: varnok-save "
           "checked)\n";
    record = checked.payload;
  }
  try {
    serialization::VKSerializedData tree;
    out << serialization::Serializer::Debug(record, tree);
    return ExitOk;
  } catch (const serialization::SerializationException& e) {
    // The dump so far has gone to the log; say where it stopped.
    err << "varnok-save dump: " << e.what() << "\n";
    return ExitFailed;
  }
}

}  // namespace

Command DumpCommand() {
  return {"dump", "FILE [--offset N]",
          "print the tokens of the root record in FILE, after skipping N bytes; a partition copy (a "
          "checked file) without --offset: the record inside it", runDump};
}

}  // namespace varnok::tools
