// Lifetimes of SDL itself and of its video subsystem, shared by every user in the process.
#pragma once

namespace varnok::engine {

// SDL without subsystems: enough for software surfaces, fonts and PNG files. The last holder to
// go shuts SDL down, so sanitizer runs see its memory returned.
class SdlLibrary {
 public:
  SdlLibrary();
  ~SdlLibrary();
  SdlLibrary(const SdlLibrary&) = delete;
  SdlLibrary& operator=(const SdlLibrary&) = delete;
};

// The video subsystem (a connection to the display). Throws std::runtime_error when there is none.
class SdlVideo {
 public:
  SdlVideo();
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

 private:
  SdlLibrary library;
};

}  // namespace varnok::engine
