// The bitmap format: the chart in a BMP file, in the colour depth of its options.
#pragma once

#include "exchange/export_format.h"

namespace kiv {

// The texts of the colour depths in the options, in TPixelFormat order.
inline constexpr const char* BMPColorDepthTexts[] = {"Default",      "2 (1 bit)",      "16 (4 bit)",
                                                     "256 (8 bit)",  "32768 (15 bit)", "65536 (16 bit)",
                                                     "16M (24 bit)", "16M (32 bit)"};
static_assert(std::size(BMPColorDepthTexts) == pf32bit + 1);

class TBMPExportOptions : public TKivExportOptions {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  TPixelFormat ColorDepth() const { return colorDepth_; }
  void SetColorDepth(TPixelFormat value) { colorDepth_ = value; }
  bool Monochrome() const { return monochrome_; }
  void SetMonochrome(bool value) { monochrome_ = value; }

 private:
  TPixelFormat colorDepth_ = pfDevice;
  bool monochrome_ = false;
};

class TBMPExportFormat : public TKivExportFormat {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivExportFormat::TKivExportFormat;

  std::string MenuText() const override { return "as &Bitmap"; }
  std::string FileExtension() const override { return "bmp"; }
  std::string FileFilter() const override { return "Bitmaps (*.bmp)|*.bmp"; }
  void SaveToStream(std::ostream& stream) override;
  TKivExportOptions* Options(bool create = true) override;
  // Bits per pixel of the file: 1 when monochrome, else the colour depth's (the device's
  // depth is 24 bits).
  int BitsPerPixel();

 private:
  std::unique_ptr<TBMPExportOptions> options_;
};

}  // namespace kiv
