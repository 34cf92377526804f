// The PCX format: the chart rendered in 24 bits and written by our own PCX encoder.
#pragma once

#include "exchange/export_format.h"

namespace kiv {

class TPCXExportFormat : public TKivExportFormat {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivExportFormat::TKivExportFormat;

  std::string MenuText() const override { return "as PC&X"; }
  std::string FileExtension() const override { return "pcx"; }
  std::string FileFilter() const override { return "PCX files (*.pcx)|*.pcx"; }
  void SaveToStream(std::ostream& stream) override;
};

}  // namespace kiv
