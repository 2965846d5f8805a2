/*
 * Shows what the partitions in a save folder hold. runPartitions checks the folder and passes each
 * name in the registry to printPartition, which picks a valid copy of the file, reads it as the
 * registered type for the version and token, and then dumps the same payload. The listing goes to
 * out and the reasons for a failure to err. A damaged partition makes the exit code 1 but does not
 * keep the others from being printed.
 */
#include "partitions_command.h"

#include "engine/linux/linux_file_system.h"
#include "game_registry.h"
#include "gamedb/file_game_db.h"
#include "gamedb/game_db_context.h"
#include "gamedb/game_db_partition.h"
#include "gamedb/hashed_file_util.h"
#include "serialization/serialization_exception.h"
#include "serialization/serializer.h"

namespace varnok::tools {
namespace {

// Prints one partition; false when it has no valid copy or its payload does not read.
bool printPartition(const gamedb::HashedFileUtil& util, const std::string& name,
                    std::ostream& out, std::ostream& err) {
  const std::string fileName =
      gamedb::FileGameDB::PartitionFileName(name, gamedb::GameDBContext::PartitionPostfix);
  const gamedb::CopyCheck a = util.Check(util.PathOfCopyA(fileName));
  // Copy A wins whenever it is valid, and copy B is then not even checked. `used` points at one of
  // the two locals, or is null when neither copy is valid.
  const gamedb::CopyCheck* used = &a;
  gamedb::CopyCheck b;
  if (a.state != gamedb::CopyState::Valid) {
    b = util.Check(util.PathOfCopyB(fileName));
    used = b.state == gamedb::CopyState::Valid ? &b : nullptr;
  }
  out << "partition " << name << ": ";
  if (used == nullptr) {
    // Never written is a normal state (the game has not stored it yet); damaged copies are not.
    const bool neverWritten =
        a.state == gamedb::CopyState::Missing && b.state == gamedb::CopyState::Missing;
    out << (neverWritten ? "not stored\n" : "no valid copy\n");
    if (!neverWritten) {
      err << "varnok-save partitions: " << name << ": copy A " << gamedb::CopyStateText(a.state)
          << ", copy B " << gamedb::CopyStateText(b.state) << "\n";
    }
    // A partition that was never written counts as success; one with damaged copies does not.
    return neverWritten;
  }
  out << "copy " << (used == &a ? 'A' : 'B');
  try {
    // The name comes from the registry's own list, so the lookup is expected to find its type.
    const auto& type = *GameRegistry().GetPartitionType(name);
    const auto partition =
        serialization::Serializer::Deserialize<gamedb::GameDBPartition>(type.Record(),
                                                                        used->payload);
    out << ", version " << partition->v.Version() << ", token "
        << partition->v.UpdateToken().value_or("(null)") << "\n";
    serialization::VKSerializedData tree;
    out << serialization::Serializer::Debug(used->payload, tree);
    return true;
  } catch (const serialization::SerializationException& e) {
    // When Deserialize throws, the line with "copy A" or "copy B" is still open; this ends it.
    out << "\n";
    err << "varnok-save partitions: " << name << " does not read: " << e.what() << "\n";
    return false;
  }
}

int runPartitions(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1 || args[0].starts_with("--")) {
    err << "varnok-save partitions: expected exactly one DIR\n";
    return ExitUsage;
  }
  if (const std::string problem = FolderProblem(args[0]); !problem.empty()) {
    err << "varnok-save partitions: " << problem << "\n";
    return ExitFailed;
  }
  engine::LinuxFileSystem files;
  const gamedb::HashedFileUtil util(files, args[0]);
  bool allRead = true;
  for (const std::string& name : GameRegistry().GetPartitionNames()) {
    // The call stands before `&& allRead` on purpose: the other way round, the first failure would
    // short-circuit the rest and leave them unprinted.
    allRead = printPartition(util, name, out, err) && allRead;
  }
  return allRead ? ExitOk : ExitFailed;
}

}  // namespace

Command PartitionsCommand() {
  return {"partitions", "DIR",
          "for every partition of the game: its valid copy in DIR, its version and its dump",
          runPartitions};
}

}  // namespace varnok::tools
