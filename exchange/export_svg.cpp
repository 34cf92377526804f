/*
 * Writes the chart as SVG text encoded from the panel's metafile records, with the panel's name
 * passed to the encoder. On the clipboard the same records go out as a metafile.
 */
#include "exchange/export_svg.h"

#include "core/propbuild.h"
#include "panel/panel.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/metafile_files.h"
#include "platform/window/clipboard.h"

namespace kiv {

constinit const TClassInfo TSVGExportFormat::Info{.Name = "TSVGExportFormat",
                                                  .Parent = &TKivExportFormat::Info,
                                                  .Create = prop::NewOwned<TSVGExportFormat>,
                                                  .Props = {}};

void TSVGExportFormat::SaveToStream(std::ostream& stream) {
  CheckPanel();
  const TKivMetafile m = Panel()->CreateMetafile(true, {0, 0, RenderWidth(), RenderHeight()});
  const std::string svg = gdi::EncodeSvg(*m.Records, Panel()->Name());
  // The text's bytes are copied out unchanged, without a terminating zero.
  Write(stream, std::vector<std::uint8_t>(svg.begin(), svg.end()));
}

void TSVGExportFormat::CopyToClipboard() {
  CheckPanel();
  // FillSize runs before the render size is read here; SaveToStream reads the size without calling
  // it.
  FillSize();
  win::SetClipboardMetafile(Panel()->CreateMetafile(true, {0, 0, RenderWidth(), RenderHeight()}).Records,
                            true);
}

}  // namespace kiv
