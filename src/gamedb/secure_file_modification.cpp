#include "gamedb/secure_file_modification.h"

namespace varnok::gamedb {

namespace fs = std::filesystem;

SecureFileModification::SecureFileModification(engine::FileSystem& files, fs::path originalFile,
                                               fs::path workingFile, fs::path markerFile)
    : files(files),
      originalFile(std::move(originalFile)),
      workingFile(std::move(workingFile)),
      markerFile(std::move(markerFile)) {}

void SecureFileModification::BeginModification() const {
  // The marker must be on the device before any byte of the working copy, or a power loss could
  // leave a partial copy that recovery takes for a complete one.
  if (!files.Exists(markerFile)) files.WriteAtomic(markerFile, {});
}

void SecureFileModification::EndModification() const {
  files.Delete(markerFile);
  // One rename is the copy and the deletion of the working copy in a single step; an
  // interruption before it leaves a complete working copy without marker, which recovery moves.
  files.Move(workingFile, originalFile);
}

bool SecureFileModification::RecoverPendingModification() const {
  if (files.Exists(markerFile)) {
    files.Delete(workingFile);
    files.Delete(markerFile);
    return true;
  }
  if (files.Exists(workingFile)) {
    files.Move(workingFile, originalFile);
    return true;
  }
  return false;
}

}  // namespace varnok::gamedb
