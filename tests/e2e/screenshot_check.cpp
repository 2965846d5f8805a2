// Checks a screenshot of the game without tying the test to exact pixels:
//   screenshot_check SHOT.png [--same-as REF.png | --differs-from REF.png]
// SHOT must be a portrait picture with several distinct colours whose middle is mostly not the
// background (the colour of its top-left corner). "The same" compares a coarse grid of average
// colours, so a window of another size that shows the same screen counts as the same; "differs"
// needs pictures of one size and a share of clearly changed pixels, so a changed label counts.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "engine/sdl/pixel_image.h"

namespace {

using varnok::engine::Color;
using varnok::engine::PixelImage;

constexpr int GridColumns = 9;
constexpr int GridRows = 16;
constexpr int MinDistinctColours = 8;
constexpr double MinMiddleInk = 0.2;
// Mean difference of the grid cells' channels, out of 255.
constexpr double SameMeanLimit = 6;
// A pixel changed when a channel moved by more than this; pictures differ when this share did.
constexpr int ChangedChannel = 48;
constexpr double DiffersShare = 0.001;

using Grid = std::vector<std::array<double, 3>>;

Grid grid(const PixelImage& image) {
  Grid cells(GridColumns * GridRows, {0, 0, 0});
  std::vector<int> counts(cells.size(), 0);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const size_t cell = static_cast<size_t>(y * GridRows / image.height * GridColumns +
                                              x * GridColumns / image.width);
      const Color c = image.At(x, y);
      cells[cell][0] += c.r;
      cells[cell][1] += c.g;
      cells[cell][2] += c.b;
      ++counts[cell];
    }
  }
  for (size_t i = 0; i < cells.size(); ++i) {
    for (double& channel : cells[i]) channel /= std::max(1, counts[i]);
  }
  return cells;
}

double gridDifference(const PixelImage& a, const PixelImage& b) {
  const Grid ga = grid(a);
  const Grid gb = grid(b);
  double sum = 0;
  for (size_t i = 0; i < ga.size(); ++i) {
    for (size_t c = 0; c < 3; ++c) sum += std::abs(ga[i][c] - gb[i][c]);
  }
  return sum / static_cast<double>(ga.size() * 3);
}

// The share of pixels that changed clearly; -1 for pictures of different sizes.
double changedShare(const PixelImage& a, const PixelImage& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int changed = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    const Color p = a.pixels[i];
    const Color q = b.pixels[i];
    if (std::abs(p.r - q.r) > ChangedChannel || std::abs(p.g - q.g) > ChangedChannel ||
        std::abs(p.b - q.b) > ChangedChannel) {
      ++changed;
    }
  }
  return static_cast<double>(changed) / static_cast<double>(a.pixels.size());
}

bool checkScreen(const PixelImage& image) {
  bool ok = true;
  if (image.height <= image.width) {
    std::cout << "not portrait: " << image.width << "x" << image.height << '\n';
    ok = false;
  }
  std::set<uint32_t> colours;
  for (const Color c : image.pixels) colours.insert(uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b);
  std::cout << "distinct colours: " << colours.size() << '\n';
  if (static_cast<int>(colours.size()) < MinDistinctColours) ok = false;

  const Color background = image.At(0, 0);
  int ink = 0;
  int total = 0;
  for (int y = image.height / 3; y < 2 * image.height / 3; ++y) {
    for (int x = image.width / 3; x < 2 * image.width / 3; ++x) {
      ++total;
      if (image.At(x, y) != background) ++ink;
    }
  }
  const double share = total > 0 ? static_cast<double>(ink) / total : 0;
  std::cout << "middle not background: " << share << '\n';
  if (share < MinMiddleInk) ok = false;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() != 1 && args.size() != 3) {
    std::cerr << "usage: screenshot_check SHOT.png [--same-as REF.png | --differs-from REF.png]\n";
    return 2;
  }
  try {
    const PixelImage shot = varnok::engine::LoadPng(args[0]);
    bool ok = checkScreen(shot);
    if (args.size() == 3) {
      const PixelImage reference = varnok::engine::LoadPng(args[2]);
      if (args[1] == "--same-as") {
        const double mean = gridDifference(shot, reference);
        std::cout << "mean difference: " << mean << '\n';
        ok = ok && mean <= SameMeanLimit;
      } else if (args[1] == "--differs-from") {
        const double share = changedShare(shot, reference);
        std::cout << "changed pixels: " << share << '\n';
        ok = ok && share >= DiffersShare;
      } else {
        std::cerr << "unknown option " << args[1] << '\n';
        return 2;
      }
    }
    std::cout << (ok ? "ok" : "FAILED") << '\n';
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return EXIT_FAILURE;
  }
}
