/*
 * Frames a payload with its length and digest, and checks that frame when reading it back. Encode
 * and Decode work on memory alone; the saving methods write what Encode builds, while Check reads
 * a file and hands its bytes to Decode. Load and LoadSecure reduce the resulting state to a
 * payload or none. The object holds only a directory and a reference to the file system, which
 * must outlive it.
 */
#include "gamedb/hashed_file_util.h"

#include <algorithm>
#include <limits>

#include "engine/platform/crypto.h"
#include "gamedb/game_db_exception.h"
#include "gamedb/side_file.h"
#include "serialization/byte_io.h"

namespace varnok::gamedb {
namespace {

constexpr size_t lengthSize = 4;
constexpr size_t digestSize = std::tuple_size_v<engine::Md5Digest>;

}  // namespace

std::string_view CopyStateText(CopyState state) {
  switch (state) {
    case CopyState::Valid:
      return "valid";
    case CopyState::Missing:
      return "missing";
    case CopyState::Unreadable:
      return "cannot be read";
    case CopyState::NoLength:
      return "too short for its length field";
    case CopyState::NegativeLength:
      return "negative length field";
    case CopyState::PayloadTruncated:
      return "shorter than its length field says";
    case CopyState::DigestTruncated:
      return "digest cut off";
    case CopyState::DigestMismatch:
      return "digest does not match the payload";
  }
  return "unknown";
}

HashedFileUtil::HashedFileUtil(engine::FileSystem& files, std::filesystem::path directory)
    : files(files), directory(std::move(directory)) {}

void HashedFileUtil::SaveSecure(std::string_view name, std::span<const uint8_t> payload) const {
  // Encoding comes first, so a payload that is too large throws before either copy is touched.
  const std::vector<uint8_t> copy = Encode(payload);
  files.WriteAtomic(PathOfCopyA(name), copy);
  files.WriteAtomic(PathOfCopyB(name), copy);
}

std::optional<std::vector<uint8_t>> HashedFileUtil::LoadSecure(std::string_view name) const {
  CopyCheck a = Check(PathOfCopyA(name));
  // A is tried first because SaveSecure writes it first: if a save stopped between the two writes,
  // both copies are valid and A is the newer. B is then not even read.
  if (a.state == CopyState::Valid) return std::move(a.payload);
  CopyCheck b = Check(PathOfCopyB(name));
  if (b.state == CopyState::Valid) return std::move(b.payload);
  // Reached with no valid copy. A missing A with an unreadable B throws, while a missing A with a
  // damaged B falls through to none.
  for (const CopyCheck* copy : {&a, &b}) {
    if (copy->state == CopyState::Unreadable) {
      throw GameDBException("Cannot read the checked file " + std::string(name) + ": " +
                            copy->error);
    }
  }
  return std::nullopt;
}

std::vector<std::filesystem::path> HashedFileUtil::SetAsideCopies(std::string_view name) const {
  std::vector<std::filesystem::path> movedTo;
  for (const auto& [copy, suffix] : {std::pair{PathOfCopyA(name), "_A_damaged"},
                                     std::pair{PathOfCopyB(name), "_B_damaged"}}) {
    if (!files.Exists(copy)) continue;
    // The free name is looked up for each copy just before its move, and the separate suffixes
    // keep A and B apart.
    std::filesystem::path aside = FreeSideFile(files, directory, std::string(name) + suffix);
    files.Move(copy, aside);
    movedTo.push_back(std::move(aside));
  }
  return movedTo;
}

std::filesystem::path HashedFileUtil::PathOfCopyA(std::string_view name) const {
  return directory / (std::string(name) + "_A.dat");
}

std::filesystem::path HashedFileUtil::PathOfCopyB(std::string_view name) const {
  return directory / (std::string(name) + "_B.dat");
}

void HashedFileUtil::Save(const std::filesystem::path& file,
                          std::span<const uint8_t> payload) const {
  files.WriteAtomic(file, Encode(payload));
}

std::optional<std::vector<uint8_t>> HashedFileUtil::Load(const std::filesystem::path& file) const {
  CopyCheck copy = Check(file);
  if (copy.state != CopyState::Valid) return std::nullopt;
  return std::move(copy.payload);
}

CopyCheck HashedFileUtil::Check(const std::filesystem::path& file) const {
  std::vector<uint8_t> bytes;
  try {
    // The existence test sits inside the try as well, so a file system error there counts as
    // Unreadable and not as Missing.
    if (!files.Exists(file)) return {CopyState::Missing, {}, {}};
    bytes = files.ReadAll(file);
  } catch (const engine::FileSystemError& e) {
    return {CopyState::Unreadable, {}, e.what()};
  }
  return Decode(bytes);
}

std::vector<uint8_t> HashedFileUtil::Encode(std::span<const uint8_t> payload) {
  // The length field is a signed 32-bit number, so a larger size would not survive the cast below.
  if (payload.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    throw GameDBException("A checked file holds at most 2147483647 bytes, not " +
                          std::to_string(payload.size()));
  }
  std::vector<uint8_t> out;
  out.reserve(lengthSize + payload.size() + digestSize);
  serialization::AppendLittleEndian(out, static_cast<int32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  const engine::Md5Digest digest = engine::Md5(payload);
  out.insert(out.end(), digest.begin(), digest.end());
  return out;
}

// Each test relies on the ones before it, so their order matters: the length is read only once 4
// bytes are known to exist.
CopyCheck HashedFileUtil::Decode(std::span<const uint8_t> file) {
  if (file.size() < lengthSize) return {CopyState::NoLength, {}, {}};
  const auto length = serialization::LittleEndianAt<int32_t>(file.data());
  // Must precede the cast to size_t, which would turn -1 into a huge size.
  if (length < 0) return {CopyState::NegativeLength, {}, {}};
  const size_t n = static_cast<size_t>(length);
  // Subtracting from the file size avoids an overflowing sum, and passing this test keeps the next
  // subtraction from wrapping. With 30 bytes and a length of 12, 26 remain after the field, enough
  // for the payload, but the 14 left after it are fewer than the digest's 16.
  if (file.size() - lengthSize < n) return {CopyState::PayloadTruncated, {}, {}};
  if (file.size() - lengthSize - n < digestSize) return {CopyState::DigestTruncated, {}, {}};
  const auto payload = file.subspan(lengthSize, n);
  const engine::Md5Digest digest = engine::Md5(payload);
  if (!std::equal(digest.begin(), digest.end(), file.begin() + lengthSize + n)) {
    return {CopyState::DigestMismatch, {}, {}};
  }
  return {CopyState::Valid, {payload.begin(), payload.end()}, {}};
}

}  // namespace varnok::gamedb
