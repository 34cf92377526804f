/*
 * Tests saving and loading whole charts in the chart file format. SaveChart turns a chart into
 * bytes: binary by default, text when its third argument is true, and with point data when its
 * second argument is true. LoadChart reads those bytes into another chart. Most tests then compare
 * a second save with the first, byte for byte. The fixture registers all classes before each test
 * and builds series with AddLine. Parsed reads a saved file back into a node tree, so that Find
 * can check whether a single property was written.
 */
#include "chart/chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "chart/registry.h"
#include "control/register_all.h"
#include "core/base64.h"
#include "core/exceptions.h"
#include "core/messages.h"
#include "engine/axis.h"
#include "engine/function.h"
#include "engine/marks.h"
#include "engine/series.h"
#include "engine/tools.h"
#include "exchange/chartfile.h"
#include "exchange/chartfile_format.h"
#include "exchange/chartfile_tree.h"
#include "exchange/messages.h"
#include "functions/summary.h"
#include "platform/window/window.h"
#include "series/line.h"
#include "series/pie.h"

using namespace kiv;
using namespace kiv::chartfile;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the bytes one for one into a string, so text-form files can be searched and edited with
// string functions.
std::string Text(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// The first line where the text forms of two chart files differ, for failure messages.
std::string FirstDifference(const Bytes& a, const Bytes& b) {
  // Both files are converted to text form first, so even binary files are compared as readable
  // property lines.
  const std::string ta = Text(ChartStreamToText(a)), tb = Text(ChartStreamToText(b));
  std::size_t i = 0;
  while (i < ta.size() && i < tb.size() && ta[i] == tb[i]) ++i;
  // Searching back from i-1 finds the newline before the first differing character. For "ab\ncd"
  // against "ab\nce", i is 4, the newline is at 2 and both lines are shown from offset 3. When
  // nothing precedes the difference, npos makes the lines start at 0.
  const std::size_t line = ta.rfind('\n', i == 0 ? 0 : i - 1);
  const std::size_t from = line == std::string::npos ? 0 : line + 1;
  // Both excerpts start at the same offset and are cut to at most 120 characters, so a long line
  // does not flood the message.
  return "\n  got:      " + ta.substr(from, 120) + "\n  expected: " + tb.substr(from, 120);
}

class ChartFile : public ::testing::Test {
 protected:
  // Runs before every test, so that loading and CreateClass can find series, function and tool
  // classes by name.
  void SetUp() override { RegisterAll(); }

  static TLineSeries* AddLine(TChart& chart, const std::string& name) {
    // The series is created with the chart, added to its list and returned, so the test can go on
    // adding points and settings to it.
    auto* s = new TLineSeries(&chart);
    s->SetName(name);
    chart.AddSeries(s);
    return s;
  }

  // The root's properties as parsed back from a saved file.
  static TStreamNode Parsed(const Bytes& file) {
    // The reader starts after the four header bytes checked in HeaderRootAndChildrenInOrder, at
    // the "TPF0" signature.
    TBinaryReader r(std::span<const std::uint8_t>(file).subspan(4));
    return ParseBinaryComponent(r, TBadTagReport::Reader);
  }
  // Returns the value of the first property with exactly that name. Null means the saver left the
  // property out, which several tests read as "default, not written". The pointer refers into
  // props and is only good while that vector lives.
  static const TStreamValue* Find(const std::vector<TStreamProperty>& props, const std::string& name) {
    for (const TStreamProperty& p : props)
      if (p.Name == name) return &p.Value;
    return nullptr;
  }
};

TEST_F(ChartFile, HeaderRootAndChildrenInOrder) {
  TChart chart;
  chart.SetName("Chart1");
  TLineSeries* a = AddLine(chart, "Series1");
  AddLine(chart, "Series2");
  a->SetFunction(new TAverageKivFunction(&chart));
  a->FunctionType()->SetName("Fn1");
  // The second argument is false, so no point data is written and only the chart structure is
  // checked.
  const Bytes file = SaveChart(chart, false);
  ASSERT_GE(file.size(), 8u);
  // Four header bytes come first, then the four-character signature.
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{0x60, 0x30, 0x57, 0x01, 'T', 'P', 'F', '0'}));
  const TStreamNode root = Parsed(file);
  EXPECT_EQ(root.ClassName, "TChart");
  EXPECT_EQ(root.Name, "");  // written without a name
  EXPECT_EQ(chart.Name(), "Chart1");
  // The function appears as the child of its series, not of the chart, so the root has only the
  // two series as children.
  ASSERT_EQ(root.Children.size(), 2u);
  EXPECT_EQ(root.Children[0].ClassName, "TLineSeries");
  EXPECT_EQ(root.Children[0].Name, "Series1");
  ASSERT_EQ(root.Children[0].Children.size(), 1u);
  EXPECT_EQ(root.Children[0].Children[0].ClassName, "TAverageKivFunction");
  EXPECT_EQ(root.Children[1].Name, "Series2");
  // Saving must not leave either data-store flag set on any series.
  for (TChartSeries* s : chart.SeriesList()) {
    EXPECT_FALSE(s->AlwaysStoreData());
    EXPECT_FALSE(s->NeverStoreData());
  }
}

