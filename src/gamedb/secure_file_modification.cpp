#include "gamedb/secure_file_modification.h"

#include "gamedb/log_file.h"

namespace varnok::gamedb {

namespace fs = std::filesystem;

SecureFileModification::SecureFileModification(fs::path originalFile, fs::path workingFile,
                                               fs::path markerFile)
    : originalFile(std::move(originalFile)),
      workingFile(std::move(workingFile)),
      markerFile(std::move(markerFile)) {}

void SecureFileModification::BeginModification() const { CreateEmptyFile(markerFile); }

void SecureFileModification::EndModification() const {
  RemoveFile(markerFile);
  // One rename is the copy and the deletion of the working copy in a single step; an
  // interruption before it leaves a complete working copy without marker, which recovery moves.
  ReplaceFile(workingFile, originalFile);
}

bool SecureFileModification::RecoverPendingModification() const {
  if (FileExists(markerFile)) {
    RemoveFile(workingFile);
    RemoveFile(markerFile);
    return true;
  }
  if (FileExists(workingFile)) {
    ReplaceFile(workingFile, originalFile);
    return true;
  }
  return false;
}

}  // namespace varnok::gamedb
