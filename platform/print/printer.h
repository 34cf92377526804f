// Printers: a page of known size and resolution, an orientation, and documents of pages
// drawn on the printer's device. The process has one current printer (or none); a host
// installs the printers it offers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kiv::gdi {
class DeviceContext;
}

namespace kiv::print {

extern std::string KivMsg_Printing;      // "Printing in progress"
extern std::string KivMsg_NotPrinting;   // "Printer is not currently printing"
extern std::string KivMsg_NoPrinter;     // "No printer is installed"
extern std::string KivMsg_PrinterIndex;  // "Printer index out of range"
// "Printing to PDF is not available: this library has no PDF device"
extern std::string KivMsg_PdfNotAvailable;

enum TPrinterOrientation : std::uint8_t { poPortrait, poLandscape };

class Printer {
 public:
  virtual ~Printer();

  virtual std::string Name() const = 0;

  // The printable page in device pixels, for the current orientation.
  virtual int PageWidth() const = 0;
  virtual int PageHeight() const = 0;
  // Device pixels per inch across and down the page, for the current orientation.
  virtual int PixelsPerInchX() const = 0;
  virtual int PixelsPerInchY() const = 0;

  TPrinterOrientation Orientation() const { return orientation_; }
  // Raises KivMsg_Printing while a document is open.
  void SetOrientation(TPrinterOrientation value);

  // The document title (a job name); raises KivMsg_Printing while a document is open.
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title);

  // Starts a document on its first page; raises KivMsg_Printing when one is open.
  void BeginDoc();
  // Finishes the page and starts the next one; raises KivMsg_NotPrinting without a document.
  void NewPage();
  // Finishes the last page and the document; raises KivMsg_NotPrinting without a document.
  // When finishing fails, the document is aborted and the error raised.
  void EndDoc();
  // Drops the open document and what was printed of it; nothing without one.
  void Abort();

  bool Printing() const { return printing_; }
  // True after Abort until the next BeginDoc.
  bool Aborted() const { return aborted_; }
  // The page being drawn, 1 for the first; 0 without a document.
  int PageNumber() const { return page_; }

  // The device of the page being drawn; raises KivMsg_NotPrinting without a document.
  gdi::DeviceContext& Canvas();

 protected:
  Printer() = default;

  // Implementations: start a page and give its device, finish the page, finish or drop
  // the document.
  virtual gdi::DeviceContext& StartPage(int page) = 0;
  virtual void FinishPage(int page) = 0;
  virtual void FinishDocument() {}
  virtual void AbortDocument() {}

 private:
  TPrinterOrientation orientation_ = poPortrait;
  std::string title_;
  bool printing_ = false;
  bool aborted_ = false;
  int page_ = 0;
  gdi::DeviceContext* canvas_ = nullptr;
};

// The process's printers: a list, one of which is current.
//
// The current printer, or null when none is installed.
Printer* CurrentPrinter();
// Puts the printer in the place of the current one (appended and made current when none is);
// null takes the current printer out of the list, and no printer is current then. Returns the
// printer that was current before.
std::unique_ptr<Printer> InstallPrinter(std::unique_ptr<Printer> printer);
// The current printer; raises KivMsg_NoPrinter when none is installed.
Printer& GetPrinter();
// Appends a printer to the list (current when none was) and returns its index.
int AddPrinter(std::unique_ptr<Printer> printer);
int PrinterCount();
// The printer at an index of the list; raises KivMsg_PrinterIndex outside the list.
Printer& PrinterAt(int index);
// The current printer's index, -1 when none is current.
int PrinterIndex();
// Makes the printer at the index current; raises KivMsg_PrinterIndex outside the list and
// KivMsg_Printing while the current printer prints.
void SetPrinterIndex(int index);

}  // namespace kiv::print