TEST_F(ChartFile, ColoursAreWrittenByNameOrNumber) {
  // The default colour is expected to be left out, colours with a name to be written as
  // identifiers, and any other colour as a plain integer.
  const std::pair<TColor, std::string> cases[] = {
      {clKivColor, "clDefault"},
      {0x000000FF, "clRed"},
      {static_cast<TColor>(0xFF00000F), "clBtnFace"},
      {0x00123456, ""},  // no name: an integer
  };
  for (const auto& [color, ident] : cases) {
    TChart chart;
    TLineSeries* s = AddLine(chart, "S");
    s->SetSeriesColor(color);
    const TStreamNode root = Parsed(SaveChart(chart, false));
    // Children[0] is the only series, named "S".
    const TStreamValue* v = Find(root.Children[0].Props, "SeriesColor");
    if (color == clKivColor) {
      EXPECT_EQ(v, nullptr);  // the default is not written
      continue;
    }
    ASSERT_NE(v, nullptr) << ident;
    if (ident.empty()) {
      EXPECT_EQ(v->Type, vaInt32);
      EXPECT_EQ(v->Int, color);
    } else {
      EXPECT_EQ(v->Type, vaIdent);
      EXPECT_EQ(v->Bytes, ident);
    }
  }
}

// The fresh save is the baseline. Setting the left axis minimum to 0 and every print margin to 15
// must add no properties, as the equal counts show, so that these values are treated as defaults.
TEST_F(ChartFile, DefaultsAndZeroFloatsAreNotWritten) {
  TChart chart;
  const TStreamNode fresh = Parsed(SaveChart(chart, false));
  chart.LeftAxis()->SetMinimum(0);
  chart.SetPrintMargins({15, 15, 15, 15});
  const TStreamNode same = Parsed(SaveChart(chart, false));
  EXPECT_EQ(fresh.Props.size(), same.Props.size());
  EXPECT_EQ(Find(same.Props, "PrintMargins"), nullptr);

  // Margins that differ from the default must be written as a list of four integers, read back in
  // the order they were set.
  chart.SetPrintMargins({1, 2, 3, 4});
  const TStreamNode changed = Parsed(SaveChart(chart, false));
  const TStreamValue* margins = Find(changed.Props, "PrintMargins");
  ASSERT_NE(margins, nullptr);
  ASSERT_EQ(margins->Type, vaList);
  ASSERT_EQ(margins->List.size(), 4u);
  EXPECT_EQ(margins->List[3].Int, 4);
}

TEST_F(ChartFile, DataIsWrittenByTheSaveFlag) {
  TChart chart;
  TLineSeries* s = AddLine(chart, "S");
  // Kept without points, to show that an empty series still gets a Data value.
  TLineSeries* empty = AddLine(chart, "E");
  (void)empty;
  s->Add(3);
  s->Add(4);
  // Saved without data, so no child may carry a Data property.
  const TStreamNode without = Parsed(SaveChart(chart, false));
  for (const TStreamNode& c : without.Children) EXPECT_EQ(Find(c.Props, "Data"), nullptr);
  // Kept in a named variable rather than a temporary, because the Binary() view read below points
  // into these bytes.
  const Bytes withData = SaveChart(chart, true);  // binary values are views into the file
  const TStreamNode with = Parsed(withData);
  const TStreamValue* emptyData = Find(with.Children[1].Props, "Data");
  ASSERT_NE(emptyData, nullptr);  // even an empty series: format 0, count 0
  const auto b = emptyData->Binary();
  // Exactly five bytes, so no point records follow for an empty series.
  EXPECT_EQ(Bytes(b.begin(), b.end()), (Bytes{0, 0, 0, 0, 0}));

  // A series loaded with data saves it again only when asked to.
  TChart copy;
  // A series filled from the file counts as having its own data. The next save without data must
  // still leave Data out.
  LoadChart(&copy, SaveChart(chart, true));
  EXPECT_TRUE(copy.Series(0)->HasOwnData());
  EXPECT_EQ(Find(Parsed(SaveChart(copy, false)).Children[0].Props, "Data"), nullptr);
}

