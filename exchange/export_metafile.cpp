/*
 * Writes the chart as a metafile, enhanced or plain, chosen through an options object the format
 * creates when first needed. One format takes two file-filter entries, enhanced first and plain
 * second, and FilterIndex points at the entry for the current choice. A file's extension picks the
 * kind: "wmf" means plain. Saving and copying both ask the panel for a metafile at the export
 * size; the result's own flag selects the encoder or the clipboard format.
 */
#include "exchange/export_metafile.h"

#include "core/propbuild.h"
#include "panel/panel.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/metafile_files.h"
#include "platform/window/clipboard.h"

namespace kiv {

namespace {
using O = TEMFExportOptions;
const TPropInfo kOptionsProps[] = {
    prop::Bool<O, &O::Enhanced, &O::SetEnhanced>("Enhanced", true),
};
}  // namespace

constinit const TClassInfo TEMFExportOptions::Info{.Name = "TEMFExportOptions",
                                                   .Parent = &TKivExportOptions::Info,
                                                   .Create = prop::New<TEMFExportOptions>,
                                                   .Props = kOptionsProps};
constinit const TClassInfo TEMFExportFormat::Info{.Name = "TEMFExportFormat",
                                                  .Parent = &TKivExportFormat::Info,
                                                  .Create = prop::NewOwned<TEMFExportFormat>,
                                                  .Props = {}};

TKivExportOptions* TEMFExportFormat::Options(bool create) {
  if (!options_ && create) options_ = std::make_unique<TEMFExportOptions>();
  return options_.get();
}

void TEMFExportFormat::SetEnhanced(bool value) {
  // Creates the options object when needed, so the choice is kept even before the options are
  // first shown.
  static_cast<TEMFExportOptions*>(Options(true))->SetEnhanced(value);
}

// Only "wmf" gives a plain metafile; every other extension, already in lower case from
// ExportFormatForFile, gives enhanced.
void TEMFExportFormat::UseExtension(const std::string& extension) { SetEnhanced(extension != "wmf"); }

// Example: a counter at 1 gives filterIndex_ 2 for enhanced and 3 for plain.
int TEMFExportFormat::FilterIndex() const { return Enhanced() ? filterIndex_ : filterIndex_ + 1; }

void TEMFExportFormat::AssignFilterIndex(int& counter) {
  filterIndex_ = ++counter;
  ++counter;  // the second entry, for plain metafiles
}

void TEMFExportFormat::SaveToStream(std::ostream& stream) {
  CheckPanel();
  const TKivMetafile m = Panel()->CreateMetafile(Enhanced(), {0, 0, RenderWidth(), RenderHeight()});
  // The metafile's own Enhanced flag, not the one requested, selects the encoder.
  Write(stream, m.Enhanced ? gdi::EncodeEmf(*m.Records, Panel()->Name()) : gdi::EncodeWmf(*m.Records));
}

void TEMFExportFormat::CopyToClipboard() {
  CheckPanel();
  // Creates the options object before Enhanced is read.
  Options(true);
  FillSize();
  const TKivMetafile m = Panel()->CreateMetafile(Enhanced(), {0, 0, RenderWidth(), RenderHeight()});
  win::SetClipboardMetafile(m.Records, m.Enhanced);
}

}  // namespace kiv
