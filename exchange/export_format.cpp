/*
 * The export format base links a format to a panel, works out the export size, renders bitmaps and
 * writes bytes, and a mutex-guarded registry keeps the format classes that the helpers below
 * instantiate. SetPanel registers for the panel's free notification, so Notification can clear the
 * pointer when the panel is destroyed. SaveToFile fills the size, encodes into memory through the
 * subclass's SaveToStream, and only then writes the file. The registry helpers create a fresh
 * format for each class to build a dialog filter, find the format for a file's extension, or list
 * every extension.
 */
#include "exchange/export_format.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <mutex>
#include <ostream>
#include <sstream>

#include "core/exceptions.h"
#include "core/propbuild.h"
#include "exchange/messages.h"
#include "panel/panel.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"
#include "platform/image/image_io.h"
#include "platform/window/clipboard.h"

namespace kiv {

constinit const TClassInfo TKivExportOptions::Info{
    .Name = "TKivExportOptions", .Parent = &TPersistent::Info, .Create = nullptr, .Props = {}};

namespace {
using F = TKivExportFormat;
const TPropInfo kFormatProps[] = {
    prop::Int<F, &F::Height, &F::SetHeight>("Height", 0),
    prop::Int<F, &F::Width, &F::SetWidth>("Width", 0),
};
}  // namespace

constinit const TClassInfo TKivExportFormat::Info{
    .Name = "TKivExportFormat", .Parent = &TComponent::Info, .Props = kFormatProps};

TKivExportFormat::TKivExportFormat(TComponent* owner) : TComponent(owner) {}

// Clearing the panel removes the free notification before the format goes away.
TKivExportFormat::~TKivExportFormat() { SetPanel(nullptr); }

void TKivExportFormat::SetPanel(TCustomKivPanel* panel) {
  // The early return keeps one panel from being registered twice; the old panel is unregistered
  // before the new one is taken.
  if (panel == panel_) return;
  if (panel_ != nullptr) RemoveFreeNotification(panel_);
  panel_ = panel;
  if (panel_ != nullptr) FreeNotification(panel_);
}

// A panel destroyed while a format points at it leaves the format without one.
void TKivExportFormat::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == panel_) panel_ = nullptr;
}

// Pre-increment: a counter starting at 0 gives index 1.
void TKivExportFormat::AssignFilterIndex(int& counter) { filterIndex_ = ++counter; }

// The base format has no settings and returns null whatever the flag.
TKivExportOptions* TKivExportFormat::Options(bool) { return nullptr; }

std::vector<std::string> TKivExportFormat::FileExtensions() const {
  std::string e = FileExtension();
  // tolower gets an unsigned char, as it requires for bytes above 127.
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return std::tolower(c); });
  return {e};
}

void TKivExportFormat::UseExtension(const std::string&) {}

void TKivExportFormat::CheckPanel() const {
  if (panel_ == nullptr) throw ChartException(KivMsg_ExportPanelNotSet);
}

int TKivExportFormat::RenderWidth() const {
  CheckPanel();
  // Only a positive width_ is used; 0 or a negative value falls back to the panel's. A panel 0
  // pixels wide still gives 1.
  return std::max(1, width_ > 0 ? width_ : panel_->GetRectangle().Width());
}

int TKivExportFormat::RenderHeight() const {
  CheckPanel();
  return std::max(1, height_ > 0 ? height_ : panel_->GetRectangle().Height());
}

void TKivExportFormat::FillSize() {
  CheckPanel();
  const TRect r = panel_->GetRectangle();
  // Only an exact 0 is replaced; a negative size stays, and RenderWidth then uses the panel's.
  if (width_ == 0) width_ = r.Width();
  if (height_ == 0) height_ = r.Height();
}

std::unique_ptr<gdi::Bitmap> TKivExportFormat::RenderBitmap() const {
  // Does not check the panel itself; callers run CheckPanel first.
  return panel_->CreateBitmap(panel_->Color(), {0, 0, RenderWidth(), RenderHeight()});
}