TEST_F(ChartFile, PointDataRoundTrips) {
  TChart chart;
  TLineSeries* byIndex = AddLine(chart, "ByIndex");
  for (int i = 0; i < 5; ++i) byIndex->AddXY(i, i * 2.5);
  TLineSeries* labelled = AddLine(chart, "Labelled");
  labelled->AddXY(1.5, 2, std::string(300, 'a'), 0x00112233);
  labelled->AddXY(2.5, 3, "b", labelled->SeriesColor());
  // A horizontal line series is checked too, so that both its X and Y values come back in the
  // right roles.
  auto* horiz = new THorizLineSeries(&chart);
  horiz->SetName("Horiz");
  chart.AddSeries(horiz);
  horiz->AddXY(10, 1);
  horiz->AddXY(20, 2);

  const Bytes file = SaveChart(chart, true);
  // X by index is stored as Y only.
  EXPECT_EQ(Find(Parsed(file).Children[0].Props, "Data")->Binary()[0] & 1, 0);

  TChart copy;
  LoadChart(&copy, file);
  ASSERT_EQ(copy.SeriesList().size(), 3u);
  TChartSeries* b = copy.Series(0);
  ASSERT_EQ(b->Count(), 5);
  EXPECT_EQ(b->XValues()->Value(4), 4);
  EXPECT_EQ(b->YValues()->Value(4), 10);
  TChartSeries* l = copy.Series(1);
  // Labels are cut to 255 characters, so the 300-character label loses its last 45.
  EXPECT_EQ(l->PointLabel(0), std::string(255, 'a'));
  EXPECT_EQ(l->StoredColor(0), 0x00112233);
  EXPECT_EQ(l->XValues()->Value(1), 2.5);
  TChartSeries* h = copy.Series(2);
  ASSERT_EQ(h->Count(), 2);
  EXPECT_EQ(h->XValues()->Value(1), 20);
  EXPECT_EQ(h->YValues()->Value(1), 2);
  // Saving the loaded copy must reproduce the file exactly, including the cut label and the Y-only
  // storage.
  EXPECT_EQ(SaveChart(copy, true), file);
}

// Older files keep the points after the chart: one data block per series, in list order.
TEST_F(ChartFile, LegacyTrailingDataBlocksFillTheSeriesInOrder) {
  TChart chart;
  TLineSeries* a = AddLine(chart, "A");
  TLineSeries* b = AddLine(chart, "B");
  a->AddXY(1, 10);
  a->AddXY(2.5, 20);
  b->AddXY(5, 7, "seven");
  // The chart is saved without data, then each series' WriteData block is appended in list order.
  // This builds the older layout, where the points come after the chart.
  Bytes file = SaveChart(chart, false);
  for (const TLineSeries* s : {a, b}) {
    const Bytes block = s->WriteData();
    file.insert(file.end(), block.begin(), block.end());
  }

  TChart copy;
  LoadChart(&copy, file);
  ASSERT_EQ(copy.SeriesList().size(), 2u);
  ASSERT_EQ(copy.Series(0)->Count(), 2);
  EXPECT_EQ(copy.Series(0)->XValues()->Value(1), 2.5);
  EXPECT_EQ(copy.Series(0)->YValues()->Value(1), 20);
  ASSERT_EQ(copy.Series(1)->Count(), 1);
  EXPECT_EQ(copy.Series(1)->YValues()->Value(0), 7);
  EXPECT_EQ(copy.Series(1)->PointLabel(0), "seven");
  // Series 1 was filled from a trailing block, and like data loaded from a property it counts as
  // its own.
  EXPECT_TRUE(copy.Series(1)->HasOwnData());

  // Asked not to, the loader leaves the trailing blocks alone.
  TChart without;
  // No handler is given, and the fourth argument false tells the loader to ignore the trailing
  // blocks, so both series stay empty.
  LoadChart(&without, file, {}, false);
  EXPECT_EQ(without.Series(0)->Count(), 0);
  EXPECT_EQ(without.Series(1)->Count(), 0);
}

