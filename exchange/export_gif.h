// The GIF format: the chart rendered, its colours reduced to a palette (with or without
// dithering) and compressed by LZW or by run lengths.
#pragma once

#include <iterator>

#include "exchange/export_format.h"

namespace kiv::image {
// Declared only; the codec's type is needed in full only where Settings is defined.
struct GifOptions;
}

namespace kiv {

// Codec checks only for gcLZW; every other value means run lengths.
enum TGIFCompression : std::uint8_t { gcLZW, gcRLE };
// Codec casts these to the codec's dither modes by value and replaces anything past dmBurkes with
// dmNearest.
enum TGIFDitherMode : std::uint8_t {
  dmNearest,
  dmFloydSteinberg,
  dmStucki,
  dmSierra,
  dmJaJuNI,
  dmSteveArche,
  dmBurkes
};
// Codec casts these by value too; anything past rmQuantize256 becomes rmNone.
enum TGIFColorReduction : std::uint8_t {
  rmNone,
  rmWindows20,
  rmWindows256,
  rmWindowsGray,
  rmMonochrome,
  rmGrayScale,
  rmNetscape,
  rmQuantize,
  rmQuantize256
};
inline constexpr const char* GIFCompressionNames[] = {"gcLZW", "gcRLE"};
// Each names array needs one name per enumerator, indexed by value; adding an enumerator without
// its name fails to compile.
static_assert(std::size(GIFCompressionNames) == gcRLE + 1);
inline constexpr const char* GIFDitherModeNames[] = {"dmNearest", "dmFloydSteinberg", "dmStucki", "dmSierra",
                                                     "dmJaJuNI",  "dmSteveArche",     "dmBurkes"};
static_assert(std::size(GIFDitherModeNames) == dmBurkes + 1);
inline constexpr const char* GIFColorReductionNames[] = {"rmNone",        "rmWindows20",  "rmWindows256",
                                                         "rmWindowsGray", "rmMonochrome", "rmGrayScale",
                                                         "rmNetscape",    "rmQuantize",   "rmQuantize256"};
static_assert(std::size(GIFColorReductionNames) == rmQuantize256 + 1);

// The options of the GIF format always compress by run lengths: choosing LZW there keeps
// run lengths (the control's format below honours LZW).
class TGIFExportOptions : public TKivExportOptions {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  TGIFCompression Compression() const { return gcRLE; }
  void SetCompression(TGIFCompression) {}
  TGIFDitherMode DitherMode() const { return ditherMode_; }
  void SetDitherMode(TGIFDitherMode value) { ditherMode_ = value; }
  TGIFColorReduction ColorReduction() const { return colorReduction_; }
  void SetColorReduction(TGIFColorReduction value) { colorReduction_ = value; }

 private:
  // These defaults must match those of the property table in export_gif.cpp.
  TGIFDitherMode ditherMode_ = dmNearest;
  TGIFColorReduction colorReduction_ = rmNone;
};

class TGIFExportFormat : public TKivExportFormat {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivExportFormat::TKivExportFormat;

  std::string MenuText() const override { return "as &GIF"; }
  std::string FileExtension() const override { return "gif"; }
  std::string FileFilter() const override { return "GIF files (*.gif)|*.gif"; }
  void SaveToStream(std::ostream& stream) override;
  TKivExportOptions* Options(bool create = true) override;

 protected:
  // SaveToStream gets its codec settings only through this call, so a subclass can supply its own.
  virtual image::GifOptions Settings();

 private:
  // Owned by the format and kept for its lifetime once created.
  std::unique_ptr<TGIFExportOptions> options_;
};

// The control's GIF format: plain fields, the compression used as set.
class TAXGIFExportFormat : public TGIFExportFormat {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TGIFExportFormat::TGIFExportFormat;

  // Always null, so the Options(true) in CopyToClipboard creates nothing for this variant.
  TKivExportOptions* Options(bool = true) override { return nullptr; }
  TGIFCompression Compression() const { return compression_; }
  void SetCompression(TGIFCompression value) { compression_ = value; }
  TGIFDitherMode DitherMode() const { return ditherMode_; }
  void SetDitherMode(TGIFDitherMode value) { ditherMode_ = value; }
  TGIFColorReduction ColorReduction() const { return colorReduction_; }
  void SetColorReduction(TGIFColorReduction value) { colorReduction_ = value; }

 protected:
  image::GifOptions Settings() override;

 private:
  // gcRLE matches the default in the control's property table.
  TGIFCompression compression_ = gcRLE;
  TGIFDitherMode ditherMode_ = dmNearest;
  TGIFColorReduction colorReduction_ = rmNone;
};

}  // namespace kiv
