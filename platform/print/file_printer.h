// A printer that writes every page as a PNG picture (a name ending in ".pdf" is refused: there
// is no PDF device). The file name names the pages: a
// "%d" in it is replaced by the page number, otherwise "-N" is put before the extension
// ("chart.png" gives "chart-1.png", "chart-2.png"...).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/print/printer.h"

namespace kiv::gdi {
class Bitmap;
class BitmapDevice;
}  // namespace kiv::gdi

namespace kiv::print {

struct PaperSize {
  double WidthMm = 210;  // portrait
  double HeightMm = 297;
};
constexpr PaperSize PaperA4{210, 297};
constexpr PaperSize PaperLetter{215.9, 279.4};

class FilePrinter final : public Printer {
 public:
  explicit FilePrinter(std::string fileName, PaperSize paper = PaperA4, int pixelsPerInch = 150);
  ~FilePrinter() override;

  std::string Name() const override;
  int PageWidth() const override;
  int PageHeight() const override;
  int PixelsPerInchX() const override { return ppi_; }
  int PixelsPerInchY() const override { return ppi_; }

  const std::string& FileName() const { return fileName_; }
  // The file of a page number.
  std::string PageFileName(int page) const;
  // The files written by the last finished document.
  const std::vector<std::string>& Files() const { return files_; }

 protected:
  gdi::DeviceContext& StartPage(int page) override;
  void FinishPage(int page) override;
  void FinishDocument() override;
  void AbortDocument() override;

 private:
  std::string fileName_;
  int ppi_;
  int portraitWidth_, portraitHeight_;
  std::unique_ptr<gdi::Bitmap> page_;
  std::unique_ptr<gdi::BitmapDevice> device_;
  std::vector<std::string> written_;  // pages of the open document
  std::vector<std::string> files_;
};

}  // namespace kiv::print