TEST_F(ChartFile, ReferencesAndFunctionsRoundTrip) {
  TChart chart;
  TLineSeries* source = AddLine(chart, "Source");
  for (int i = 0; i < 10; ++i) source->Add(i * i);
  TLineSeries* avg = AddLine(chart, "Avg");
  avg->SetFunction(new TAverageKivFunction(&chart));
  avg->FunctionType()->SetName("AvgFn");
  avg->SetDataSource(source);
  TChartAxis* custom = chart.CustomAxes()->Add();
  custom->SetStartPosition(10);
  source->SetCustomVertAxis(custom);
  source->SetIdentifier("id");
  source->SetStyle(5);
  // An arbitrary integer for DesignInfo, stored and read back unchanged.
  source->SetDesignInfo(0x00200010);

  const Bytes file = SaveChart(chart, true);
  TChart copy;
  LoadChart(&copy, file);
  ASSERT_EQ(copy.SeriesList().size(), 2u);
  TChartSeries* s0 = copy.Series(0);
  TChartSeries* s1 = copy.Series(1);
  // References are resolved to objects of the copy: the Avg series must take the copy's first
  // series as its source.
  EXPECT_EQ(s1->DataSource(), s0);
  ASSERT_NE(s1->FunctionType(), nullptr);
  EXPECT_EQ(s1->FunctionType()->Name(), "AvgFn");
  ASSERT_EQ(copy.CustomAxes()->Count(), 1);
  EXPECT_EQ(s0->CustomVertAxis(), copy.CustomAxes()->Items(0));
  EXPECT_EQ(copy.CustomAxes()->Items(0)->StartPosition(), 10);
  EXPECT_EQ(s0->Identifier(), "id");
  EXPECT_EQ(s0->Style(), 5);
  EXPECT_EQ(s0->DesignInfo(), 0x00200010);
  // A save after loading must equal the original both with data in binary and without data as
  // text.
  EXPECT_EQ(SaveChart(copy, true), file);
  EXPECT_EQ(SaveChart(copy, false, true), SaveChart(chart, false, true));
}

TEST_F(ChartFile, TextFormLoadsLikeTheBinary) {
  TChart chart;
  TLineSeries* s = AddLine(chart, "S");
  s->Add(1);
  s->Add(2.25);
  chart.LeftAxis()->SetMaximum(12.5);
  // A text save with data. Its first byte is 'o', which is also how the loader tells text apart
  // from binary (compare the "wrong first byte" case later).
  const Bytes text = SaveChart(chart, true, true);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text[0], 'o');
  TChart copy;
  LoadChart(&copy, text);
  // Loading the text form must give a chart whose binary save matches the original's.
  EXPECT_EQ(SaveChart(copy, true), SaveChart(chart, true));
  // Converting text to binary and back must return the same text.
  EXPECT_EQ(ChartStreamToText(ChartStreamToBinary(text)), text);
}

// A pie's other slice: its rule and its legend come back, and the slice the pie adds for the
// grouped points while drawing is not stored as a point; loaded, the pie draws it again.
TEST_F(ChartFile, PieOtherSliceRoundTrips) {
  TChart chart;
  // Drawing needs a size. Both charts get the same bounds, so the pie lays out and groups slices
  // alike.
  chart.SetBounds(0, 0, 300, 200);
  auto* pie = new TPieSeries(&chart);
  pie->SetName("Pie1");
  chart.AddSeries(pie);
  // The values total 83. With a 5 percent rule, 2 (about 2.4%) and 1 (about 1.2%) fall below it,
  // while 30 and 50 do not. Drawing then adds a fifth point at index 4 for the grouped slices.
  for (double v : {50.0, 30.0, 2.0, 1.0}) pie->Add(v);
  TPieOtherSlice& other = *pie->OtherSlice();
  other.SetStyle(poBelowPercent);
  other.SetValue(5);
  other.SetText("Rest");
  other.SetColor(clRed);
  other.Legend()->SetVisible(true);
  other.Legend()->Font()->SetSize(11);
  chart.Draw(chart.Window().Canvas(), {0, 0, 300, 200});
  ASSERT_EQ(pie->Count(), 5);
  ASSERT_EQ(pie->OtherSliceIndex(), 4);

  const Bytes first = SaveChart(chart, true);
  TChart copy;
  copy.SetBounds(0, 0, 300, 200);
  LoadChart(&copy, first);
  ASSERT_EQ(copy.SeriesCount(), 1);
  auto* loaded = dynamic_cast<TPieSeries*>(copy.Series(0));
  ASSERT_NE(loaded, nullptr);
  // Only the four real points were saved; the slice added while drawing is not stored.
  EXPECT_EQ(loaded->Count(), 4);
  EXPECT_EQ(loaded->OtherSlice()->Style(), poBelowPercent);
  EXPECT_EQ(loaded->OtherSlice()->Value(), 5);
  EXPECT_EQ(loaded->OtherSlice()->Text(), "Rest");
  EXPECT_EQ(loaded->OtherSlice()->Color(), clRed);
  EXPECT_TRUE(loaded->OtherSlice()->Legend()->Visible());
  EXPECT_EQ(loaded->OtherSlice()->Legend()->Font()->Size(), 11);
  // Uses EXPECT_TRUE on == instead of EXPECT_EQ, so a failure prints the first differing text line
  // and not two whole byte vectors. The message is only built when the check fails.
  EXPECT_TRUE(SaveChart(copy, true) == first) << FirstDifference(SaveChart(copy, true), first);
  // Drawing the loaded pie adds the grouped slice again, labelled with the other slice's text.
  copy.Draw(copy.Window().Canvas(), {0, 0, 300, 200});
  EXPECT_EQ(loaded->Count(), 5);
  EXPECT_EQ(loaded->PointLabel(4), "Rest");
}

