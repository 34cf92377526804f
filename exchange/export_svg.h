// The SVG format: the chart's vector drawing as scalable vector graphics, text as text.
#pragma once

#include "exchange/export_format.h"

namespace kiv {

class TSVGExportFormat : public TKivExportFormat {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivExportFormat::TKivExportFormat;

  // The picture goes to the clipboard as an enhanced metafile of the same drawing.
  void CopyToClipboard() override;
  std::string MenuText() const override { return "as &SVG"; }
  std::string FileExtension() const override { return "svg"; }
  std::string FileFilter() const override { return "SVG files (*.svg)|*.svg"; }
  void SaveToStream(std::ostream& stream) override;
};

}  // namespace kiv
