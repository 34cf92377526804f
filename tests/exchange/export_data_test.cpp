// Series data export: delimited text, XML, HTML and the spreadsheet file for one series and for
// every series of a chart, with their options; files, streams and the clipboard; the files
// read back by independent readers (xmllint, Python's html.parser, xlrd).
#include "exchange/export_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "chart/chart.h"
#include "control/register_all.h"
#include "core/exceptions.h"
#include "engine/datetime.h"
#include "engine/format.h"
#include "platform/window/clipboard.h"
#include "platform/window/window.h"
#include "series/bar.h"
#include "series/line.h"
#include "series/pie.h"
#include "support/readers.h"

namespace kiv {
namespace {

namespace fs = std::filesystem;

// A series with open, high and low lists after X and Y.
class RangeSeries : public TChartSeries {
 public:
  // The two value lists are named "Open" and "High", and those names become the column titles
  // after Y in the exports.
  RangeSeries() {
    open = new TChartValueList(this, "Open");
    high = new TChartValueList(this, "High");
  }
  // The temporary values must be set before AddXY, because the new point picks them up when it is
  // added; a point added without setting them gets whatever was set last.
  void AddRange(double x, double y, double o, double h, const std::string& label = "") {
    open->SetTempValue(o);
    high->SetTempValue(h);
    AddXY(x, y, label);
  }
  TChartValueList* open;
  TChartValueList* high;
};

class DataExportTest : public ::testing::Test {
 protected:
  // Every test calls RegisterAll first, so no test depends on the order the tests run in.
  void SetUp() override { RegisterAll(); }

  // A line series of the chart with the Y values at X 0, 1, 2, ... and the labels.
  TLineSeries* Line(const std::string& title, std::vector<double> y, std::vector<std::string> labels = {}) {
    // X values are the point positions 0, 1, 2, ...; a label list shorter than y leaves the
    // remaining labels empty.
    auto* s = new TLineSeries;
    chart.AddSeries(s);
    s->SetTitle(title);
    for (std::size_t i = 0; i < y.size(); ++i)
      s->AddXY(static_cast<double>(i), y[i], i < labels.size() ? labels[i] : "");
    return s;
  }

