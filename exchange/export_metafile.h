// The metafile format: the chart's vector drawing as an enhanced metafile (EMF) or, with
// enhanced off, as a Windows metafile (WMF). It offers two filter entries, one per kind.
#pragma once

#include "exchange/export_format.h"

namespace kiv {

class TEMFExportOptions : public TKivExportOptions {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  bool Enhanced() const { return enhanced_; }
  void SetEnhanced(bool value) { enhanced_ = value; }

 private:
  bool enhanced_ = true;
};

class TEMFExportFormat : public TKivExportFormat {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivExportFormat::TKivExportFormat;

  void CopyToClipboard() override;
  // The entry of the kind written: the first when enhanced, the second otherwise.
  int FilterIndex() const override;
  void AssignFilterIndex(int& counter) override;
  std::string MenuText() const override { return "as &Metafile"; }
  std::string FileExtension() const override { return Enhanced() ? "emf" : "wmf"; }
  std::string FileFilter() const override {
    return "Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf";
  }
  void SaveToStream(std::ostream& stream) override;
  TKivExportOptions* Options(bool create = true) override;
  std::vector<std::string> FileExtensions() const override { return {"emf", "wmf"}; }
  // "wmf" switches enhanced off, "emf" on.
  void UseExtension(const std::string& extension) override;

  bool Enhanced() const { return !options_ || options_->Enhanced(); }
  void SetEnhanced(bool value);

 private:
  std::unique_ptr<TEMFExportOptions> options_;
};

}  // namespace kiv
