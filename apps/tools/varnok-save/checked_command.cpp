/*
 * Inspects one saved item that is kept as two copies and dumps the payload of the copy that would
 * be loaded. runChecked tests the arguments and the folder, reports on both copies, picks one and
 * passes its payload to printConsent or to the serializer's dump, depending on the item's name.
 * Results go to out and problems to err, and the exit code separates wrong usage from a failed
 * check.
 */
#include "checked_command.h"

#include "engine/linux/linux_file_system.h"
#include "gamedb/game_db_exception.h"
#include "gamedb/hashed_file_util.h"
#include "serialization/serialization_exception.h"
#include "serialization/serializer.h"
#include "settings/dsgvo_manager.h"

namespace varnok::tools {
namespace {

void printCopy(char letter, const std::filesystem::path& path, const gamedb::CopyCheck& check,
               std::ostream& out) {
  out << "copy " << letter << " (" << path.string() << "): " << gamedb::CopyStateText(check.state);
  // The payload size is given for a valid copy only, while the error text below depends solely on
  // being non-empty, whatever the state.
  if (check.state == gamedb::CopyState::Valid)
    out << ", " << check.payload.size() << "-byte payload";
  if (!check.error.empty()) out << " (" << check.error << ")";
  out << "\n";
}

std::string flowStateText(settings::FlowState state) {
  switch (state) {
    case settings::FlowState::None:
      return "None";
    case settings::FlowState::Accept:
      return "Accept";
    case settings::FlowState::Decline:
      return "Decline";
    case settings::FlowState::Back:
      return "Back";
  }
  // An enum can hold a number that has no enumerator; such a value falls through the switch and is
  // shown as that number. Without a default label, compilers can warn when a new enumerator is not
  // handled.
  return std::to_string(static_cast<int32_t>(state));
}

// The consent is a fixed layout of its own, not a serialized record.
int printConsent(std::span<const uint8_t> payload, std::ostream& out, std::ostream& err) {
  // An empty result means the payload was not accepted. It is tested before the first write to
  // out, so a rejected record leaves no half-printed fields.
  const auto record = settings::DSGVOManager_v2::Decode(payload);
  if (!record) {
    err << "varnok-save checked: the payload is not a version-1 consent record of "
        << settings::DSGVOManager_v2::PayloadSize << " bytes\n";
    return ExitFailed;
  }
  const auto flag = [&](const char* name, bool value) {
    out << "  " << name << ": " << (value ? "true" : "false") << "\n";
  };
  out << "consent record, version " << settings::DSGVOManager_v2::BlobVersion << "\n";
  flag("AcceptedPersonalAds", record->AcceptedPersonalAds);
  flag("AcceptedAnalytics", record->AcceptedAnalytics);
  flag("AcceptedAge", record->AcceptedAge);
  flag("AcceptedFirstPopup", record->AcceptedFirstPopup);
  flag("Accepted", record->Accepted);
  out << "  AreYouSurePersonalAds: " << flowStateText(record->AreYouSurePersonalAds) << "\n"
      << "  MoreInfoPersonalAds: " << flowStateText(record->MoreInfoPersonalAds) << "\n"
      << "  MoreInfoAnalytics: " << flowStateText(record->MoreInfoAnalytics) << "\n";
  return ExitOk;
}

int runChecked(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  // args holds just what follows the command's name: args[0] is the folder and args[1] the item
  // name without the _A.dat or _B.dat ending.
  if (args.size() != 2) {
    err << "varnok-save checked: needs a directory and a name, e.g. checked DIR Towers_v6\n";
    return ExitUsage;
  }
  if (const std::string problem = FolderProblem(args[0]); !problem.empty()) {
    err << "varnok-save checked: " << problem << "\n";
    return ExitFailed;
  }
  engine::LinuxFileSystem files;
  const gamedb::HashedFileUtil util(files, args[0]);
  const auto pathA = util.PathOfCopyA(args[1]);
  const auto pathB = util.PathOfCopyB(args[1]);
  // Both copies are checked and printed before one is chosen, so a damaged B shows up even when A
  // is the one used.
  const gamedb::CopyCheck a = util.Check(pathA);
  const gamedb::CopyCheck b = util.Check(pathB);
  printCopy('A', pathA, a, out);
  printCopy('B', pathB, b, out);

  // The same choice as the game's: A when it is valid, else B.
  const gamedb::CopyCheck* used = a.state == gamedb::CopyState::Valid   ? &a
                                  : b.state == gamedb::CopyState::Valid ? &b
                                                                        : nullptr;
  // The two state lines are already on out at this point and tell why neither copy could be used.
  if (used == nullptr) {
    err << "varnok-save checked: no valid copy of " << args[1] << "\n";
    return ExitFailed;
  }
  // used points at one of the two locals, so comparing addresses tells which copy was picked, even
  // if both hold the same payload.
  out << "loading copy " << (used == &a ? 'A' : 'B') << "\n";
  // The name alone selects the consent format, not the payload's content, and printConsent's
  // result becomes the command's exit code.
  if (args[1] == settings::DSGVOManager_v2::ItemName) return printConsent(used->payload, out, err);
  try {
    serialization::VKSerializedData tree;
    // Debug has to return its whole text before anything is inserted, so if it throws, out ends
    // with the "loading copy" line.
    out << serialization::Serializer::Debug(used->payload, tree);
    return ExitOk;
  } catch (const serialization::SerializationException& e) {
    // The dump so far has gone to the log; say where it stopped.
    err << "varnok-save checked: the payload does not read: " << e.what() << "\n";
    return ExitFailed;
  }
}

}  // namespace

// The way in from outside: runChecked has internal linkage and is reached through the function
// stored in the returned Command.
Command CheckedCommand() {
  return {"checked", "DIR NAME",
          "show which copy of the checked file DIR/NAME_A.dat, DIR/NAME_B.dat is valid and dump "
          "its payload (the record of a partition or USR, the fields of the consent dsgvo)",
          runChecked};
}

}  // namespace varnok::tools