  TChart chart;
};

// Builds a delimited-text exporter with every option given explicitly; a nullptr series exports
// every series of the chart. The output always ends with one extra "\r\n" after the last row.
std::string Text(TCustomAxisPanel* chart, TChartSeries* series, bool header, bool index, bool labels = true,
                 bool colors = false, char delimiter = '\t') {
  TSeriesDataText t(chart, series);
  t.SetIncludeHeader(header);
  t.SetIncludeIndex(index);
  t.SetIncludeLabels(labels);
  t.SetIncludeColors(colors);
  t.SetTextDelimiter(delimiter);
  return t.AsString();
}

// ---- Delimited text ----

TEST_F(DataExportTest, ALineSeriesAsPlainText) {
  TLineSeries* s = Line("Sales", {5, 6, 7});
  EXPECT_EQ(Text(&chart, s, false, false), "5\r\n6\r\n7\r\n\r\n");
  // With a single series in the chart, the whole-chart export equals the one-series export.
  EXPECT_EQ(Text(&chart, nullptr, false, false), "5\r\n6\r\n7\r\n\r\n");  // all (one) series
}

TEST_F(DataExportTest, TextColumnsFollowTheOptionsAndTheData) {
  const struct {
    const char* name;
    bool header, index, labels, colors;
    const char* expected;
  } cases[] = {
      // An empty label keeps its field, so the values stay in their column.
      {"header, index, labels", true, true, true, false,
       "Index\tText\tSales\r\n0\ta\t5\r\n1\t\t6\r\n2\tc\t7\r\n\r\n"},
      {"labels not allowed", true, false, false, false, "Sales\r\n5\r\n6\r\n7\r\n\r\n"},
      // Colours appear only when allowed and when a point's colour differs from the series'.
      {"colours", false, false, false, true, "#ff0000\t5\r\n#000000\t6\r\n#0000ff\t7\r\n\r\n"},
  };
  // Point 0 is given a colour that differs from the series; point 2 is set to the series' own
  // colour; point 1 is left unset and prints as #000000 once the colour column exists.
  TLineSeries* s = Line("Sales", {5, 6, 7}, {"a", "", "c"});
  s->SetSeriesColor(clBlue);
  s->SetPointColor(0, clRed);
  s->SetPointColor(2, clBlue);
  for (const auto& c : cases)
    EXPECT_EQ(Text(&chart, s, c.header, c.index, c.labels, c.colors), c.expected) << c.name;

  // Only the series' own colour: no colour column.
  s->SetPointColor(0, clBlue);
  // Once no point differs from the series' colour, the whole colour column is dropped, even though
  // colours are allowed.
  EXPECT_EQ(Text(&chart, s, false, false, false, true), "5\r\n6\r\n7\r\n\r\n");
}

TEST_F(DataExportTest, XValuesAppearWhenTheyAreNotTheIndexes) {
  auto* s = new TPointSeries;
  chart.AddSeries(s);
  s->AddXY(1, 5);
  s->AddXY(2.5, 6);
  s->AddXY(1e20, -7.25);
  // Because X values 1, 2.5 and 1e20 differ from the indexes 0, 1, 2, an X column appears, and
  // 1e20 is printed as "1E20". The Y column is headed by the default title "Series1".
  EXPECT_EQ(Text(&chart, s, true, false), "X\tSeries1\r\n1\t5\r\n2.5\t6\r\n1E20\t-7.25\r\n\r\n");
  s->SetStoreXValues(false);  // a series that keeps no X values of its own
  EXPECT_EQ(Text(&chart, s, false, false), "5\r\n6\r\n-7.25\r\n\r\n");
}

TEST_F(DataExportTest, AllSeriesSideBySide) {
  TLineSeries* a = Line("A", {5, 6, 7}, {"x", "y", "z"});
  TLineSeries* b = Line("B", {1, 2});
  // The second series is shorter: its values are left out of the rows past its end.
  EXPECT_EQ(Text(&chart, nullptr, true, true),
            "Index\tText\tA\tB\r\n0\tx\t5\t1\r\n1\ty\t6\t2\r\n2\tz\t7\r\n\r\n");
  // The first is shorter: its fields stay empty, so the second keeps its column.
  chart.ExchangeSeries(a, b);
  // After the swap the two-point series B comes first, so row 3 starts with an empty field and A's
  // 7 stays in the second column.
  EXPECT_EQ(Text(&chart, nullptr, false, false), "1\t5\r\n2\t6\r\n\t7\r\n\r\n");
  // The first series decides the columns: it has no labels now.
  EXPECT_EQ(Text(&chart, nullptr, true, false), "B\tA\r\n1\t5\r\n2\t6\r\n\t7\r\n\r\n");
}

TEST_F(DataExportTest, SeriesWithMoreListsNameTheirColumns) {
  auto* s = new RangeSeries;
  chart.AddSeries(s);
  s->AddRange(0, 5, 4, 6.5);
  s->AddRange(1, 7, 5, 8);
  // The null point was added without new temporary values, so its Open and High show 5 and 8, the
  // last ones set.
  s->AddNullXY(2, 3);
  // A null point keeps its stored numbers in text.
  EXPECT_EQ(Text(&chart, s, true, false), "Y\tOpen\tHigh\r\n5\t4\t6.5\r\n7\t5\t8\r\n3\t5\t8\r\n\r\n");
}

TEST_F(DataExportTest, DelimitersAndFieldsThatHoldThem) {
  TLineSeries* s = Line("Sales", {5, 6.5}, {"North, East", "say \"hi\""});
  // A field is quoted only when it holds the delimiter or a quote, and a quote inside is doubled:
  // with ';' only the second label is quoted, while with ',' both are.
  EXPECT_EQ(Text(&chart, s, true, false, true, false, ';'),
            "Text;Sales\r\nNorth, East;5\r\n\"say \"\"hi\"\"\";6.5\r\n\r\n");
  EXPECT_EQ(Text(&chart, s, true, false, true, false, ','),
            "Text,Sales\r\n\"North, East\",5\r\n\"say \"\"hi\"\"\",6.5\r\n\r\n");

  TSeriesDataText t(&chart, s);
  EXPECT_EQ(t.TextDelimiter(), '\t');
  // Only the first character of the text is used, so ";x" sets ';'.
  t.SetTextDelimiterText(";x");
  EXPECT_EQ(t.TextDelimiter(), ';');
  t.SetTextDelimiterText("");  // an empty text leaves the delimiter as it was
  EXPECT_EQ(t.TextDelimiterText(), ";");
}

TEST_F(DataExportTest, DateTimeValuesAsDatesInTextOnly) {
  TLineSeries* s = Line("When", {});
  s->YValues()->SetDateTime(true);
  s->Add(EncodeDate(2024, 3, 9) + EncodeTime(13, 5, 0, 0));
  EXPECT_EQ(Text(&chart, s, false, false), "3/9/2024 13:05:00\r\n\r\n");
  TSeriesDataHTML html(&chart, s);
  // HTML keeps the raw day number; its fraction .5451388889 is 13:05, that is 785 of the 1440
  // minutes in a day.
  EXPECT_NE(html.AsString().find("<td>45360.5451388889</td>"), std::string::npos) << html.AsString();
}

// The slice a pie adds for its grouped small points while drawing is no data of the chart.
TEST_F(DataExportTest, APiesSliceOfGroupedPointsIsLeftOut) {
  chart.SetBounds(0, 0, 300, 200);
  auto* pie = new TPieSeries(&chart);
  chart.AddSeries(pie);
  for (double v : {50.0, 30.0, 2.0, 1.0}) pie->Add(v);
  pie->OtherSlice()->SetStyle(poBelowPercent);
  pie->OtherSlice()->SetValue(5);
  // Drawing makes the pie add its grouped slice: 2 and 1 are about 2.4% and 1.2% of the total 83,
  // both below 5%, so Count becomes 5.
  chart.Draw(chart.Window().Canvas(), {0, 0, 300, 200});
  ASSERT_EQ(pie->Count(), 5);
  EXPECT_EQ(Text(&chart, pie, false, false), "50\r\n30\r\n2\r\n1\r\n\r\n");
  TSeriesDataXML x(&chart, pie);
  EXPECT_NE(x.AsString().find("<points count=\"4\">"), std::string::npos);
  TSeriesDataXLS xls(&chart);
  // The spreadsheet's text form is one line break per row: four rows for the four real points.
  EXPECT_EQ(xls.AsString(), "\r\n\r\n\r\n\r\n");
}

TEST_F(DataExportTest, AnEmptyChartGivesTheHeaderOnly) {
  TSeriesDataText text(&chart);
  text.SetIncludeHeader(true);
  text.SetIncludeIndex(true);
  // With no series, the header holds only the index column and no data rows follow.
  EXPECT_EQ(text.AsString(), "Index\r\n\r\n");
  TSeriesDataXML xml(&chart);
  EXPECT_EQ(xml.AsString(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<chart>\r\n</chart>");
  TSeriesDataHTML html(&chart);
  EXPECT_EQ(html.AsString(), "<table border=\"1\">\r\n\r\n</table>");
  TSeriesDataXLS xls(&chart);
  xls.SetIncludeHeader(true);
  // The size covers only the fixed records seen at the start and end of the table in
  // SpreadsheetBytes, with no cell records between them.
  EXPECT_EQ(xls.Bytes().size(), 12u + 14u + 4u);
}

// ---- XML ----

TEST_F(DataExportTest, XmlOfOneSeries) {
  TLineSeries* s = Line("Say \"hi\" & <go>", {5, 6}, {"a<b", ""});
  s->SetSeriesColor(RGB(0x12, 0xAB, 0xEF));
  TSeriesDataXML x(&chart, s);
  EXPECT_TRUE(x.IncludeHeader());  // on by default for XML
  x.SetIncludeIndex(true);
  // Attribute values escape quotes, ampersands and angle brackets, the colour is written as
  // lower-case hex, and an empty label still gets its text attribute.
  EXPECT_EQ(x.AsString(),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
            "<series title=\"Say &quot;hi&quot; &amp; &lt;go&gt;\" type=\"Line\" color=\"#12abef\">\r\n"
            "<points count=\"2\">\r\n"
            "<point index=\"0\" text=\"a&lt;b\" Y=\"5\"/>\r\n"
            "<point index=\"1\" text=\"\" Y=\"6\"/>\r\n"
            "</points>\r\n</series>\r\n\r\n");
  // Without the index the first attribute keeps its space after "<point ".
  x.SetIncludeIndex(false);
  x.SetIncludeHeader(false);
  x.SetIncludeLabels(false);
  // The attributes are joined each with a leading space, so dropping index and label leaves two
  // spaces before Y.
  EXPECT_EQ(x.AsString().substr(x.AsString().find("<point ")),
            "<point  Y=\"5\"/>\r\n<point  Y=\"6\"/>\r\n"
            "</points>\r\n</series>\r\n\r\n");
}

TEST_F(DataExportTest, XmlOfAllSeriesReadsBackThroughXmllint) {
  if (!test::HaveProgram("xmllint")) GTEST_SKIP() << "xmllint is missing: scripts/setup installs it";
  Line("Caf\xC3\xA9 \xE2\x98\x95 \"one\"", {5, 6, 7}, {"x", "", "tab\there"});
  auto* b = new THorizBarSeries;
  chart.AddSeries(b);
  b->AddXY(1.5, 0);
  b->AddXY(2.5, 1);
  auto* r = new RangeSeries;
  chart.AddSeries(r);
  r->AddRange(0, 1, 2, 3, "\x01\xFF");  // a control character and a byte that is not UTF-8
  TSeriesDataXML x(&chart);
  x.SetIncludeIndex(true);
  const std::string file = test::OutFile("series-data.xml");
  x.SaveToFile(file);
  const std::string text = test::ReadText(file);
  // "</chart>" is 8 characters, so this checks that the file ends with it exactly.
  EXPECT_EQ(text.rfind("</chart>"), text.size() - 8);  // no line break after it
  EXPECT_NE(text.find("<series title=\"Series2\" type=\"Horizontal Bar\""), std::string::npos);
  EXPECT_NE(text.find("<series title=\"Series3\" type=\"TChartSeries\""), std::string::npos);

  int status = -1;
  test::Run("xmllint --noout '" + file + "'", &status);
  ASSERT_EQ(status, 0) << text;
  auto xpath = [&](const std::string& path) {
    // xmllint ends its output with a line break, which the lambda strips so the values compare
    // directly.
    std::string value = test::Run("xmllint --xpath '" + path + "' '" + file + "'");
    if (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  };
  EXPECT_EQ(xpath("string(/chart/series[1]/@title)"), "Caf\xC3\xA9 \xE2\x98\x95 \"one\"");
  EXPECT_EQ(xpath("string(/chart/series[1]/points/point[3]/@text)"), "tab\there");
  // The control character and the byte that is not UTF-8 must come back as this exact string, so
  // the file stays well-formed XML.
  EXPECT_EQ(xpath("string(/chart/series[3]/points/point[1]/@text)"), "\xEF\xBF\xBD\xC3\xBF");
  EXPECT_EQ(xpath("count(/chart/series)"), "3");
  EXPECT_EQ(xpath("string(/chart/series[2]/points/@count)"), "2");
  // The first series decides: it has labels, no X values, so the others follow suit.
  EXPECT_EQ(xpath("string(/chart/series[2]/points/point[2]/@Bar)"), "2.5");
  EXPECT_EQ(xpath("string(/chart/series[3]/points/point[1]/@High)"), "3");
}

// ---- HTML ----

TEST_F(DataExportTest, HtmlTable) {
  Line("A", {5, 6}, {"x", "<b>"});
  Line("B", {1});
  TSeriesDataHTML h(&chart);
  h.SetIncludeHeader(true);
  h.SetIncludeIndex(true);
  // Each series has its own label cells; a missing point gets empty cells.
  EXPECT_EQ(h.AsString(),
            "<table border=\"1\">\r\n"
            "<tr><td>Index</td><td>Text</td><td>A</td><td>Text</td><td>B</td></tr>\r\n"
            "<tr><td>0</td><td>x</td><td>5</td><td></td><td>1</td></tr>\r\n"
            "<tr><td>1</td><td>&lt;b&gt;</td><td>6</td><td></td><td></td></tr>\r\n"
            "\r\n</table>");
}

TEST_F(DataExportTest, HtmlReadsBackThroughPythonsParser) {
  Line("A & B", {5, 6.25, 7}, {"x", "", "<script>"});
  auto* r = new RangeSeries;
  chart.AddSeries(r);
  r->AddRange(0, 1, 2, 3);
  TSeriesDataHTML h(&chart);
  h.SetIncludeHeader(true);
  const std::string file = test::OutFile("series-data.html");
  h.SaveToFile(file);
  const std::string script = test::OutFile("html_cells.py");
  // The script collects every tag name and the text of each cell; convert_charrefs turns entities
  // back into characters, and reading the file as ASCII fails if any raw non-ASCII byte is
  // present.
  test::WriteText(script,
                  "import sys, html.parser\n"
                  "class P(html.parser.HTMLParser):\n"
                  "    rows, cell, tags = [], None, []\n"
                  "    def handle_starttag(self, tag, attrs):\n"
                  "        self.tags.append(tag)\n"
                  "        if tag == 'tr': self.rows.append([])\n"
                  "        if tag == 'td': self.cell = ''\n"
                  "    def handle_endtag(self, tag):\n"
                  "        if tag == 'td': self.rows[-1].append(self.cell); self.cell = None\n"
                  "    def handle_data(self, data):\n"
                  "        if self.cell is not None: self.cell += data\n"
                  "p = P(convert_charrefs=True)\n"
                  "p.feed(open(sys.argv[1], encoding='ascii').read())\n"
                  "print(' '.join(sorted(set(p.tags))))\n"
                  "for r in p.rows: print('|'.join(r))\n");
  int status = -1;
  const std::string out = test::Run("/usr/bin/python3 '" + script + "' '" + file + "'", &status);
  ASSERT_EQ(status, 0);
  // Only table, td and tr tags appear, so the "<script>" label stayed text; rows past a series'
  // end have empty cells.
  EXPECT_EQ(out,
            "table td tr\n"
            "Text|A & B|Text|Y|Open|High\n"
            "x|5||1|2|3\n"
            "|6.25||||\n"
            "<script>|7||||\n");
}

// ---- The spreadsheet file ----

std::vector<std::uint8_t> Hex(std::initializer_list<int> bytes) {
  // Narrows each int to a byte, so the expected record bytes can be written as plain numbers and
  // characters.
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

TEST_F(DataExportTest, SpreadsheetBytes) {
  TLineSeries* s = Line("S", {2}, {"ab"});
  TSeriesDataXLS x(&chart, s);
  x.SetIncludeHeader(true);
  x.SetIncludeIndex(true);
  const std::vector<std::uint8_t> expected = Hex({
      0x09, 0x08, 0x08, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00,  // begin
      0x00, 0x02, 0x0A, 0x00, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0,                    // 2 rows, 3
                                                                               // columns
      0x04, 0x00, 13, 0, 0, 0, 0, 0, 0, 0, 0, 5, 'I', 'n', 'd', 'e',
      'x',                                                                // header labels
      0x04, 0x00, 12, 0, 0, 0, 1, 0, 0, 0, 0, 4, 'T', 'e', 'x', 't',      //
      0x04, 0x00, 9, 0, 0, 0, 2, 0, 0, 0, 0, 1, 'Y',                      //
      0x03, 0x00, 15, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,     // index 0.0
      0x04, 0x00, 10, 0, 1, 0, 1, 0, 0, 0, 0, 2, 'a', 'b',                // label
      0x03, 0x00, 15, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40,  // 2.0
      0x0A, 0x00, 0x00, 0x00,                                             // end
  });
  EXPECT_EQ(x.Bytes(), expected);
  // The byte form and the text form differ: the text carries only one line break per row.
  EXPECT_EQ(x.AsString(), "\r\n\r\n");  // the text is one line break per row

  std::ostringstream stream;
  x.SaveToStream(stream);
  // SaveToStream writes the same bytes that Bytes() returns.
  EXPECT_EQ(stream.str(), std::string(expected.begin(), expected.end()));
}

TEST_F(DataExportTest, SpreadsheetReadsBackThroughXlrd) {
  int status = -1;
  test::Run("/usr/bin/python3 -c 'import xlrd'", &status);
  if (status != 0) GTEST_SKIP() << "python3-xlrd is missing: scripts/setup installs it";
  Line("A", {5, 6, 7}, {"x", std::string(300, 'L'), "z"});
  TLineSeries* b = Line("B", {1, 2});
  b->SetNull(1);
  auto* r = new RangeSeries;
  chart.AddSeries(r);
  r->AddRange(0, 1, 2, 3);
  TSeriesDataXLS x(&chart);
  x.SetIncludeHeader(true);
  const std::string file = test::OutFile("series-data.xls");
  x.SaveToFile(file);

  const std::string script = test::OutFile("xls_cells.py");
  // The script prints the row and column counts, then each cell as a type letter and its value; a
  // text longer than 9 characters is printed as its length.
  test::WriteText(
      script,
      "import sys, os, xlrd\n"
      "bk = xlrd.open_workbook(sys.argv[1], formatting_info=True, logfile=open(os.devnull, 'w'))\n"
      "sh = bk.sheet_by_index(0)\n"
      "print(sh.nrows, sh.ncols)\n"
      "kinds = {0: 'e', 1: 's', 2: 'n', 6: 'b'}\n"
      "for r in range(sh.nrows):\n"
      "    print('|'.join(kinds[c.ctype] + (str(len(c.value)) if c.ctype == 1 and len(c.value) > 9\n"
      "                   else str(c.value)) for c in sh.row(r)))\n");
  const std::string out = test::Run("/usr/bin/python3 '" + script + "' '" + file + "'", &status);
  ASSERT_EQ(status, 0);
  // A long label keeps 255 bytes; the null point and the points past a series' end are blank
  // cells, and their labels empty label cells.
  EXPECT_EQ(out,
            "4 8\n"
            "sText|sY|sText|sY|sText|sY|sOpen|sHigh\n"
            "sx|n5.0|s|n1.0|s|n1.0|n2.0|n3.0\n"
            "s255|n6.0|s|b|s|b|b|b\n"
            "sz|n7.0|s|b|s|b|b|b\n");
}

TEST_F(DataExportTest, SpreadsheetRowsBeyondSixteenBitsAreRefused) {
  TLineSeries* s = Line("S", {});
  std::vector<double> y(65535, 1.0), xs(65535);
  for (std::size_t i = 0; i < xs.size(); ++i) xs[i] = static_cast<double>(i);
  s->AddXYs(xs, y);
  TSeriesDataXLS x(&chart, s);
  // Without the header, 65535 rows still fit, so the bytes are built.
  EXPECT_EQ(x.Bytes().size() > 65535u * 15, true);
  x.SetIncludeHeader(true);  // one row more than the file can number
  const std::string file = test::OutFile("too-many-rows.xls");
  test::WriteText(file, "old");
  // With the header the file would need 65536 rows, so saving throws; since "old" survives, the
  // refusal comes before the file is written.
  EXPECT_THROW(x.SaveToFile(file), KivException);
  EXPECT_EQ(test::ReadText(file), "old");  // the file is left as it was
}

// ---- Outputs and lifetimes ----

TEST_F(DataExportTest, StreamsFilesAndTheClipboard) {
  TLineSeries* s = Line("S", {5, 6, 7});
  TSeriesDataText t(&chart, s);
  std::ostringstream stream;
  t.SaveToStream(stream);
  EXPECT_EQ(stream.str(), "5\r\n6\r\n7\r\n\r\n");

  std::ostringstream broken;
  broken.setstate(std::ios::badbit);
  // A stream in a bad state and a missing directory are both reported as a KivException rather
  // than ignored.
  EXPECT_THROW(t.SaveToStream(broken), KivException);
  EXPECT_THROW(t.SaveToFile(test::OutFile("no-such-dir/data.txt")), KivException);

  const std::string file = test::OutFile("data.txt");
  test::WriteText(file, "a longer text that was there before");
  t.SaveToFile(file);
  // The earlier, longer content is fully replaced rather than partly overwritten.
  EXPECT_EQ(test::ReadText(file), "5\r\n6\r\n7\r\n\r\n");

  win::ClearClipboard();
  TSeriesDataHTML h(&chart, s);
  h.CopyToClipboard();
  EXPECT_TRUE(win::ClipboardHasFormat(win::ClipboardFormat::Text));
  // CopyToClipboard puts the HTML text on the clipboard as plain text, the same string AsString
  // returns.
  EXPECT_EQ(win::ClipboardText(), h.AsString());
}

TEST_F(DataExportTest, ASeriesOrChartThatGoesAwayIsForgotten) {
  TLineSeries* a = Line("A", {1});
  Line("B", {2});
  TSeriesDataText t(&chart, a);
  delete a;
  // Deleting the series clears the exporter's pointer, and the export falls back to every series
  // of the chart, here only B.
  EXPECT_EQ(t.Series(), nullptr);
  EXPECT_EQ(t.AsString(), "2\r\n\r\n");  // now every series of the chart
  {
    auto other = std::make_unique<TChart>();
    t.SetChart(other.get());
  }
  // The chart is destroyed at the end of the block, and the exporter forgets it too; with no
  // chart, only the trailing line break remains.
  EXPECT_EQ(t.Chart(), nullptr);
  EXPECT_EQ(t.AsString(), "\r\n");
}

TEST_F(DataExportTest, ExportersByFileName) {
  Line("S", {5, 6});
  const struct {
    const char* file;
    const char* start;  // "" when no exporter writes it
  } cases[] = {
      {"a.txt", "5\r\n"},
      {"a.CSV", "5\r\n"},
      {"dir.v2/a.xml", "<?xml"},
      {"a.htm", "<table"},
      {"a.Html", "<table"},
      {"a.xls", "\r\n"},
      {"a.png", ""},
      {"a", ""},
      {"dir.xml/a", ""},
      {"a.", ""},
  };
  for (const auto& c : cases) {
    // The exporter is chosen by the last name's extension, whatever its case; a dot in a directory
    // name or a bare trailing dot gives no exporter.
    auto e = SeriesDataForFile(c.file, &chart);
    ASSERT_EQ(e != nullptr, *c.start != 0) << c.file;
    if (e) {
      // rfind with position 0 can match only at the start, so this is a starts-with test.
      EXPECT_EQ(e->AsString().rfind(c.start, 0), 0u) << c.file;
    }
  }
  auto csv = SeriesDataForFile("x.csv", &chart);
  // A .csv name gives a text exporter whose delimiter is a comma instead of the default tab.
  EXPECT_EQ(static_cast<TSeriesDataText&>(*csv).TextDelimiter(), ',');
  EXPECT_EQ(SeriesDataFileExtensions(),
            (std::vector<std::string>{"txt", "csv", "xml", "htm", "html", "xls"}));
}

TEST_F(DataExportTest, OptionsAreDescribedWithTheirDefaults) {
  TSeriesDataText t(&chart);
  TSeriesDataXML x(&chart);
  for (TSeriesData* e : {static_cast<TSeriesData*>(&t), static_cast<TSeriesData*>(&x)}) {
    // No property equal to its default is stored, for either exporter.
    for (const TPropInfo* p : e->ClassInfo().Properties())
      EXPECT_FALSE(IsPropertyStored(*p, *e)) << e->ClassName() << "." << p->Name;
  }
  x.SetIncludeHeader(false);
  const TPropInfo* header = x.ClassInfo().FindProperty("IncludeHeader");
  ASSERT_NE(header, nullptr);
  // IncludeHeader defaults to true for XML, so turning it off makes it a stored value.
  EXPECT_TRUE(IsPropertyStored(*header, x));
}

}  // namespace
}  // namespace kiv
