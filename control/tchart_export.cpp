// The control's side of exporting and importing: its two exporter caches and the steps around
// loading a chart through the import interface.
#include <memory>
#include <string>

#include "control/tchart.h"
#include "core/exceptions.h"
#include "core/messages.h"
#include "exchange/export_data.h"
#include "exchange/export_format.h"
#include "exchange/export_gif.h"
#include "exchange/export_jpeg.h"
#include "exchange/export_png.h"

namespace kiv {

namespace {

// A picture format class by name: the control's own formats (their settings are plain fields),
// then every registered format, so that a format registered later is found too.
const TClassInfo* ImageExporterClass(std::string_view name) {
  for (const TClassInfo* c :
       {&TAXJPEGExportFormat::Info, &TAXPNGExportFormat::Info, &TAXGIFExportFormat::Info})
    if (SameText(c->Name, name)) return c;
  for (const TClassInfo* c : ExportFormatClasses())
    if (SameText(c->Name, name)) return c;
  return nullptr;
}

std::unique_ptr<TSeriesData> NewDataExporter(std::string_view name, TCustomAxisPanel* chart) {
  if (SameText(name, TSeriesDataText::Info.Name)) return std::make_unique<TSeriesDataText>(chart);
  if (SameText(name, TSeriesDataXML::Info.Name)) return std::make_unique<TSeriesDataXML>(chart);
  if (SameText(name, TSeriesDataHTML::Info.Name)) return std::make_unique<TSeriesDataHTML>(chart);
  if (SameText(name, TSeriesDataXLS::Info.Name)) return std::make_unique<TSeriesDataXLS>(chart);
  return nullptr;
}

}  // namespace

TKivExportFormat& TTChart::ImageExporter(std::string_view className) {
  for (const auto& format : imageExporters_)
    if (SameText(format->ClassName(), className)) {
      format->SetPanel(chart_.get());
      return *format;
    }
  const TClassInfo* cls = ImageExporterClass(className);
  std::unique_ptr<TKivExportFormat> format = cls ? CreateExportFormat(*cls) : nullptr;
  if (!format) throw KivException(FormatMessage(KivMsg_ClassNotFound, {std::string(className)}));
  format->SetPanel(chart_.get());
  return *imageExporters_.emplace_back(std::move(format));
}

TSeriesData& TTChart::DataExporter(std::string_view className) {
  for (const auto& data : dataExporters_)
    if (SameText(data->ClassName(), className)) {
      data->SetChart(chart_.get());
      return *data;
    }
  std::unique_ptr<TSeriesData> data = NewDataExporter(className, chart_.get());
  if (!data) throw KivException(FormatMessage(KivMsg_ClassNotFound, {std::string(className)}));
  return *dataExporters_.emplace_back(std::move(data));
}

void TTChart::LoadHostChart(const std::function<void(TCustomChart&)>& load, bool notifyOnFailure) {
  // Stored positions and sizes do not move the control from where its host placed it. A failed
  // load may have put back the chart's earlier series as new objects, so the events are
  // connected again either way.
  const int left = chart_->Left(), top = chart_->Top(), width = chart_->Width(), height = chart_->Height();
  const auto after = [&](bool notify) {
    chart_->SetBounds(left, top, width, height);
    if (notify && propertySink_) propertySink_->OnChanged(com::DISPID_UNKNOWN);
    HookChartEvents();
  };
  try {
    load(*chart_);
  } catch (...) {
    after(notifyOnFailure);
    throw;
  }
  after(true);
}

}  // namespace kiv