TEST_F(ChartFile, UnknownClassesAndPropertiesAreSkipped) {
  TChart chart;
  AddLine(chart, "Keep");
  TLineSeries* gone = AddLine(chart, "Gone");
  gone->SetFunction(new TAverageKivFunction(&chart));
  std::string text = Text(SaveChart(chart, false, true));
  const auto at = text.find("object Gone: TLineSeries");
  ASSERT_NE(at, std::string::npos);
  // 24 is the length of "object Gone: TLineSeries". The series is given a class name that is not
  // registered.
  text.replace(at, 24, "object Gone: TNoSuchSeries");
  const auto keep = text.find("object Keep: TLineSeries\r\n");
  ASSERT_NE(keep, std::string::npos);
  // 26 is the length of "object Keep: TLineSeries\r\n". The unknown property becomes the first
  // line inside Keep.
  text.insert(keep + 26, "    NoSuchProperty = 3\r\n");
  const Bytes edited(text.begin(), text.end());

  TChart copy;
  LoadChart(&copy, edited);  // no handler: every error is skipped, without a message
  // The unknown series is dropped together with the function nested in it, so only Keep is left.
  ASSERT_EQ(copy.SeriesList().size(), 1u);
  EXPECT_EQ(copy.Series(0)->Name(), "Keep");

  std::vector<std::string> told;
  TChart other;
  // The handler records each message and returns true to go on loading.
  LoadChart(&other, edited, [&](const std::string& m) {
    told.push_back(m);
    return true;
  });
  // Messages come in file order: Keep's property comes before the Gone object. The function inside
  // the unknown series produces no message of its own.
  EXPECT_EQ(told, (std::vector<std::string>{"Property NoSuchProperty does not exist",
                                            "Class TNoSuchSeries not found"}));
}

