// Series data as XML and as an HTML table.
#include <cstdio>

#include "chart/registry.h"
#include "core/propbuild.h"
#include "engine/series.h"
#include "exchange/export_data.h"

namespace kiv {

constinit const TClassInfo TSeriesDataXML::Info{
    .Name = "TSeriesDataXML", .Parent = &TSeriesData::Info, .Create = nullptr, .Props = {}};
constinit const TClassInfo TSeriesDataHTML::Info{
    .Name = "TSeriesDataHTML", .Parent = &TSeriesData::Info, .Create = nullptr, .Props = {}};

namespace {

constexpr const char* kCrLf = "\r\n";

// A text for an attribute value or element content: "&", "<", ">" and the double quote as
// the predefined entities. Every character beyond ASCII is a character reference, so the
// text reads the same under the declared ISO-8859-1 encoding and under none; a byte that is
// no part of a UTF-8 character is taken as the ISO-8859-1 character of that code. Tab, CR and
// LF are references too (a reader would turn them into spaces in an attribute), and the
// control characters XML cannot hold become U+FFFD.
std::string Markup(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  auto reference = [&](unsigned code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "&#x%X;", code);
    out += buf;
  };
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned c = p[i];
    if (c < 0x80) {
      ++i;
      switch (c) {
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        case '"':
          out += "&quot;";
          break;
        case '\t':
        case '\n':
        case '\r':
          reference(c);
          break;
        default:
          if (c < 0x20)
            reference(0xFFFD);
          else
            out += static_cast<char>(c);
      }
      continue;
    }
    // A UTF-8 sequence: its length from the lead byte, its continuation bytes checked, and
    // overlong forms, surrogates and codes past U+10FFFF refused.
    std::size_t len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    unsigned code = len == 4 ? c & 0x07 : len == 3 ? c & 0x0F : c & 0x1F;
    bool valid = len != 0 && i + len <= n;
    for (std::size_t k = 1; valid && k < len; ++k) {
      valid = (p[i + k] & 0xC0) == 0x80;
      code = (code << 6) | (p[i + k] & 0x3F);
    }
    if (valid) {
      const unsigned least = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
      valid = code >= least && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF) && code != 0xFFFE &&
              code != 0xFFFF;
    }
    if (!valid) {
      reference(c);
      ++i;
      continue;
    }
    reference(code);
    i += len;
  }
  return out;
}

void Attribute(std::string& out, const std::string& name, const std::string& value) {
  out += name;
  out += "=\"";
  out += value;
  out += '"';
}

}  // namespace

// ---- XML ----

TSeriesDataXML::TSeriesDataXML(TCustomAxisPanel* chart, TChartSeries* series) : TSeriesData(chart, series) {
  SetIncludeHeader(true);
}

std::string TSeriesDataXML::AsString() {
  Prepare();
  std::string out;
  if (IncludeHeader()) out += "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n";
  const bool all = Series() == nullptr;
  if (all) out += "<chart>\r\n";
  for (std::size_t j = 0; j < Exported().size(); ++j) {
    const TChartSeries* s = Exported()[j];
    // The gallery's two-line captions are one name here.
    std::string type = GalleryCaptionOf(*s);
    for (char& c : type)
      if (c == '\r') c = ' ';
    out += "<series ";
    Attribute(out, "title", Markup(TitleOf(*s)));
    out += ' ';
    Attribute(out, "type", Markup(type));
    out += ' ';
    Attribute(out, "color", ColorText(s->SeriesColor()));
    out += ">\r\n<points ";
    Attribute(out, "count", std::to_string(PointCount(j)));
    out += ">\r\n";
    const TChartValueLists& lists = s->ValuesList();
    for (std::int32_t i = 0; i < PointCount(j); ++i) {
      const std::int32_t p = PointIndex(j, i);
      out += "<point ";
      if (IncludeIndex()) Attribute(out, "index", std::to_string(i));
      auto next = [&](const std::string& name, const std::string& value) {
        out += ' ';
        Attribute(out, name, value);
      };
      if (Has(kExportLabels)) next("text", Markup(s->PointLabel(p)));
      if (Has(kExportColors)) next("color", ColorText(s->StoredColor(p)));
      if (Has(kExportXValues))
        next(s->PositionValueList()->Name(), NumberText(s->PositionValueList()->Value(p)));
      next(s->MainValueList()->Name(), NumberText(s->MainValueList()->Value(p)));
      for (std::int32_t k = 2; k < lists.Count(); ++k) next(lists[k]->Name(), NumberText(lists[k]->Value(p)));
      out += "/>\r\n";
    }
    out += "</points>\r\n</series>\r\n\r\n";
  }
  if (all) out += "</chart>";
  return out;
}

// ---- HTML ----

namespace {
void Cell(std::string& out, const std::string& text) {
  out += "<td>";
  out += text;
  out += "</td>";
}
}  // namespace

std::string TSeriesDataHTML::AsString() {
  Prepare();
  const auto& series = Exported();
  std::string out = "<table border=\"1\">\r\n";
  // Texts are escaped like XML's, so that a label cannot end the table or add markup.
  if (IncludeHeader()) {
    out += "<tr>";
    if (IncludeIndex()) Cell(out, "Index");
    for (const TChartSeries* s : series) {
      if (Has(kExportLabels)) Cell(out, "Text");
      if (Has(kExportColors)) Cell(out, "Colors");
      if (Has(kExportXValues)) Cell(out, Markup(s->PositionValueList()->Name()));
      const TChartValueLists& lists = s->ValuesList();
      if (lists.Count() == 2) {
        Cell(out, Markup(TitleOf(*s)));
      } else {
        Cell(out, Markup(s->MainValueList()->Name()));
        for (std::int32_t k = 2; k < lists.Count(); ++k) Cell(out, Markup(lists[k]->Name()));
      }
    }
    out += "</tr>";
    out += kCrLf;
  }
  const std::int32_t rows = RowCount();
  for (std::int32_t i = 0; i < rows; ++i) {
    out += "<tr>";
    if (IncludeIndex()) Cell(out, std::to_string(i));
    for (std::size_t j = 0; j < series.size(); ++j) {
      const TChartSeries* s = series[j];
      const TChartValueLists& lists = s->ValuesList();
      if (i >= PointCount(j)) {
        const int cells = (Has(kExportLabels) ? 1 : 0) + (Has(kExportColors) ? 1 : 0) +
                          (Has(kExportXValues) ? 1 : 0) + lists.Count() - 1;
        for (int k = 0; k < cells; ++k) out += "<td></td>";
        continue;
      }
      const std::int32_t p = PointIndex(j, i);
      if (Has(kExportLabels)) Cell(out, Markup(s->PointLabel(p)));
      if (Has(kExportColors)) Cell(out, ColorText(s->StoredColor(p)));
      if (Has(kExportXValues)) Cell(out, NumberText(s->PositionValueList()->Value(p)));
      Cell(out, NumberText(s->MainValueList()->Value(p)));
      for (std::int32_t k = 2; k < lists.Count(); ++k) Cell(out, NumberText(lists[k]->Value(p)));
    }
    out += "</tr>";
    out += kCrLf;
  }
  out += "\r\n</table>";
  return out;
}

}  // namespace kiv
