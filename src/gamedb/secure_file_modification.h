// The rewrite protocol of the transaction log: the new content goes to a working copy while an
// empty marker file says that the copy is incomplete, so that an interruption at any moment
// leaves either the old log or the new one.
#pragma once

#include <filesystem>

#include "engine/platform/file_system.h"

namespace varnok::gamedb {

class SecureFileModification {
 public:
  SecureFileModification(engine::FileSystem& files, std::filesystem::path originalFile,
                         std::filesystem::path workingFile, std::filesystem::path markerFile);

  // Creates the marker (an existing one is kept): from now on the working copy is incomplete.
  void BeginModification() const;
  // Deletes the marker (the working copy, written and closed by the caller, is complete), then
  // moves the working copy over the original.
  void EndModification() const;
  // At start-up and to abandon a rewrite. With the marker present, deletes the working copy and
  // the marker, leaving the original untouched; without it, finishes a complete rewrite by moving
  // the working copy over the original. Returns whether there was anything to do.
  bool RecoverPendingModification() const;

  const std::filesystem::path& OriginalFile() const { return originalFile; }
  const std::filesystem::path& WorkingFile() const { return workingFile; }
  const std::filesystem::path& MarkerFile() const { return markerFile; }

 private:
  engine::FileSystem& files;
  std::filesystem::path originalFile;
  std::filesystem::path workingFile;
  std::filesystem::path markerFile;
};

}  // namespace varnok::gamedb
