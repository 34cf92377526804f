/*
 * Draws each page of a document on a white bitmap the size of the paper at the printer's
 * resolution, saves it as a PNG when the page finishes, and records the file's name. Finishing the
 * document moves the recorded names to the list Files returns; aborting deletes the files written
 * so far instead. The base Printer drives the hooks in order: StartPage, FinishPage for each page,
 * then FinishDocument or AbortDocument.
 */
#include "platform/print/file_printer.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/exceptions.h"
#include "core/types.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"
#include "platform/image/image.h"

namespace kiv::print {

namespace {
// Example: A4's 210 mm at 150 ppi is 210 / 25.4 * 150 ≈ 1240.2, rounded to about 1240 pixels; the
// result is never below 1, so a zero or negative paper size still gives a bitmap.
int MmToPixels(double mm, int ppi) { return std::max(1, Round(mm / 25.4 * ppi)); }
}  // namespace

FilePrinter::FilePrinter(std::string fileName, PaperSize paper, int pixelsPerInch)
    : fileName_(std::move(fileName)),
      ppi_(std::max(1, pixelsPerInch)),
      portraitWidth_(MmToPixels(paper.WidthMm, ppi_)),
      portraitHeight_(MmToPixels(paper.HeightMm, ppi_)) {}

// Abort drops an unfinished document and its files; it does nothing when no document is open.
FilePrinter::~FilePrinter() { Abort(); }

std::string FilePrinter::Name() const { return "PNG files (" + fileName_ + ")"; }

// Landscape swaps the stored portrait dimensions, so the orientation can change between documents
// without recomputing them.
int FilePrinter::PageWidth() const { return Orientation() == poPortrait ? portraitWidth_ : portraitHeight_; }
int FilePrinter::PageHeight() const { return Orientation() == poPortrait ? portraitHeight_ : portraitWidth_; }

// Only the first "%d" is replaced. For page 3, "p%d.png" gives "p3.png", "out/chart" gives
// "out/chart-3", and "out.v/chart" also gives "out.v/chart-3", because a dot before the last slash
// belongs to a folder.
std::string FilePrinter::PageFileName(int page) const {
  const std::string number = std::to_string(page);
  std::string name = fileName_;
  if (const auto at = name.find("%d"); at != std::string::npos) return name.replace(at, 2, number);
  const auto slash = name.find_last_of('/');
  const auto dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + "-" + number;
  return name.insert(dot, "-" + number);
}

// The check runs at every page start, so BeginDoc already fails on the first page and no file is
// written. ".PDF" matches too, because the extension is lowered first.
gdi::DeviceContext& FilePrinter::StartPage(int) {
  // A PDF file would need a PDF device, which this library has not: refuse before any page.
  if (fileName_.size() >= 4) {
    std::string ext = fileName_.substr(fileName_.size() - 4);
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (ext == ".pdf") throw KivException(KivMsg_PdfNotAvailable);
  }
  // Each page gets a fresh bitmap and a device drawing on it; the previous page's bitmap is
  // released here.
  page_ = std::make_unique<gdi::Bitmap>(PageWidth(), PageHeight(), clWhite);
  device_ = std::make_unique<gdi::BitmapDevice>(*page_);
  device_->SetPixelsPerInch(ppi_);
  return *device_;
}

void FilePrinter::FinishPage(int page) {
  const std::string name = PageFileName(page);
  // When writing fails, the name is not recorded; the base class then aborts, which deletes only
  // the pages that were recorded.
  image::WritePng(*page_, name);
  written_.push_back(name);
}

void FilePrinter::FinishDocument() {
  // The moved-from vector is cleared so the next document starts from a definitely empty list.
  files_ = std::move(written_);
  written_.clear();
  device_.reset();
  page_.reset();
}

void FilePrinter::AbortDocument() {
  // An aborted document leaves no pages behind.
  for (const std::string& name : written_) {
    // Removal errors are ignored, so a page that is already gone does not stop the cleanup of the
    // others.
    std::error_code ignored;
    std::filesystem::remove(name, ignored);
  }
  written_.clear();
  device_.reset();
  page_.reset();
}

}  // namespace kiv::print