void TKivExportFormat::Write(std::ostream& stream, const std::vector<std::uint8_t>& bytes) {
  stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The stream state is checked after writing, so a stream that had already failed raises too.
  if (!stream) throw KivException(KivMsg_ExportStreamFailed);
}

void TKivExportFormat::SaveToFile(const std::string& fileName) {
  FillSize();
  std::ostringstream picture(std::ios::binary);
  SaveToStream(picture);
  const std::string bytes = std::move(picture).str();
  image::detail::WriteFile(fileName, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

void TKivExportFormat::CopyToClipboard() {
  CheckPanel();
  // Creates the options object of formats that have one before anything is rendered.
  Options(true);
  FillSize();
  win::SetClipboardBitmap(*RenderBitmap());
}

// ---- Registry ----

namespace {

// The lock guards classes; the entries point at the static class infos.
struct Registry {
  std::mutex lock;
  std::vector<const TClassInfo*> classes;
};

Registry& TheRegistry() {
  // A function-local static is built on first use, so registration at start-up does not depend on
  // the order of static initialisation.
  static Registry r;
  return r;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

}  // namespace

void RegisterExportFormat(const TClassInfo& format) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  // A class already present is ignored; registration order is kept.
  if (std::find(r.classes.begin(), r.classes.end(), &format) == r.classes.end()) r.classes.push_back(&format);
}

void UnregisterExportFormat(const TClassInfo& format) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  std::erase(r.classes, &format);
}

std::vector<const TClassInfo*> ExportFormatClasses() {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  // A copy is returned, so callers loop and create formats without holding the lock.
  return r.classes;
}

std::unique_ptr<TKivExportFormat> CreateExportFormat(const TClassInfo& format) {
  // The InheritsFrom check is what lets the created component be cast to a format.
  if (format.Create == nullptr || !format.InheritsFrom(TKivExportFormat::Info)) return nullptr;
  return std::unique_ptr<TKivExportFormat>(static_cast<TKivExportFormat*>(format.Create(nullptr).release()));
}

TExportFilter BuildExportFilter(TCustomKivPanel* panel, const std::string& first) {
  TExportFilter f;
  f.Filter = first;
  // When first is given it holds index 1, and the formats count on from 2.
  int counter = first.empty() ? 0 : 1;
  for (const TClassInfo* c : ExportFormatClasses()) {
    auto format = CreateExportFormat(*c);
    if (!format) continue;
    format->SetPanel(panel);
    format->AssignFilterIndex(counter);
    // The separator goes only between entries.
    if (!f.Filter.empty()) f.Filter += "|";
    f.Filter += format->FileFilter();
    std::string menu = format->MenuText();
    // Drops accelerator marks: "as &GIF" becomes "as GIF".
    std::erase(menu, '&');
    f.MenuTexts.push_back(std::move(menu));
    f.Formats.push_back(std::move(format));
  }
  return f;
}

std::unique_ptr<TKivExportFormat> ExportFormatForFile(const std::string& fileName) {
  // Only '/' separates folders; without one find_last_of gives npos, and npos + 1 wraps to 0, so
  // the whole name is used.
  const std::string name = fileName.substr(fileName.find_last_of('/') + 1);
  const auto dot = name.find_last_of('.');
  if (dot == std::string::npos) return nullptr;
  // Compared in lower case: "Chart.JPEG" gives "jpeg", one of the JPEG format's extensions.
  const std::string extension = Lower(name.substr(dot + 1));
  for (const TClassInfo* c : ExportFormatClasses()) {
    auto format = CreateExportFormat(*c);
    if (!format) continue;
    const auto all = format->FileExtensions();
    if (std::find(all.begin(), all.end(), extension) == all.end()) continue;
    // The first registered class that lists the extension wins.
    format->UseExtension(extension);
    return format;
  }
  return nullptr;
}

std::vector<std::string> ExportFileExtensions() {
  std::vector<std::string> all;
  for (const TClassInfo* c : ExportFormatClasses())
    if (auto format = CreateExportFormat(*c))
      for (auto& e : format->FileExtensions()) all.push_back(e);
  return all;
}

}  // namespace kiv
