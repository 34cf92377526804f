// Independent readers of the files we write, for the tests: Pillow (through Debian's
// python3) for the raster formats, emf2svg-conv with rsvg-convert for EMF, wmf2gd for WMF
// and rsvg-convert for SVG. scripts/setup installs them; a missing reader fails the test
// with a message that says so.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/types.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"

namespace kiv::test {

inline std::string OutDir() {
  const char* env = std::getenv("KIV_TEST_OUT");
  std::filesystem::path dir = env != nullptr ? env : std::filesystem::temp_directory_path() / "kiv-test-out";
  std::filesystem::create_directories(dir);
  return dir.string();
}

inline std::string OutFile(const std::string& name) { return OutDir() + "/" + name; }

inline void WriteBytes(const std::string& file, const std::vector<std::uint8_t>& data) {
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
}

inline void WriteText(const std::string& file, const std::string& text) { std::ofstream(file) << text; }

inline std::string ReadText(const std::string& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs a shell command and returns what it printed; status gets its exit status.
inline std::string Run(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (p == nullptr) {
    if (status != nullptr) *status = -1;
    return out;
  }
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  const int rc = pclose(p);
  if (status != nullptr) *status = rc;
  return out;
}

inline bool HaveProgram(const std::string& name) {
  int status = 0;
  Run("command -v " + name, &status);
  return status == 0;
}

#define KIV_REQUIRE_PROGRAM(name)                                                  \
  if (!::kiv::test::HaveProgram(name)) {                                           \
    FAIL() << "the reader " << (name) << " is missing: scripts/setup installs it"; \
  }

// What Pillow reads from a file: its size, mode and format, and the colours at points.
struct PilImage {
  int Width = 0, Height = 0;
  std::string Mode, Format;
  std::vector<TColor> Colors;
  bool Ok = false;
};

inline PilImage ReadWithPillow(const std::string& file, const std::vector<TPoint>& points) {
  // One script per process: tests run side by side and would otherwise rewrite one file
  // while another test's interpreter reads it.
  const std::string script = OutFile("pil_probe-" + std::to_string(::getpid()) + ".py");
  WriteText(script,
            "import sys\n"
            "from PIL import Image\n"
            "im = Image.open(sys.argv[1])\n"
            "im.load()\n"
            "print(im.width, im.height, im.mode, im.format)\n"
            "rgb = im.convert('RGB')\n"
            "for a in sys.argv[2:]:\n"
            "    x, y = map(int, a.split(','))\n"
            "    print('%d %d %d' % rgb.getpixel((x, y)))\n");
  std::string command = "/usr/bin/python3 " + script + " '" + file + "'";
  for (const TPoint& p : points) command += " " + std::to_string(p.x) + "," + std::to_string(p.y);
  int status = 0;
  std::istringstream in(Run(command, &status));
  PilImage im;
  if (status != 0 || !(in >> im.Width >> im.Height >> im.Mode >> im.Format)) return im;
  for (std::size_t i = 0; i < points.size(); ++i) {
    int r, g, b;
    if (!(in >> r >> g >> b)) return im;
    im.Colors.push_back(RGB(r, g, b));
  }
  im.Ok = true;
  return im;
}

inline bool HavePillow() {
  int status = 0;
  Run("/usr/bin/python3 -c 'import PIL'", &status);
  return status == 0;
}

// A PNG file read back (transparent pixels over white); empty when it cannot be read.
inline gdi::Bitmap ReadPngFile(const std::string& file) {
  gdi::Bitmap b;
  try {
    image::ReadPng(file, b);
  } catch (...) {
  }
  return b;
}

// EMF rendered by emf2svg-conv, then rsvg-convert.
inline gdi::Bitmap RenderEmf(const std::string& emf) {
  const std::string svg = emf + ".svg", png = emf + ".png";
  std::filesystem::remove(png);
  Run("emf2svg-conv -i '" + emf + "' -o '" + svg + "' && rsvg-convert '" + svg + "' -o '" + png + "'");
  return ReadPngFile(png);
}

// WMF rendered by wmf2gd at its full size.
inline gdi::Bitmap RenderWmf(const std::string& wmf, int width, int height) {
  const std::string png = wmf + ".png";
  std::filesystem::remove(png);
  Run("wmf2gd -t png --maxwidth=" + std::to_string(width) + " --maxheight=" + std::to_string(height) +
      " --maxsize -o '" + png + "' '" + wmf + "'");
  return ReadPngFile(png);
}

// SVG rendered by rsvg-convert.
inline gdi::Bitmap RenderSvg(const std::string& svg) {
  const std::string png = svg + ".png";
  std::filesystem::remove(png);
  Run("rsvg-convert '" + svg + "' -o '" + png + "'");
  return ReadPngFile(png);
}

// Points of a grid whose neighbourhood (radius pixels around) has one colour: the plain
// areas of a picture, where every reader must paint the same colour.
inline std::vector<TPoint> PlainPoints(const gdi::Bitmap& b, int radius = 3, int step = 7) {
  std::vector<TPoint> out;
  for (int y = radius; y + radius < b.Height(); y += step)
    for (int x = radius; x + radius < b.Width(); x += step) {
      const std::uint32_t c = b.Row(y)[x];
      bool plain = true;
      for (int dy = -radius; plain && dy <= radius; ++dy)
        for (int dx = -radius; plain && dx <= radius; ++dx) plain = b.Row(y + dy)[x + dx] == c;
      if (plain) out.push_back({x, y});
    }
  return out;
}

// The points where two pictures differ, described for a failure message (at most a few).
inline std::string Mismatches(const gdi::Bitmap& want, const gdi::Bitmap& got,
                              const std::vector<TPoint>& points, int* count) {
  std::string text;
  *count = 0;
  for (const TPoint& p : points) {
    const TColor a = want.GetPixel(p.x, p.y), b = got.GetPixel(p.x, p.y);
    if (a == b) continue;
    if (++*count <= 5) {
      char line[80];
      std::snprintf(line, sizeof line, " (%d,%d) %06X not %06X", p.x, p.y, static_cast<unsigned>(b),
                    static_cast<unsigned>(a));
      text += line;
    }
  }
  return text;
}

// How far two pictures of the same size are apart: the share of pixels whose largest
// channel difference exceeds a threshold, and the mean channel difference.
struct PictureDifference {
  double Share = 1;  // 0 to 1
  double Mean = 255;
};

inline PictureDifference Compare(const gdi::Bitmap& a, const gdi::Bitmap& b, int threshold) {
  PictureDifference d;
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.Empty()) return d;
  std::size_t over = 0;
  double sum = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const std::uint32_t p = a.Row(y)[x], q = b.Row(y)[x];
      int most = 0;
      for (int shift : {0, 8, 16}) {
        const int diff =
            std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF));
        most = std::max(most, diff);
        sum += diff;
      }
      if (most > threshold) ++over;
    }
  const double n = static_cast<double>(a.Width()) * a.Height();
  d.Share = over / n;
  d.Mean = sum / (3 * n);
  return d;
}

}  // namespace kiv::test
