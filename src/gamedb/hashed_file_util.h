// Checked files: a payload stored twice, as NAME_A.dat and NAME_B.dat, each copy framed by its
// length and followed by its MD5 digest, so that a torn or damaged copy is recognised and the
// other one used. The digest only detects damage; it carries no key.
//
// One copy, byte by byte: payload length n (signed 32-bit little-endian), the n payload bytes, the
// 16-byte MD5 digest of the payload. Anything after those 20 + n bytes is ignored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/file_system.h"

namespace varnok::gamedb {

// Why one copy can or cannot be used.
enum class CopyState {
  Valid,
  Missing,
  Unreadable,  // the file exists but reading it failed
  NoLength,    // shorter than the 4-byte length field
  NegativeLength,
  PayloadTruncated,  // the length field says more bytes than the file holds
  DigestTruncated,   // the payload is complete, its digest is not
  DigestMismatch,
};

// A short English description, as the varnok-save tool prints it.
std::string_view CopyStateText(CopyState state);

struct CopyCheck {
  CopyState state = CopyState::Missing;
  std::vector<uint8_t> payload;  // only for a valid copy
  std::string error;             // the file system's reason, only for an unreadable copy
};

class HashedFileUtil {
 public:
  // The copies of every name live directly in `directory` and go through `files`.
  HashedFileUtil(engine::FileSystem& files, std::filesystem::path directory);

  // Writes copy A, then copy B. Each copy goes through the file system's atomic replace, which
  // has synced the new file and its directory entry when it returns, so at any moment, even
  // after a power loss, at least one copy is complete: the old B while A is written, the new A
  // while B is written. A replaced file never keeps a tail of its older, longer content. A
  // failure on A leaves B untouched.
  void SaveSecure(std::string_view name, std::span<const uint8_t> payload) const;
  // The payload of copy A if it is valid, else that of copy B if it is valid, else none. A copy
  // that exists but cannot be read counts as invalid; if no copy is valid and one of them could
  // not be read, this throws GameDBException rather than report the item as absent, so that a
  // passing I/O fault never makes a caller start afresh and overwrite what is stored.
  std::optional<std::vector<uint8_t>> LoadSecure(std::string_view name) const;

  // Moves every existing copy of NAME aside, to the first free DIR/NAME_A_damaged_N.dat (and _B_),
  // and returns where they went: copies that no longer load are kept, never overwritten.
  std::vector<std::filesystem::path> SetAsideCopies(std::string_view name) const;

  // DIR/NAME_A.dat or DIR/NAME_B.dat.
  std::filesystem::path PathOfCopyA(std::string_view name) const;
  std::filesystem::path PathOfCopyB(std::string_view name) const;

  // One copy at a full path.
  void Save(const std::filesystem::path& file, std::span<const uint8_t> payload) const;
  std::optional<std::vector<uint8_t>> Load(const std::filesystem::path& file) const;
  // As Load, with the reason when the copy is not valid. Never throws for a file system error.
  CopyCheck Check(const std::filesystem::path& file) const;

  // The bytes of one copy, and their check. A payload above 2^31 - 1 bytes cannot be framed and
  // is refused with GameDBException.
  static std::vector<uint8_t> Encode(std::span<const uint8_t> payload);
  static CopyCheck Decode(std::span<const uint8_t> file);

 private:
  engine::FileSystem& files;
  std::filesystem::path directory;
};

}  // namespace varnok::gamedb