// Loads that fail leave the chart saving the same bytes as before.
TEST_F(ChartFile, FailedLoadsLeaveTheChartAsItWas) {
  TChart source;
  TLineSeries* s = AddLine(source, "S");
  s->Add(5);
  s->Add(7);
  source.LeftAxis()->SetMaximum(100);
  const Bytes good = SaveChart(source, true);

  Bytes badTag = good;
  badTag[good.size() - 3] = 0x40;  // inside the end marks: a tag far above 20
  Bytes hugeCount = good;
  {
    // The series' "Data" value: a binary count claiming far more than is left.
    const std::string key = "Data";
    // Finds the first "Data" bytes, the series' property name. The value tag follows right after
    // the four name bytes and must be the binary tag.
    auto it = std::search(hugeCount.begin(), hugeCount.end(), key.begin(), key.end());
    ASSERT_NE(it, hugeCount.end());
    it += 4;
    ASSERT_EQ(*it, vaBinary);
    // Sets the four count bytes after the tag to 0x7F each. Read as a little-endian 32-bit count
    // that is 2139062143, far more than the file holds.
    std::fill(it + 1, it + 5, 0x7F);
  }
  // Eight header bytes, then 200 components that are each opened and never closed. Each one
  // becomes a child of the one before, so the nesting reaches 200 levels.
  Bytes deep(good.begin(), good.begin() + 8);
  for (int i = 0; i < 200; ++i) {
    const Bytes component = {5, 'T', 'X', 'Y', 'Z', 'Q', 0, 0};  // class, empty name, no properties
    deep.insert(deep.end(), component.begin(), component.end());
  }

  struct Case {
    const char* name;
    Bytes file;
    std::string message;
  };
  // Each case gives the exact message its KivException must carry. "no signature" changes the last
  // signature character, and "text syntax" puts a digit where an object name is expected.
  const Case cases[] = {
      {"empty", {}, "Empty *.kiv file"},
      {"wrong first byte", {'x', 'b', 'j'}, "Wrong *.kiv file format"},
      {"truncated", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
       "Stream read error"},
      {"header only", Bytes(good.begin(), good.begin() + 4), "Invalid stream format"},
      {"no signature", {0x60, 0x30, 0x57, 0x01, 'T', 'P', 'F', '1', 0}, "Invalid stream format"},
      {"huge count", hugeCount, "Stream read error"},
      {"deep nesting", deep, "Objects or values nested too deeply"},
      {"text syntax", Bytes{'o', 'b', 'j', 'e', 'c', 't', ' ', '1'}, "Identifier expected on line 1"},
  };
  // The chart given back has every part of its points: labels, colours, custom mark
  // positions, and the points of a series computed by a function.
  TChart chart;
  // The target chart holds labels, a point colour, a custom mark position and the computed points
  // of a function series. Everything must survive each failed load, checked through an unchanged
  // save.
  TLineSeries* mine = AddLine(chart, "Mine");
  mine->Add(1);
  mine->AddXY(4, 2, "four", clRed);
  // Marks the mark position of the second point as custom.
  mine->Marks()->Positions().Ensure(1).Custom = true;
  TLineSeries* avg = AddLine(chart, "Avg");
  avg->SetFunction(new TAverageKivFunction(&chart));
  avg->SetDataSource(mine);
  // The average series must already have computed points, so that restoring them is really tested.
  ASSERT_GT(avg->Count(), 0);
  chart.BottomAxis()->SetMinimum(-3);
  const Bytes before = SaveChart(chart, true);
  for (const Case& c : cases) {
    try {
      // Loads into the same chart every time. Each case must throw; if one loads, the test fails
      // with the case's name.
      LoadChart(&chart, c.file);
      ADD_FAILURE() << c.name << " loaded";
    } catch (const KivException& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.name;
    }
    // After each failure the chart must save exactly the bytes it saved before.
    EXPECT_EQ(SaveChart(chart, true), before) << c.name;
  }
  EXPECT_THROW(LoadChart(&chart, badTag), KivException);
  EXPECT_EQ(SaveChart(chart, true), before);

  // A handler that refuses an error while applying: the chart gets back what it had.
  Bytes withUnknown = SaveChart(source, true, true);
  std::string text(withUnknown.begin(), withUnknown.end());
  // Inserts an unknown property after the first line, the root object's header, of the source's
  // text form.
  text.insert(text.find("\r\n") + 2, "  Bogus = 1\r\n");
  // This handler returns false, refusing the error, so the load throws and must restore the chart.
  EXPECT_THROW(LoadChart(&chart, Bytes(text.begin(), text.end()), [](const std::string&) { return false; }),
               KivException);
  EXPECT_EQ(SaveChart(chart, true), before);
  // Repainting must be on again after the failed load.
  EXPECT_TRUE(chart.AutoRepaint());
  ASSERT_EQ(chart.SeriesCount(), 2);
  // The first series must end up as it was before the load: its HasOwnData stays false, and the
  // Avg series still takes it as its source.
  EXPECT_FALSE(chart.Series(0)->HasOwnData());
  EXPECT_EQ(chart.Series(1)->DataSource(), chart.Series(0));

  // A null target chart is refused with a KivException.
  EXPECT_THROW(LoadChart(nullptr, good), KivException);
}

TEST_F(ChartFile, NonFiniteFloatsAreRefusedForSettings) {
  TChart chart;
  chart.LeftAxis()->SetAutomatic(false);
  chart.LeftAxis()->SetMaximum(50);
  std::string text = Text(SaveChart(chart, false, true));
  const auto at = text.find("LeftAxis.Maximum = ");
  ASSERT_NE(at, std::string::npos) << text;
  const auto end = text.find("\r\n", at);
  // Replaces the written number with INF, a value that is not finite.
  text.replace(at, end - at, "LeftAxis.Maximum = INF");
  std::vector<std::string> told;
  TChart copy;
  LoadChart(&copy, Bytes(text.begin(), text.end()), [&](const std::string& m) {
    told.push_back(m);
    return true;
  });
  // The handler is told once and loading goes on, but the axis maximum must stay finite.
  EXPECT_EQ(told, std::vector<std::string>{"Invalid property value"});
  EXPECT_TRUE(std::isfinite(copy.LeftAxis()->Maximum()));
}

