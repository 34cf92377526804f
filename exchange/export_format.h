// Export formats: one class per picture format, each able to render a chart at a chosen
// size and encode it, listed in a process-wide registry so that dialogs and the command line
// can offer them. A format renders through the panel (bitmaps and metafiles, panel/panel.h)
// and encodes with the codecs of platform/image and platform/gdi.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/types.h"

namespace kiv {

namespace gdi {
class Bitmap;
}
class TCustomKivPanel;

// Pixel formats of rendered bitmaps (the colour depths of the bitmap format's options).
enum TPixelFormat : std::uint8_t { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };
inline constexpr const char* PixelFormatNames[] = {"pfDevice", "pf1bit",  "pf4bit",  "pf8bit",
                                                   "pf15bit",  "pf16bit", "pf24bit", "pf32bit"};
static_assert(std::size(PixelFormatNames) == pf32bit + 1);

// The settings of a format that its options show (the options object of the format).
class TKivExportOptions : public TPersistent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
};

class TKivExportFormat : public TComponent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TKivExportFormat(TComponent* owner = nullptr);
  ~TKivExportFormat() override;

  // Renders the picture and puts it on the clipboard. Fails without a panel.
  virtual void CopyToClipboard();
  // 1-based position of this format's first entry in a combined file filter.
  virtual int FilterIndex() const { return filterIndex_; }
  // Takes the next index from a running counter (formats with two filter entries take two).
  virtual void AssignFilterIndex(int& counter);
  virtual std::string MenuText() const = 0;
  virtual std::string FileExtension() const = 0;
  virtual std::string FileFilter() const = 0;
  // Renders the chart at the export size and writes the encoded picture. Fails without a
  // panel, and when the stream cannot be written.
  virtual void SaveToStream(std::ostream& stream) = 0;
  // The options object, created on first request when create is set (none for formats
  // without settings). The format keeps it for its lifetime.
  virtual TKivExportOptions* Options(bool create = true);

  // Every file extension the format writes, in lower case (the first is FileExtension's).
  virtual std::vector<std::string> FileExtensions() const;
  // Prepares the format for a file with that extension (one of FileExtensions).
  virtual void UseExtension(const std::string& extension);

  // Fills Width and Height from the chart when they are 0, renders and writes the file,
  // created or replaced. The picture is made before the file is touched, so a failure
  // leaves an existing file as it was.
  void SaveToFile(const std::string& fileName);

  // 0 means the chart's current size.
  int Width() const { return width_; }
  void SetWidth(int value) { width_ = value; }
  int Height() const { return height_; }
  void SetHeight(int value) { height_ = value; }
  TCustomKivPanel* Panel() const { return panel_; }
  void SetPanel(TCustomKivPanel* panel);

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  // Raises "Panel property is not set in Export format" when there is no panel.
  void CheckPanel() const;
  // The export size: Width and Height, or the chart's where they are 0 (at least 1 x 1).
  int RenderWidth() const;
  int RenderHeight() const;
  // The chart drawn into a bitmap of the export size on the chart's own colour.
  std::unique_ptr<gdi::Bitmap> RenderBitmap() const;
  // Writes bytes to the stream; raises the stream's failure.
  static void Write(std::ostream& stream, const std::vector<std::uint8_t>& bytes);
  // Fills Width and Height from the chart where they are 0.
  void FillSize();

  int filterIndex_ = 0;

 private:
  int width_ = 0;
  int height_ = 0;
  TCustomKivPanel* panel_ = nullptr;
};

// ---- The registry of format classes ----

// Adds a format class at the end of the list (once); its Info must be creatable.
void RegisterExportFormat(const TClassInfo& format);
void UnregisterExportFormat(const TClassInfo& format);
// The registered classes, in registration order.
std::vector<const TClassInfo*> ExportFormatClasses();
// A new format of a registered class.
std::unique_ptr<TKivExportFormat> CreateExportFormat(const TClassInfo& format);

// A combined file filter of every registered format, for a save dialog. Each format is
// created, pointed at the panel and given the next filter index; when first is given (the
// chart file's own entry) the formats count on after it.
struct TExportFilter {
  std::string Filter;
  std::vector<std::unique_ptr<TKivExportFormat>> Formats;
  std::vector<std::string> MenuTexts;  // MenuText without "&"
};
TExportFilter BuildExportFilter(TCustomKivPanel* panel, const std::string& first = "");

// The registered format that writes files with the file name's extension (compared without
// regard to case), prepared for it; null when there is none.
std::unique_ptr<TKivExportFormat> ExportFormatForFile(const std::string& fileName);
// Every extension of the registered formats, in registration order.
std::vector<std::string> ExportFileExtensions();

}  // namespace kiv
