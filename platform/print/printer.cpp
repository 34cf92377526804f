/*
 * Keeps a printer's document state and a process-wide list of printers. BeginDoc opens page 1;
 * NewPage finishes a page and starts the next; EndDoc finishes the last page and the document.
 * When an implementation hook fails inside NewPage or EndDoc, the document is aborted before the
 * error propagates. Orientation and title cannot change while printing. The list lives in a
 * function-local static holding a current index.
 */
#include "platform/print/printer.h"

#include <utility>
#include <vector>

#include "core/exceptions.h"

namespace kiv::print {

std::string KivMsg_Printing = "Printing in progress";
std::string KivMsg_NotPrinting = "Printer is not currently printing";
std::string KivMsg_NoPrinter = "No printer is installed";
std::string KivMsg_PrinterIndex = "Printer index out of range";
std::string KivMsg_PdfNotAvailable = "Printing to PDF is not available: this library has no PDF device";

Printer::~Printer() = default;

void Printer::SetOrientation(TPrinterOrientation value) {
  if (printing_) throw KivException(KivMsg_Printing);
  orientation_ = value;
}

void Printer::SetTitle(const std::string& title) {
  if (printing_) throw KivException(KivMsg_Printing);
  title_ = title;
}

// printing_ is set only after StartPage returns, so a page that fails to start leaves the printer
// idle and AbortDocument is not called.
void Printer::BeginDoc() {
  if (printing_) throw KivException(KivMsg_Printing);
  aborted_ = false;
  canvas_ = &StartPage(1);
  printing_ = true;
  page_ = 1;
}

void Printer::NewPage() {
  if (!printing_) throw KivException(KivMsg_NotPrinting);
  try {
    FinishPage(page_);
    // The page number advances only after the next page has started.
    canvas_ = &StartPage(page_ + 1);
    ++page_;
  } catch (...) {
    Abort();
    throw;
  }
}

void Printer::EndDoc() {
  if (!printing_) throw KivException(KivMsg_NotPrinting);
  try {
    FinishPage(page_);
    FinishDocument();
  } catch (...) {
    Abort();
    throw;
  }
  // This state is reset only on success; on failure, Abort has already reset it.
  printing_ = false;
  page_ = 0;
  canvas_ = nullptr;
}

void Printer::Abort() {
  if (!printing_) return;
  // printing_ is cleared before AbortDocument, so a second Abort made during or after it does
  // nothing.
  printing_ = false;
  aborted_ = true;
  page_ = 0;
  canvas_ = nullptr;
  AbortDocument();
}

gdi::DeviceContext& Printer::Canvas() {
  if (!printing_ || !canvas_) throw KivException(KivMsg_NotPrinting);
  return *canvas_;
}

namespace {
// current is -1 or a valid index into list.
struct TPrinters {
  std::vector<std::unique_ptr<Printer>> list;
  int current = -1;
};
TPrinters& Printers() {
  static TPrinters printers;
  return printers;
}
}  // namespace

Printer* CurrentPrinter() {
  TPrinters& p = Printers();
  return p.current >= 0 ? p.list[static_cast<std::size_t>(p.current)].get() : nullptr;
}

// Example: with an empty list, installing A gives [A] with current 0 and returns null. Installing
// B then puts B in A's place and returns A. Installing null removes B and returns it; the other
// printers stay in the list, but none is current. Null while none is current changes nothing.
std::unique_ptr<Printer> InstallPrinter(std::unique_ptr<Printer> printer) {
  TPrinters& p = Printers();
  if (p.current < 0) {
    if (printer) {
      p.list.push_back(std::move(printer));
      p.current = static_cast<int>(p.list.size()) - 1;
    }
    return nullptr;
  }
  const auto at = p.list.begin() + p.current;
  if (printer) return std::exchange(*at, std::move(printer));
  std::unique_ptr<Printer> old = std::move(*at);
  // Erasing moves every later printer down one index.
  p.list.erase(at);
  p.current = -1;
  return old;
}

Printer& GetPrinter() {
  Printer* printer = CurrentPrinter();
  if (!printer) throw KivException(KivMsg_NoPrinter);
  return *printer;
}

int AddPrinter(std::unique_ptr<Printer> printer) {
  TPrinters& p = Printers();
  // A null printer is refused rather than stored.
  if (!printer) throw KivException(KivMsg_NoPrinter);
  p.list.push_back(std::move(printer));
  const int index = static_cast<int>(p.list.size()) - 1;
  if (p.current < 0) p.current = index;
  return index;
}

int PrinterCount() { return static_cast<int>(Printers().list.size()); }

Printer& PrinterAt(int index) {
  TPrinters& p = Printers();
  if (index < 0 || index >= static_cast<int>(p.list.size())) throw KivException(KivMsg_PrinterIndex);
  return *p.list[static_cast<std::size_t>(index)];
}

int PrinterIndex() { return Printers().current; }

void SetPrinterIndex(int index) {
  TPrinters& p = Printers();
  if (index < 0 || index >= static_cast<int>(p.list.size())) throw KivException(KivMsg_PrinterIndex);
  // Only the current printer's state is checked; the printer being selected may itself be
  // printing.
  if (CurrentPrinter() && CurrentPrinter()->Printing()) throw KivException(KivMsg_Printing);
  p.current = index;
}

}  // namespace kiv::print
