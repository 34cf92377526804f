// Export and import: everything that makes a file, a picture or bytes of the chart (IExport),
// the chart file with its options (INativeExport), loading a chart (IImport), the control's
// picture exporters (IExportFormat and one interface per format) and its data exporters
// (IDataExport and one interface per format). Bytes cross as one-dimensional arrays of
// unsigned bytes from 0.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "automation/adapter.h"
#include "automation/interfaces.h"
#include "automation/messages.h"
#include "automation/series_ops.h"
#include "chart/chart.h"
#include "core/exceptions.h"
#include "core/messages.h"
#include "exchange/chartfile.h"
#include "exchange/export_bmp.h"
#include "exchange/export_data.h"
#include "exchange/export_format.h"
#include "exchange/export_gif.h"
#include "exchange/export_jpeg.h"
#include "exchange/export_metafile.h"
#include "exchange/export_png.h"
#include "exchange/messages.h"
#include "platform/com/guarded.h"
#include "platform/com/variant.h"
#include "platform/gdi/bitmap.h"
#include "platform/mail/mail.h"
#include "platform/window/dialogs.h"

namespace kiv::automation {

namespace {

using com::Variant;

// Wraps the bytes in a one-dimensional byte array from 0 inside a variant; every method here that
// returns bytes goes through this or the overload below.
com::Variant Bytes(std::span<const std::uint8_t> bytes) { return Variant(com::SafeArray::FromBytes(bytes)); }
// Views the string's characters as the same number of unsigned bytes, so what an ostringstream
// collected crosses unchanged; an empty string gives an empty array.
com::Variant Bytes(const std::string& bytes) {
  return Bytes({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// The object the call is made on, taken as the chart panel: IExport, INativeExport and IImport all
// declare TCustomAxisPanel as their engine class in kDefs.
TCustomAxisPanel& Chart(const TCall& c) { return c.As<TCustomAxisPanel>(); }

// A value of an enumeration of count values, else "Invalid property value".
template <class E>
E EnumValue(std::int32_t value, std::size_t count) {
  // Both ends are checked: with count 2, the values 0 and 1 pass, while -1 and 2 throw.
  if (value < 0 || static_cast<std::size_t>(value) >= count) throw KivException(KivMsg_InvalidPropertyValue);
  return static_cast<E>(value);
}

// A member that hands out an exporter of the control: Engine names its class, TypeName the
// interface it is shown with.
constexpr TMember Exporter(const char* name, THandler get, const char* engineClass,
                           const char* interfaceName) {
  // The member gets no setter, so it is read-only; AsImage or AsData reads Engine and TypeName
  // back from the row through c.Row, which is how one handler serves every exporter row.
  return {.Name = name,
          .Bind = TBind::Handler,
          .Engine = engineClass,
          .Get = get,
          .Type = com::VT_DISPATCH,
          .TypeName = interfaceName};
}

IAutomationHost& Host(const TCall& c) {
  // Without a host, for example an adapter made with none, the call fails with E_UNEXPECTED and
  // the member's name, as in "asPNG needs the chart control".
  if (!c.Host) throw com::ComError(com::E_UNEXPECTED, c.Desc->Name + " needs the chart control");
  return *c.Host;
}

// ---- IExport ----------------------------------------------------------------------------------

void CopyBitmap(TCall& c) { Chart(c).CopyToClipboardBitmap(); }
// The single argument is the Enhanced flag from kEnhanced.
void CopyMetafile(TCall& c) { Chart(c).CopyToClipboardMetafile(c.Bool(0)); }
// The file name goes to the chart as given; the chart writes the file.
void SaveBitmap(TCall& c) { Chart(c).SaveToBitmapFile(c.Text(0)); }
void SaveMetafile(TCall& c) { Chart(c).SaveToMetafile(c.Text(0)); }
void SaveMetafileEnh(TCall& c) { Chart(c).SaveToMetafileEnh(c.Text(0)); }
void SaveChartWithData(TCall& c) { SaveChartFile(Chart(c), c.Text(0), true); }
void SaveJpeg(TCall& c) {
  // Arguments follow kJpegFile: file, gray, performance (only 0 or 1 pass EnumValue), quality,
  // width, height.
  Chart(c).SaveToJPEGFile(c.Text(0), c.Bool(1), EnumValue<TJPEGPerformance>(c.Int(2), 2), c.Int(3), c.Int(4),
                          c.Int(5));
}
// Only the two file names are used; the chart the call is made on plays no part in the conversion.
void ConvertToText(TCall& c) { ConvertChartFile(c.Text(0), c.Text(1), true); }

// The export dialog is one of the application's named dialogs; without a display its handler
// answers, and the default one cancels.
void ShowExport(TCall& c) {
  win::DialogRequest r;
  r.Kind = win::DialogKind::Named;
  r.Name = "Export";
  // The chart is handed to the dialog as its subject, so the dialog works on this chart.
  r.Subject = &Chart(c);
  // Whatever the dialog answers is dropped: ShowExport returns nothing.
  win::ShowDialog(r);
}

// A file-save dialog offering the chart file first, then every registered picture format; the
// chart is saved in the chosen one. The chosen name, or empty when the dialog was cancelled.
void SaveChartDialog(TCall& c) {
  TCustomAxisPanel& chart = Chart(c);
  const std::string ext = ChartFileExtension;
  // The chart-file entry is passed as the leading entry of the filter, which is why filter index 1
  // below means the chart file and the picture formats come after it.
  TExportFilter filter = BuildExportFilter(&chart, "Kivplot Pro files (*." + ext + ")|*." + ext);
  win::DialogRequest r;
  r.Kind = win::DialogKind::SaveFile;
  r.Subject = &chart;
  r.Filter = filter.Filter;
  // Filter indexes count from 1, so this preselects the chart-file entry.
  r.FilterIndex = 1;
  r.DefaultExtension = ext;
  // A cancelled dialog and an empty name both return an empty string, and nothing is saved.
  if (win::ShowDialog(r) != win::mrOk || r.Value.empty()) {
    c.Return(Variant(""));
    return;
  }
  // Index 1 is the chart-file entry; that file is always saved with its data.
  if (r.FilterIndex == 1) {
    SaveChartFile(chart, r.Value, true);
    c.Return(Variant(r.Value));
    return;
  }
  for (const auto& format : filter.Formats) {
    // A format may offer several entries (the metafile: enhanced, then plain), one per
    // extension it writes.
    const int first = format->FilterIndex();
    const std::string entries = format->FileFilter();
    // A filter alternates description and pattern, split by '|', so n entries hold 2n-1 bars; for
    // "A|*.a|B|*.b" the 3 bars give (3+1)/2 = 2 entries.
    const int count = static_cast<int>(std::count(entries.begin(), entries.end(), '|') + 1) / 2;
    // Each format owns the indexes from first up to first+count-1; with first 3 and count 2 it
    // claims 3 and 4 and skips any other choice.
    if (r.FilterIndex < first || r.FilterIndex >= first + count) continue;
    const std::vector<std::string> extensions = format->FileExtensions();
    // The offset inside the format picks its extension: index 4 with first 3 gives entry 1, the
    // second extension; when the format lists fewer extensions than that, it keeps the one it has.
    const auto entry = static_cast<std::size_t>(r.FilterIndex - first);
    if (entry < extensions.size()) format->UseExtension(extensions[entry]);
    format->SaveToFile(r.Value);
    c.Return(Variant(r.Value));
    return;
  }
  // No format claimed the chosen index, so the call fails rather than returning a name that was
  // never written.
  throw KivException(KivMsg_InvalidPropertyValue);
}

// stJpeg: the chart drawn at its own size, then a new JPEG format with its defaults writes it;
// stKivTemplate: the chart file with data; anything else: no bytes.
void Stream(TCall& c) {
  TCustomAxisPanel& chart = Chart(c);
  switch (c.Int(0)) {
    case 0: {
      // The bitmap covers the whole control, from (0,0) to its width and height, on a white
      // background.
      chart.CreateBitmap(clWhite, TRect{0, 0, chart.Width(), chart.Height()});
      TJPEGExportFormat jpeg;
      jpeg.SetPanel(&chart);
      // The JPEG encoder writes into memory; the collected string becomes the returned byte array.
      std::ostringstream out(std::ios::binary);
      jpeg.SaveToStream(out);
      // Calling str() on an rvalue stream moves the buffer out instead of copying it.
      c.Return(Bytes(std::move(out).str()));
      return;
    }
    case 1:
      // These are the same bytes as the chart file with data, which is what SaveToFile writes.
      c.Return(Bytes(SaveChart(chart, true)));
      return;
    default:
      // Any other stream type returns an empty byte array, not an empty variant.
      c.Return(Bytes(std::span<const std::uint8_t>()));
  }
}

void AsImage(TCall& c) {
  // The host supplies its exporter object for the class named in the row's Engine (asPNG asks for
  // TAXPNGExportFormat), and it is shown under the row's TypeName.
  TKivExportFormat& format = Host(c).ImageExporter(c.Row->Engine);
  c.ReturnObject(&format, c.Row->TypeName);
}
void AsData(TCall& c) {
  // Same lookup for the data exporters: asXML, for example, asks the host for TSeriesDataXML and
  // shows it as IXMLExport.
  TSeriesData& data = Host(c).DataExporter(c.Row->Engine);
  c.ReturnObject(&data, c.Row->TypeName);
}
void AsNative(TCall& c) {
  // A new INativeExport adapter on the same place and host, so its calls reach this chart; Get()
  // hands the dispatch pointer to the variant.
  c.Return(Variant(NewAdapter(GetInterface("INativeExport"), *c.Place, c.Host).Get()));
}

// Mail goes through the mail command of the settings (the system has no mail service): a new
// message with the subject "Kivplot" and the file attached under its name without folders.
void EmailFile(TCall& c) {
  const std::string name = c.Text(0);
  std::error_code ec;
  // Relative names are resolved against the current directory before the check.
  const std::filesystem::path full = std::filesystem::absolute(name, ec);
  // A missing file, a folder, or any filesystem error reported through ec all give "cannot open
  // file" with the name as the caller wrote it.
  if (ec || !std::filesystem::is_regular_file(full, ec))
    throw KivException(FormatMessage(KivMsg_CannotOpenFile, {name}));
  // An empty mail command means nothing to run; the error names the settings variable the user
  // must set.
  if (mail::MailCommand().empty())
    throw KivException(FormatMessage(KivMsg_NoMailCommand, {mail::MailCommandVariable}));
  // The attachment carries the full path to read and the bare name to show; "reports/q1.png" is
  // shown as "q1.png".
  const int result = mail::SendMail({"Kivplot", {{full.string(), full.filename().string()}}});
  // Any non-zero result from the mail command is reported with its number.
  if (result != 0) throw KivException(FormatMessage(KivMsg_CannotEmail, {std::to_string(result)}));
}

constexpr TParam kFileName[] = {{"FileName", com::VT_BSTR}};
constexpr TParam kEnhanced[] = {{"Enhanced", com::VT_BOOL}};
// Performance is typed with the EJPEGPerformance enumeration and checked again by EnumValue in
// SaveJpeg.
constexpr TParam kJpegFile[] = {
    {"FileName", com::VT_BSTR}, {"Gray", com::VT_BOOL}, {"Performance", com::VT_I4, "EJPEGPerformance"},
    {"Quality", com::VT_I4},    {"Width", com::VT_I4},  {"Height", com::VT_I4}};
constexpr TParam kConvert[] = {{"InputFile", com::VT_BSTR}, {"OutputFile", com::VT_BSTR}};
// The default of 0 makes a bare Stream() call return the JPEG bytes.
constexpr TParam kStreamType[] = {{"StreamType", com::VT_I4, "EStreamType", "0"}};

// Every exporter row shares AsImage or AsData and differs only in Engine and TypeName; asNative is
// a computed property with no setter.
constexpr TMember kIExportRows[] = {
    Method("CopyToClipboardBitmap", CopyBitmap),
    Method("CopyToClipboardMetafile", CopyMetafile, kEnhanced),
    Method("SaveToBitmapFile", SaveBitmap, kFileName),
    Method("SaveToMetafile", SaveMetafile, kFileName),
    Method("SaveToMetafileEnh", SaveMetafileEnh, kFileName),
    Method("SaveToFile", SaveChartWithData, kFileName),
    Method("SaveToJPEGFile", SaveJpeg, kJpegFile),
    Method("ShowExport", ShowExport),
    Method("SaveChartDialog", SaveChartDialog, {}, com::VT_BSTR),
    Method("ConvertKivFileToText", ConvertToText, kConvert),
    Method("Stream", Stream, kStreamType, com::VT_VARIANT),
    Exporter("asJPEG", AsImage, "TAXJPEGExportFormat", "IJPEGExport"),
    Exporter("asPNG", AsImage, "TAXPNGExportFormat", "IPNGExport"),
    Exporter("asGIF", AsImage, "TAXGIFExportFormat", "IGIFExport"),
    Exporter("asBMP", AsImage, "TBMPExportFormat", "IBMPExport"),
    Exporter("asPCX", AsImage, "TPCXExportFormat", "IPCXExport"),
    Exporter("asMetafile", AsImage, "TEMFExportFormat", "IMetafileExport"),
    Exporter("asPDF", AsImage, "TPDFExportFormat", "IPDFExport"),
    Exporter("asEPS", AsImage, "TEPSExportFormat", "IEPSExport"),
    Exporter("asText", AsData, "TSeriesDataText", "ITextExport"),
    Exporter("asXML", AsData, "TSeriesDataXML", "IXMLExport"),
    Exporter("asHTML", AsData, "TSeriesDataHTML", "IHTMLExport"),
    Exporter("asXLS", AsData, "TSeriesDataXLS", "IXLSExport"),
    Computed("asNative", AsNative, nullptr, com::VT_DISPATCH, "INativeExport"),
    Method("EmailFile", EmailFile, kFileName),
};

// ---- INativeExport --------------------------------------------------------------------------

void NativeSaveToFile(TCall& c) { SaveChartFile(Chart(c), c.Text(0), c.Bool(1)); }
void NativeSaveToStream(TCall& c) { c.Return(Bytes(SaveChart(Chart(c), c.Bool(0)))); }
// The chart file as Base64 text, returned as a string rather than a byte array.
void NativeSaveToBase64(TCall& c) { c.Return(Variant(SaveBase64Export(Chart(c), c.Bool(0)))); }

constexpr TParam kFileData[] = {{"FileName", com::VT_BSTR}, {"IncludeData", com::VT_BOOL}};
constexpr TParam kIncludeData[] = {{"IncludeData", com::VT_BOOL}};
constexpr TMember kINativeExportRows[] = {
    Method("SaveToFile", NativeSaveToFile, kFileData),
    Method("SaveToStream", NativeSaveToStream, kIncludeData, com::VT_VARIANT),
    Method("SaveToBase64Stream", NativeSaveToBase64, kIncludeData, com::VT_BSTR),
};

// ---- IImport ----------------------------------------------------------------------------------

void LoadFromFile(TCall& c) {
  // The name is copied out first because the loader only captures it by reference and runs later,
  // inside LoadHostChart.
  const std::string name = c.Text(0);
  // The host supplies the chart and runs the loader on it; the flag is false for a file and true
  // for the byte and Base64 loads.
  Host(c).LoadHostChart([&](TCustomChart& chart) { LoadChartFile(&chart, name); }, false);
}
// Every call fails with the "not available" message; the URL is never read.
void LoadFromURL(TCall&) { throw KivException(KivMsg_URLImportNotAvailable); }
// Only an array is loaded; any other value is no stream and is passed over.
void LoadFromStream(TCall& c) {
  const com::SafeArray* array = c.Array(0);
  if (!array) return;
  // Only arrays of unsigned bytes are loaded; any other element type fails with
  // DISP_E_TYPEMISMATCH and the chart is not touched.
  if (array->ElementType() != com::VT_UI1)
    throw com::ComError(com::DISP_E_TYPEMISMATCH, KivMsg_NotAByteArray);
  // Every element, whatever the bounds say: the array's own count is what it holds.
  const std::vector<std::uint8_t> bytes(array->Bytes().begin(), array->Bytes().end());
  // The loader reads a vector owned by this call rather than the caller's array.
  Host(c).LoadHostChart([&](TCustomChart& chart) { LoadChart(&chart, bytes); }, true);
}
void LoadFromBase64(TCall& c) {
  const std::string text = c.Text(0);
  // The Base64 text is handed to the loader as it arrived; decoding happens in LoadBase64Import.
  Host(c).LoadHostChart([&](TCustomChart& chart) { LoadBase64Import(&chart, text); }, true);
}

constexpr TParam kURL[] = {{"URL", com::VT_BSTR}};
// Typed as a variant so arrays of any element type reach LoadFromStream, where they are checked.
constexpr TParam kStream[] = {{"AStream", com::VT_VARIANT}};
constexpr TParam kBase64[] = {{"AStream", com::VT_BSTR}};
constexpr TMember kIImportRows[] = {
    Method("LoadFromFile", LoadFromFile, kFileName),
    Method("LoadFromURL", LoadFromURL, kURL),
    Method("LoadFromStream", LoadFromStream, kStream),
    Method("LoadFromBase64Stream", LoadFromBase64, kBase64),
};

// ---- Picture exporters ----------------------------------------------------------------------

TKivExportFormat& Format(const TCall& c) { return c.As<TKivExportFormat>(); }

void FormatWidth(TCall& c) { c.Return(Format(c).Width()); }
// The new width arrives as a variant and is converted to a 32-bit integer before it is set.
void SetFormatWidth(TCall& c) { Format(c).SetWidth(c.Value().ToI4()); }
void FormatHeight(TCall& c) { c.Return(Format(c).Height()); }
void SetFormatHeight(TCall& c) { Format(c).SetHeight(c.Value().ToI4()); }
void FormatSaveToFile(TCall& c) { Format(c).SaveToFile(c.Text(0)); }
// Same pattern as IExport.Stream: the format writes into memory, and the collected string is
// returned as bytes.
void FormatSaveToStream(TCall& c) {
  std::ostringstream out(std::ios::binary);
  Format(c).SaveToStream(out);
  c.Return(Bytes(std::move(out).str()));
}

// Every picture-format interface names IExportFormat as its base in PictureFormat, so these four
// rows are shared by all of them.
constexpr TMember kIExportFormatRows[] = {
    Computed("Width", FormatWidth, SetFormatWidth, com::VT_I4),
    Computed("Height", FormatHeight, SetFormatHeight, com::VT_I4),
    Method("SaveToFile", FormatSaveToFile, kFileName),
    Method("SaveToStream", FormatSaveToStream, {}, com::VT_VARIANT),
};

// The bitmap format keeps its settings in its options object, made on first access.
TBMPExportOptions& BmpOptions(const TCall& c) {
  // The static cast relies on the bitmap format's options object being TBMPExportOptions.
  return static_cast<TBMPExportOptions&>(*c.As<TBMPExportFormat>().Options(true));
}
// The colour depth crosses as its enumeration's ordinal.
void BmpColors(TCall& c) { c.Return(static_cast<std::int32_t>(BmpOptions(c).ColorDepth())); }
void SetBmpColors(TCall& c) {
  // The accepted range is the index range of PixelFormatNames: 0 up to that table's size minus
  // one.
  BmpOptions(c).SetColorDepth(EnumValue<TPixelFormat>(c.Value().ToI4(), std::size(PixelFormatNames)));
}
void BmpMonochrome(TCall& c) { c.Return(BmpOptions(c).Monochrome()); }
void SetBmpMonochrome(TCall& c) { BmpOptions(c).SetMonochrome(c.Value().ToBool()); }

void MetafileEnhanced(TCall& c) { c.Return(c.As<TEMFExportFormat>().Enhanced()); }
void SetMetafileEnhanced(TCall& c) { c.As<TEMFExportFormat>().SetEnhanced(c.Value().ToBool()); }

// The grayscale flag lives on the JPEG format object itself, not on an options object as it does
// for the bitmap format.
void JpegGray(TCall& c) { c.Return(c.As<TAXJPEGExportFormat>().GrayScale()); }
void SetJpegGray(TCall& c) { c.As<TAXJPEGExportFormat>().SetGrayScale(c.Value().ToBool()); }
void JpegQuality(TCall& c) { c.Return(c.As<TAXJPEGExportFormat>().Quality()); }
// The quality arrives as a variant and is converted to a 32-bit integer.
void SetJpegQuality(TCall& c) { c.As<TAXJPEGExportFormat>().SetQuality(c.Value().ToI4()); }

void PngLevel(TCall& c) { c.Return(c.As<TAXPNGExportFormat>().CompressionLevel()); }
// The compression level arrives as a variant and is converted to a 32-bit integer.
void SetPngLevel(TCall& c) { c.As<TAXPNGExportFormat>().SetCompressionLevel(c.Value().ToI4()); }

TAXGIFExportFormat& Gif(const TCall& c) { return c.As<TAXGIFExportFormat>(); }
// Each GIF setting crosses as its enumeration's ordinal.
void GifCompression(TCall& c) { c.Return(static_cast<std::int32_t>(Gif(c).Compression())); }
void SetGifCompression(TCall& c) {
  // The limits come from GIFCompressionNames, so the table's size is the number of accepted
  // values.
  Gif(c).SetCompression(EnumValue<TGIFCompression>(c.Value().ToI4(), std::size(GIFCompressionNames)));
}
void GifDither(TCall& c) { c.Return(static_cast<std::int32_t>(Gif(c).DitherMode())); }
void SetGifDither(TCall& c) {
  // The limits come from GIFDitherModeNames, so the table's size is the number of accepted values.
  Gif(c).SetDitherMode(EnumValue<TGIFDitherMode>(c.Value().ToI4(), std::size(GIFDitherModeNames)));
}
void GifReduction(TCall& c) { c.Return(static_cast<std::int32_t>(Gif(c).ColorReduction())); }
void SetGifReduction(TCall& c) {
  // The limits come from GIFColorReductionNames, so the table's size is the number of accepted
  // values.
  Gif(c).SetColorReduction(
      EnumValue<TGIFColorReduction>(c.Value().ToI4(), std::size(GIFColorReductionNames)));
}

// The type name EPixelFormat shows callers the enumeration that Colors takes.
constexpr TMember kIBMPExportRows[] = {
    Computed("Colors", BmpColors, SetBmpColors, com::VT_I4, "EPixelFormat"),
    Computed("Monochrome", BmpMonochrome, SetBmpMonochrome, com::VT_BOOL),
};
constexpr TMember kIMetafileExportRows[] = {
    Computed("Enhanced", MetafileEnhanced, SetMetafileEnhanced, com::VT_BOOL),
};
constexpr TMember kIJPEGExportRows[] = {
    Computed("GrayScale", JpegGray, SetJpegGray, com::VT_BOOL),
    Computed("CompressionQuality", JpegQuality, SetJpegQuality, com::VT_I4),
};
constexpr TMember kIPNGExportRows[] = {
    Computed("CompressionLevel", PngLevel, SetPngLevel, com::VT_I4),
};
constexpr TMember kIGIFExportRows[] = {
    Computed("Compression", GifCompression, SetGifCompression, com::VT_I4, "EGIFCompression"),
    Computed("DitherMode", GifDither, SetGifDither, com::VT_I4, "EGIFDitherMode"),
    Computed("ColorReduction", GifReduction, SetGifReduction, com::VT_I4, "EGIFColorReduction"),
};

// ---- Data exporters ---------------------------------------------------------------------------

TSeriesData& Data(const TCall& c) { return c.As<TSeriesData>(); }

void DataHeader(TCall& c) { c.Return(Data(c).IncludeHeader()); }
void SetDataHeader(TCall& c) { Data(c).SetIncludeHeader(c.Value().ToBool()); }
void DataLabels(TCall& c) { c.Return(Data(c).IncludeLabels()); }
void SetDataLabels(TCall& c) { Data(c).SetIncludeLabels(c.Value().ToBool()); }
void DataIndex(TCall& c) { c.Return(Data(c).IncludeIndex()); }
void SetDataIndex(TCall& c) { Data(c).SetIncludeIndex(c.Value().ToBool()); }

// The exported series' position in the chart's list; -1 exports every series.
void DataSeries(TCall& c) {
  // The data exporter may have no chart; then the search is skipped and the result stays -1.
  const TSeriesData& data = Data(c);
  std::int32_t index = -1;
  if (const TCustomAxisPanel* chart = data.Chart())
    for (std::int32_t i = 0; i < chart->SeriesCount(); ++i)
      if (chart->Series(i) == data.Series()) index = i;
  c.Return(index);
}
void SetDataSeries(TCall& c) {
  TSeriesData& data = Data(c);
  const std::int32_t index = c.Value().ToI4();
  // Any negative value, not only -1, clears the series so that every series is exported.
  if (index <= -1) {
    data.SetSeries(nullptr);
    return;
  }
  const TCustomAxisPanel* chart = data.Chart();
  // The index is checked against the chart's series count, or against 0 when the exporter has no
  // chart.
  CheckIndex(index, chart ? chart->SeriesCount() : 0);
  data.SetSeries(chart->Series(index));
}
void DataSaveToFile(TCall& c) { Data(c).SaveToFile(c.Text(0)); }
void DataSaveToStream(TCall& c) {
  std::ostringstream out(std::ios::binary);
  Data(c).SaveToStream(out);
  // The exporter writes into memory and the collected string is returned as bytes.
  c.Return(Bytes(std::move(out).str()));
}
// The same export as SaveToStream, returned as text instead of bytes.
void DataAsString(TCall& c) { c.Return(Variant(Data(c).AsString())); }

// The delimiter crosses as text, not as a character code.
void Delimiter(TCall& c) { c.Return(Variant(c.As<TSeriesDataText>().TextDelimiterText())); }
// The first character of the text; an empty text leaves the delimiter as it is.
void SetDelimiter(TCall& c) { c.As<TSeriesDataText>().SetTextDelimiterText(c.Value().ToString()); }

// IDataExport is the base of every data-format interface (see DataFormat), so these rows are
// shared by all of them.
constexpr TMember kIDataExportRows[] = {
    Computed("IncludeHeader", DataHeader, SetDataHeader, com::VT_BOOL),
    Computed("IncludeLabels", DataLabels, SetDataLabels, com::VT_BOOL),
    Computed("IncludeIndex", DataIndex, SetDataIndex, com::VT_BOOL),
    Computed("Series", DataSeries, SetDataSeries, com::VT_I4),
    Method("SaveToFile", DataSaveToFile, kFileName),
    Method("SaveToStream", DataSaveToStream, {}, com::VT_VARIANT),
    Method("AsString", DataAsString, {}, com::VT_BSTR),
};
constexpr TMember kITextExportRows[] = {
    Computed("TextDelimiter", Delimiter, SetDelimiter, com::VT_BSTR),
};

// Sets the base IExportFormat, so a format interface shows the shared rows ahead of its own; an
// empty row list leaves it with the shared rows only.
constexpr TInterfaceDef PictureFormat(const char* name, std::span<const TMember> rows, const char* doc) {
  return {.Name = name, .Base = "IExportFormat", .Members = rows, .Doc = doc};
}
// Same as PictureFormat, with IDataExport as the base.
constexpr TInterfaceDef DataFormat(const char* name, std::span<const TMember> rows, const char* doc) {
  return {.Name = name, .Base = "IDataExport", .Members = rows, .Doc = doc};
}

// Only the three chart interfaces name an engine class; the format interfaces name none, because
// their objects reach callers through ReturnObject under a type name from a row.
constexpr TInterfaceDef kDefs[] = {
    {.Name = "IExport",
     .EngineClass = "TCustomAxisPanel",
     .Members = kIExportRows,
     .Doc = "pictures, files and bytes of the chart"},
    {.Name = "INativeExport",
     .EngineClass = "TCustomAxisPanel",
     .Members = kINativeExportRows,
     .Doc = "the chart file"},
    {.Name = "IImport", .EngineClass = "TCustomAxisPanel", .Members = kIImportRows, .Doc = "loading a chart"},
    {.Name = "IExportFormat", .Members = kIExportFormatRows, .Doc = "a picture format of the control"},
    PictureFormat("IBMPExport", kIBMPExportRows, "the bitmap format"),
    PictureFormat("IMetafileExport", kIMetafileExportRows, "the metafile format"),
    PictureFormat("IJPEGExport", kIJPEGExportRows, "the JPEG format"),
    PictureFormat("IPNGExport", kIPNGExportRows, "the PNG format"),
    PictureFormat("IGIFExport", kIGIFExportRows, "the GIF format"),
    PictureFormat("IPCXExport", {}, "the PCX format"),
    PictureFormat("IPDFExport", {}, "the PDF format"),
    PictureFormat("IEPSExport", {}, "the PostScript format"),
    {.Name = "IDataExport", .Members = kIDataExportRows, .Doc = "a data format of the control"},
    DataFormat("ITextExport", kITextExportRows, "delimited text"),
    DataFormat("IXMLExport", {}, "XML"),
    DataFormat("IHTMLExport", {}, "an HTML table"),
    DataFormat("IXLSExport", {}, "a spreadsheet file"),
};

// Addresses makes the table of pointers to kDefs that ExchangeInterfaces hands out.
constexpr auto kAll = Addresses(kDefs);

}  // namespace

// The span points at kAll, which lives for the whole program, so callers may keep it.
std::span<const TInterfaceDef* const> ExchangeInterfaces() { return kAll; }

}  // namespace kiv::automation