TEST_F(ChartFile, Base64AndFiles) {
  TChart chart;
  AddLine(chart, "S")->Add(2);
  // Exported with data. Importing the base64 text must give a chart that saves the same bytes.
  const std::string b64 = SaveBase64Export(chart, true);
  TChart copy;
  LoadBase64Import(&copy, b64);
  EXPECT_EQ(SaveChart(copy, true), SaveChart(chart, true));

  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kiv_chartfile_test";
  std::filesystem::create_directories(dir);
  const std::string base = (dir / "chart").string();
  // Given a base name with no extension, SaveChartFile writes "chart.kiv".
  SaveChartFile(chart, base, true);
  EXPECT_TRUE(std::filesystem::exists(base + ".kiv"));
  TChart loaded;
  // Loads from the base name without an extension and finds the ".kiv" file.
  LoadChartFile(&loaded, base);
  EXPECT_EQ(SaveChart(loaded, true), SaveChart(chart, true));
  // Converts the file to text form (true), then that text back to binary (false) under a ".bin"
  // name. The file loaded from it must match the original.
  ConvertChartFile(base + ".kiv", base + ".txt", true);
  ConvertChartFile(base + ".txt", base + ".bin", false);
  TChart fromText;
  LoadChartFile(&fromText, base + ".bin");
  EXPECT_EQ(SaveChart(fromText, true), SaveChart(chart, true));
  try {
    LoadChartFile(&loaded, (dir / "missing.kiv").string());
    ADD_FAILURE();
  } catch (const KivException& e) {
    // The exception message must carry the full path of the file that is missing.
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + (dir / "missing.kiv").string());
  }
  std::filesystem::remove_all(dir);
  // The extension is added only when the last path part has none. The dot in the folder "b.c" does
  // not count, and "d.txt" is left unchanged.
  EXPECT_EQ(WithChartFileExtension("a/b.c/d"), "a/b.c/d.kiv");
  EXPECT_EQ(WithChartFileExtension("d.txt"), "d.txt");
}

// Every published property of a description set away from its default, as far as the class
// accepts it; sub-objects too.
void SetAwayFromDefaults(TPersistent& obj, int depth) {
  // Stops after four levels of sub-objects.
  if (depth > 4) return;
  for (const TPropInfo* p : obj.ClassInfo().Properties()) {
    // Legacy and read-only properties are skipped, since a round trip cannot be checked through
    // them.
    if (p->Legacy || !p->IsWritable()) continue;
    // A value list's order sorts points as they are added: points in another order than their
    // list's (sample values sorted by Y while X is ordered) come back sorted, as they should.
    if (SameText(p->Name, "Order")) continue;
    try {
      switch (p->Kind) {
        case TPropKind::Integer:
          // Each integer goes up by one, and each boolean is flipped.
          if (p->GetOrd) p->SetOrd(obj, p->GetOrd(obj) + 1);
          break;
        case TPropKind::Boolean:
          if (p->GetOrd) p->SetOrd(obj, p->GetOrd(obj) ? 0 : 1);
          break;
        case TPropKind::Enumeration:
          // Moves to the next enumeration value and wraps around. With 3 names, value 2 becomes 0;
          // enumerations with a single name are left alone.
          if (p->GetOrd && p->NameCount > 1) p->SetOrd(obj, (p->GetOrd(obj) + 1) % p->NameCount);
          break;
        case TPropKind::Set:
          // Toggles the lowest bit of the set, which adds or removes its first element.
          if (p->GetOrd) p->SetOrd(obj, p->GetOrd(obj) ^ 1);
          break;
        case TPropKind::Color:
          // Every colour gets the same fixed value, which has no identifier name, so it is written
          // as an integer.
          p->SetOrd(obj, 0x00345678);
          break;
        case TPropKind::Float:
          // Adds 1.25 to the current value of each float.
          if (p->GetFloat) p->SetFloat(obj, p->GetFloat(obj) + 1.25);
          break;
        case TPropKind::String:
          p->SetString(obj, "Text");
          break;
        case TPropKind::Object:
          // Sub-objects are changed in place, one level deeper.
          if (p->GetObject)
            if (TPersistent* sub = p->GetObject(obj)) SetAwayFromDefaults(*sub, depth + 1);
          break;
        // References are left as they are, since changing them needs another object to point at.
        case TPropKind::Reference:
          break;
      }
    } catch (const KivException&) {
      // The class refuses that value in this state; the others still count.
    }
  }
}

