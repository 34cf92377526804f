#include "platform/print/printer.h"

#include <utility>

#include "core/exceptions.h"

namespace kiv::print {

std::string KivMsg_Printing = "Printing in progress";
std::string KivMsg_NotPrinting = "Printer is not currently printing";
std::string KivMsg_NoPrinter = "No printer is installed";

Printer::~Printer() = default;

void Printer::SetOrientation(TPrinterOrientation value) {
  if (printing_) throw KivException(KivMsg_Printing);
  orientation_ = value;
}

void Printer::SetTitle(const std::string& title) {
  if (printing_) throw KivException(KivMsg_Printing);
  title_ = title;
}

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
  printing_ = false;
  page_ = 0;
  canvas_ = nullptr;
}

void Printer::Abort() {
  if (!printing_) return;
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
std::unique_ptr<Printer>& Current() {
  static std::unique_ptr<Printer> printer;
  return printer;
}
}  // namespace

Printer* CurrentPrinter() { return Current().get(); }

std::unique_ptr<Printer> InstallPrinter(std::unique_ptr<Printer> printer) {
  return std::exchange(Current(), std::move(printer));
}

Printer& GetPrinter() {
  if (!Current()) throw KivException(KivMsg_NoPrinter);
  return *Current();
}

}  // namespace kiv::print
