// The PNG format: the chart rendered in 24 bits and written by the PNG library as 8-bit RGB
// at the compression level of its settings.
#pragma once

#include "exchange/export_format.h"

namespace kiv {

class TPNGExportOptions : public TKivExportOptions {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  int CompressionLevel() const { return compressionLevel_; }
  void SetCompressionLevel(int value) { compressionLevel_ = value; }
  // The pixel format the chart is rendered in; our device always renders 24 bits.
  TPixelFormat PixelFormat() const { return pixelFormat_; }
  void SetPixelFormat(TPixelFormat value) { pixelFormat_ = value; }

 private:
  int compressionLevel_ = 9;
  TPixelFormat pixelFormat_ = pfDevice;
};

class TPNGExportFormat : public TKivExportFormat {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivExportFormat::TKivExportFormat;

  std::string MenuText() const override { return "as &PNG"; }
  std::string FileExtension() const override { return "PNG"; }
  std::string FileFilter() const override { return "PNG files (*.png)|*.png"; }
  void SaveToStream(std::ostream& stream) override;
  TKivExportOptions* Options(bool create = true) override;

 protected:
  // 0 (none) to 9 (smallest).
  virtual int Level();

 private:
  std::unique_ptr<TPNGExportOptions> options_;
};

// The control's PNG format: the compression level is a plain field (9).
class TAXPNGExportFormat : public TPNGExportFormat {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TPNGExportFormat::TPNGExportFormat;

  TKivExportOptions* Options(bool = true) override { return nullptr; }
  int CompressionLevel() const { return compressionLevel_; }
  void SetCompressionLevel(int value) { compressionLevel_ = value; }

 protected:
  int Level() override { return compressionLevel_; }

 private:
  int compressionLevel_ = 9;
};

}  // namespace kiv