// Save, load and save again give the same bytes for every registered series, function and
// tool class, in both forms, with and without data; text to binary to text is the identity.
TEST_F(ChartFile, EveryRegisteredClassRoundTrips) {
  // A function whose settings make it fail to compute says so again when loaded.
  auto check = [](TChart& chart, const std::string& what, bool computes = true) {
    for (bool data : {false, true}) {
      for (bool text : {false, true}) {
        const Bytes first = SaveChart(chart, data, text);
        TChart copy;
        std::vector<std::string> errors;
        LoadChart(&copy, first, [&](const std::string& m) {
          errors.push_back(m);
          return true;
        });
        EXPECT_TRUE(errors.empty() || !computes) << what << ": " << (errors.empty() ? "" : errors.front());
        const Bytes second = SaveChart(copy, data, text);
        EXPECT_TRUE(second == first) << what << (data ? " with data" : "") << (text ? " as text" : "")
                                     << FirstDifference(second, first);
        // Only text saves are checked for returning unchanged through text to binary to text.
        if (text) {
          EXPECT_EQ(ChartStreamToText(ChartStreamToBinary(first)), first) << what;
        }
      }
    }
  };
  for (const auto& entry : KivSeriesTypes()) {
    TChart chart;
    // Entries with a series class and no function get that series alone. Entries with a function
    // class get a function series that takes a sample line as its source.
    if (entry->ChartSeriesClass != nullptr && entry->CalcFunctionClass == nullptr) {
      auto made = CreateClass(entry->ChartSeriesClass->Name, &chart);
      auto* s = dynamic_cast<TChartSeries*>(made.get());
      ASSERT_NE(s, nullptr) << entry->ChartSeriesClass->Name;
      // After release the unique_ptr no longer deletes the series; the test hands it to the chart
      // with AddSeries below.
      made.release();
      s->SetName("S1");
      chart.AddSeries(s);
      SetAwayFromDefaults(*s, 0);
      s->FillSampleValues(8);  // after the settings: a changed order sorts the points
      check(chart, entry->ChartSeriesClass->Name);
    } else if (entry->CalcFunctionClass != nullptr) {
      TLineSeries* source = AddLine(chart, "Source");
      source->FillSampleValues(12);
      TLineSeries* calc = AddLine(chart, "Calc");
      auto made = CreateClass(entry->CalcFunctionClass->Name, &chart);
      auto* f = dynamic_cast<TKivFunction*>(made.get());
      ASSERT_NE(f, nullptr) << entry->CalcFunctionClass->Name;
      made.release();
      f->SetName("Fn");
      calc->SetFunction(f);
      // Some functions refuse a series as their source. The test goes on without one.
      try {
        calc->SetDataSource(source);
      } catch (const KivException&) {
        // A function that takes no series as its source.
      }
      SetAwayFromDefaults(*f, 0);
      bool computes = true;
      try {
        // If computing fails with the changed settings, computes becomes false, and check then
        // accepts errors reported while loading.
        calc->RefreshSeries();
      } catch (const KivException&) {
        computes = false;
      }
      check(chart, entry->CalcFunctionClass->Name, computes);
    }
  }
  for (const TClassInfo* toolClass : KivToolTypes()) {
    TChart chart;
    // Each tool is added to a chart with one line series of five sample points.
    AddLine(chart, "S1")->FillSampleValues(5);
    auto made = CreateClass(toolClass->Name, &chart);
    auto* t = dynamic_cast<TKivCustomTool*>(made.get());
    ASSERT_NE(t, nullptr) << toolClass->Name;
    made.release();
    t->SetName("Tool1");
    chart.Tools().Add(t);
    SetAwayFromDefaults(*t, 0);
    check(chart, toolClass->Name);
  }
  // The chart's own settings.
  TChart chart;
  // Changes the chart's own settings and adds a custom axis at start position 20, then runs the
  // same round trip.
  SetAwayFromDefaults(chart, 0);
  chart.CustomAxes()->Add()->SetStartPosition(20);
  check(chart, "TChart");
}

}  // namespace
