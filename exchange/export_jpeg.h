// The JPEG format: the chart rendered in 24 bits and compressed by the JPEG library.
#pragma once

#include "exchange/export_format.h"
#include "panel/panel.h"

namespace kiv::image {
struct JpegOptions;
}

namespace kiv {

class TJPEGExportOptions : public TKivExportOptions {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  int Quality() const { return quality_; }
  void SetQuality(int value) { quality_ = value; }
  bool GrayScale() const { return grayScale_; }
  void SetGrayScale(bool value) { grayScale_ = value; }
  TJPEGPerformance Performance() const { return performance_; }
  void SetPerformance(TJPEGPerformance value) { performance_ = value; }

 private:
  int quality_ = 95;
  bool grayScale_ = false;
  TJPEGPerformance performance_ = jpegBestQuality;
};

class TJPEGExportFormat : public TKivExportFormat {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivExportFormat::TKivExportFormat;

  std::string MenuText() const override { return "as &JPEG"; }
  std::string FileExtension() const override { return "jpg"; }
  std::string FileFilter() const override { return "JPEG files (*.jpg)|*.jpg"; }
  std::vector<std::string> FileExtensions() const override { return {"jpg", "jpeg"}; }
  void SaveToStream(std::ostream& stream) override;
  TKivExportOptions* Options(bool create = true) override;

 protected:
  // Quality, grey and speed for the library.
  virtual image::JpegOptions Settings();

 private:
  std::unique_ptr<TJPEGExportOptions> options_;
};

// The control's JPEG format: its settings are plain fields with the library's defaults
// (quality 90, colour, best quality) and it has no options object.
class TAXJPEGExportFormat : public TJPEGExportFormat {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TJPEGExportFormat::TJPEGExportFormat;

  TKivExportOptions* Options(bool = true) override { return nullptr; }
  int Quality() const { return quality_; }
  void SetQuality(int value) { quality_ = value; }
  bool GrayScale() const { return grayScale_; }
  void SetGrayScale(bool value) { grayScale_ = value; }

 protected:
  image::JpegOptions Settings() override;

 private:
  int quality_ = 90;
  bool grayScale_ = false;
};

}  // namespace kiv
