// The chart's parts through late binding: custom axes, axis labels, zoom operations, the
// canvas, the environment and the printer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "automation/adapter.h"
#include "automation/picture.h"
#include "canvas/canvas3d.h"
#include "chart/chart.h"
#include "control/tchart.h"
#include "engine/axis.h"
#include "platform/com/dispatch.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"
#include "platform/image/image.h"
#include "platform/print/file_printer.h"
#include "series/line.h"
#include "support/invoke_call.h"

namespace kiv {
namespace {

using com::ComPtr;
using com::Disp;
using com::Variant;

using Outcome = test::TInvokeOutcome;
using test::Call;

// Builds one TTChart per test with its ITChart wrapped in a Disp, and gives Chart() as a shortcut
// to the engine chart.
class ChartObjects : public ::testing::Test {
 protected:
  ChartObjects() : control_(com::MakeCom<TTChart>()), chart_(static_cast<ITChart*>(control_.Get())) {}

  TChartChart& Chart() { return control_->Chart(); }
  // Adds a line series of ten points, x from 0 to 9 and y ten times x, so that zoom, paging and
  // printing have data to work on.
  TLineSeries& AddLine() {
    auto* s = static_cast<TLineSeries*>(Chart().AddSeries(TLineSeries::Info));
    for (int i = 0; i < 10; ++i) s->AddXY(i, i * 10);
    return *s;
  }

  ComPtr<TTChart> control_;
  Disp chart_;
};

// ---- Axes -----------------------------------------------------------------------------------

TEST_F(ChartObjects, CustomAxesWithoutAnyAnswerNothingAndSucceed) {
  // With no custom axes, Custom answers S_OK with a null VT_DISPATCH for every index tried, in
  // range or not, instead of failing.
  Disp axes = chart_.Get("Axis");
  EXPECT_EQ(axes.Get("CustomCount").ToI4(), 0);
  for (const int index : {0, -1, 3}) {
    const Outcome o = Call(axes, "Custom", com::DISPATCH_PROPERTYGET, {Variant(index)});
    EXPECT_EQ(o.status, com::S_OK) << index;
    EXPECT_EQ(o.result.Type(), com::VT_DISPATCH) << index;
    EXPECT_EQ(o.result.ToDispatch(), nullptr) << index;
  }
  // Removing a custom axis that is not there: a negative index does nothing, a high one fails.
  EXPECT_EQ(Call(axes, "RemoveCustom", com::DISPATCH_METHOD, {Variant(-1)}).status, com::S_OK);
  const Outcome high = Call(axes, "RemoveCustom", com::DISPATCH_METHOD, {Variant(0)});
  EXPECT_EQ(high.status, com::DISP_E_EXCEPTION);
  EXPECT_EQ(high.excep.Description, "List index out of bounds (0)");
  // Neither removal call changed the axes list, which still holds 5 entries.
  EXPECT_EQ(Chart().Axes().Count(), 5);
}

TEST_F(ChartObjects, CustomAxesAreAddedUsedAndRemoved) {
  TLineSeries& line = AddLine();
  Disp axes = chart_.Get("Axis");
  // AddCustom returns the new axis' index, and its argument sets whether the axis is horizontal,
  // as the Horizontal reads below show.
  EXPECT_EQ(axes.Call("AddCustom", true).ToI4(), 0);
  EXPECT_EQ(axes.Call("AddCustom", false).ToI4(), 1);
  EXPECT_EQ(axes.Get("CustomCount").ToI4(), 2);
  Disp first = axes.Get("Custom", 0);
  Disp second = axes.Get("Custom", 1);
  EXPECT_EQ(first.Type()->Name, "IAxis");
  EXPECT_TRUE(first.Get("Horizontal").ToBool());
  EXPECT_FALSE(second.Get("Horizontal").ToBool());
  second.Put("Inverted", true);
  EXPECT_TRUE((*Chart().CustomAxes())[1]->Inverted());

  // The line uses both custom axes so that removing axis 0 shows two things: what happens to a
  // series on the removed axis, and what happens to one on the axis that shifts down.
  line.SetCustomHorizAxis((*Chart().CustomAxes())[0]);
  line.SetCustomVertAxis((*Chart().CustomAxes())[1]);
  // Removing axis 0 clears the horizontal link and the series falls back to aBottomAxis. The
  // vertical link still points at the same axis, which is now index 0.
  axes.Call("RemoveCustom", 0);
  EXPECT_EQ(axes.Get("CustomCount").ToI4(), 1);
  EXPECT_EQ(line.CustomHorizAxis(), nullptr);  // detached: back on the bottom axis
  EXPECT_EQ(line.HorizAxis(), aBottomAxis);
  EXPECT_EQ(line.CustomVertAxis(), (*Chart().CustomAxes())[0]);
  // The adapter of the removed axis fails cleanly; the other follows its axis to index 0.
  const Outcome gone = Call(first, "Inverted", com::DISPATCH_PROPERTYGET, {});
  EXPECT_EQ(gone.status, com::DISP_E_EXCEPTION);
  EXPECT_EQ(gone.excep.Code, com::RPC_E_DISCONNECTED);
  EXPECT_TRUE(second.Get("Inverted").ToBool());

  // RemoveAllCustom clears the remaining links too: the vertical one falls back to aLeftAxis, and
  // the second adapter is now disconnected as well.
  axes.Call("AddCustom", true);
  axes.Call("RemoveAllCustom");
  EXPECT_EQ(axes.Get("CustomCount").ToI4(), 0);
  EXPECT_EQ(line.CustomVertAxis(), nullptr);
  EXPECT_EQ(line.VertAxis(), aLeftAxis);
  EXPECT_EQ(Call(second, "Inverted", com::DISPATCH_PROPERTYGET, {}).excep.Code, com::RPC_E_DISCONNECTED);
}

TEST_F(ChartObjects, AxisLabelsAndTheirCustomItems) {
  Disp labels = Disp(Disp(chart_.Get("Axis")).Get("Left")).Get("Labels");
  EXPECT_EQ(labels.Type()->Name, "IAxisLabels");
  struct Case {
    const char* name;
    Variant value;
  };
  // Each value must read back as the same Variant. On the engine axis, Visible shows up as
  // Labels() and ValueFormat as AxisValuesFormat().
  const Case cases[] = {{"Angle", Variant(90)},      {"Visible", Variant(false)},
                        {"Separation", Variant(25)}, {"ValueFormat", Variant("0.0")},
                        {"Style", Variant(2)},       {"MultiLine", Variant(true)}};
  for (const Case& c : cases) {
    labels.Put(c.name, c.value);
    EXPECT_EQ(labels.Get(c.name), c.value) << c.name;
  }
  const TChartAxis& left = *Chart().LeftAxis();
  EXPECT_EQ(left.LabelsAngle(), 90);
  EXPECT_FALSE(left.Labels());
  EXPECT_EQ(left.AxisValuesFormat(), "0.0");
  Disp(labels.Get("Font")).Put("Size", 14);
  EXPECT_EQ(left.LabelsFont()->Size(), 14);

  // Add returns the item's index. The text is optional, as the second call shows by passing a
  // value alone.
  EXPECT_EQ(labels.Call("Add", 5.0, "five").ToI4(), 0);
  EXPECT_EQ(labels.Call("Add", 7.5).ToI4(), 1);
  EXPECT_EQ(labels.Get("Count").ToI4(), 2);
  Disp item = labels.Get("Item", 1);
  EXPECT_EQ(item.Type()->Name, "IAxisLabelsItem");
  EXPECT_EQ(item.Get("Value").ToR8(), 7.5);
  item.Put("Text", "seven and a half");
  EXPECT_EQ(left.Items().Item(1)->Text(), "seven and a half");
  EXPECT_EQ(item.Type()->Base->Name, "IKivCustomShape");  // a framed box of its own
  EXPECT_EQ(Call(labels, "Item", com::DISPATCH_PROPERTYGET, {Variant(2)}).excep.Description,
            "List index out of bounds (2)");
  // Clear destroys the items, so the adapter fetched earlier for item 1 reports a disconnection.
  labels.Call("Clear");
  EXPECT_EQ(labels.Get("Count").ToI4(), 0);
  EXPECT_EQ(Call(item, "Text", com::DISPATCH_PROPERTYGET, {}).excep.Code, com::RPC_E_DISCONNECTED);
}

// ---- Zoom -----------------------------------------------------------------------------------

TEST_F(ChartObjects, ZoomOperations) {
  AddLine();
  // The bounds and a repaint come first so that the axes have computed limits and the chart
  // rectangle exists for ZoomRect.
  Chart().SetBounds(0, 0, 400, 300);
  Chart().Repaint();
  Disp zoom = chart_.Get("Zoom");
  // Animation is off so each zoom applies at once and its limits can be checked right after the
  // call.
  zoom.Put("Animated", false);
  EXPECT_FALSE(zoom.Get("Zoomed").ToBool());

  const double oldMin = Chart().BottomAxis()->Minimum(), oldMax = Chart().BottomAxis()->Maximum();
  // As the checks below show, 110 percent moves each bottom limit inward by a tenth of the range:
  // a range from 0 to 10 would become 1 to 9.
  zoom.Call("ZoomPercent", 110.0);
  EXPECT_TRUE(zoom.Get("Zoomed").ToBool());
  EXPECT_NEAR(Chart().BottomAxis()->Minimum(), oldMin + (oldMax - oldMin) * 0.1, 1e-9);
  EXPECT_NEAR(Chart().BottomAxis()->Maximum(), oldMax - (oldMax - oldMin) * 0.1, 1e-9);
  // Undo restores the automatic bottom axis and clears Zoomed.
  zoom.Call("Undo");
  EXPECT_FALSE(zoom.Get("Zoomed").ToBool());
  EXPECT_TRUE(Chart().BottomAxis()->Automatic());

  const TRect r = Chart().ChartRect();
  // Zooming to a rectangle 10 pixels inside the chart rectangle on each side narrows the bottom
  // axis at both ends.
  zoom.Call("ZoomRect", r.left + 10, r.top + 10, r.right - 10, r.bottom - 10);
  EXPECT_TRUE(zoom.Get("Zoomed").ToBool());
  EXPECT_GT(Chart().BottomAxis()->Minimum(), oldMin);
  EXPECT_LT(Chart().BottomAxis()->Maximum(), oldMax);
  zoom.Call("Undo");

  // A percentage that is no number changes nothing.
  const Outcome bad = Call(zoom, "ZoomPercent", com::DISPATCH_METHOD, {Variant(std::nan(""))});
  EXPECT_EQ(bad.status, com::DISP_E_EXCEPTION);
  EXPECT_EQ(bad.excep.Description, "Invalid property value");
  EXPECT_FALSE(zoom.Get("Zoomed").ToBool());
  // Zoomed is read-only, so a put on it is reported as an unknown member.
  EXPECT_EQ(Call(zoom, "Zoomed", com::DISPATCH_PROPERTYPUT, {Variant(true)}).status,
            com::DISP_E_MEMBERNOTFOUND);
}

// ---- Canvas ---------------------------------------------------------------------------------

TEST_F(ChartObjects, CanvasMeasuresTheChartRectangleCountingBothEdges) {
  // The ChartRect corners count both edges: 10 to 109 is 100 pixels wide and 20 to 219 is 200
  // pixels high, which is what Width and Height report.
  chart_.Call("ChartRect", 10, 20, 109, 219);
  Disp canvas = chart_.Get("Canvas");
  EXPECT_EQ(canvas.Type()->Name, "ICanvas");
  struct Case {
    const char* name;
    int expected;
  };
  const Case cases[] = {{"Left", 10}, {"Top", 20}, {"Width", 100}, {"Height", 200}};
  for (const Case& c : cases) EXPECT_EQ(canvas.Get(c.name).ToI4(), c.expected) << c.name;
  // ChartXCenter is checked against the engine's own value rather than a fixed number.
  EXPECT_EQ(canvas.Get("ChartXCenter").ToI4(), Chart().ChartXCenter());
}

TEST_F(ChartObjects, CanvasDrawsPicturesAndRefusesOthers) {
  Chart().SetBounds(0, 0, 200, 150);
  chart_.Call("ChartRect", 10, 20, 109, 119);
  Disp canvas = chart_.Get("Canvas");
  auto image = std::make_shared<gdi::Bitmap>(4, 4, RGB(200, 10, 10));
  // Draw refuses icons, metafiles and empty pictures with "Picture not valid", and StretchDraw
  // gives the same message for a null picture.
  for (const automation::TPictureType type :
       {automation::ptIcon, automation::ptMetafile, automation::ptNone}) {
    const Outcome o = Call(canvas, "Draw", com::DISPATCH_METHOD,
                           {Variant(1), Variant(2), Variant(automation::NewPicture(type, image).Get())});
    EXPECT_EQ(o.status, com::DISP_E_EXCEPTION) << type;
    EXPECT_EQ(o.excep.Description, "Picture not valid") << type;
  }
  const Outcome none =
      Call(canvas, "StretchDraw", com::DISPATCH_METHOD,
           {Variant(0), Variant(0), Variant(5), Variant(5), Variant(static_cast<com::IDispatch*>(nullptr))});
  EXPECT_EQ(none.excep.Description, "Picture not valid");

  // A bitmap lands at the chart rectangle's corner plus (X, Y); the host keeps its picture.
  auto picture = automation::NewPicture(automation::ptBitmap, image);
  // With the chart rectangle at 10,20, Draw at 1,2 covers pixels 11 to 14 and 22 to 25 with the 4
  // by 4 bitmap, so 12,23 is red. The picture still reports width 4 afterwards.
  canvas.Call("Draw", 1, 2, Variant(picture.Get()));
  EXPECT_EQ(canvas.Get("Pixels", 12, 23).ToI4(), RGB(200, 10, 10));
  EXPECT_EQ(Disp(picture.Get()).Get("Width").ToI4(), 4);
  // StretchDraw fills 50,50 to 60,60 as given, and 55,55 lies inside that area.
  canvas.Call("StretchDraw", 50, 50, 60, 60, Variant(picture.Get()));
  EXPECT_EQ(canvas.Get("Pixels", 55, 55).ToI4(), RGB(200, 10, 10));
}

TEST_F(ChartObjects, GrayScaleTurnsTheBufferGray) {
  Chart().SetBounds(0, 0, 120, 90);
  // The repaint gives the 3D canvas its buffer bitmap, which GrayScale converts and the test edits
  // directly.
  Chart().Repaint();
  auto* canvas = dynamic_cast<TKivCanvas3D*>(&Chart().Canvas());
  ASSERT_NE(canvas, nullptr);
  ASSERT_NE(canvas->Buffer(), nullptr);
  Disp object = chart_.Get("Canvas");
  struct Case {
    bool inverted;
    int gray;
  };
  // The expected grays match the truncated mean of the channels, (30+60+91)/3 = 60, and 255 minus
  // that, 195, when inverted. The pixel is set again before each case because the previous call
  // changed it.
  for (const Case& c : {Case{false, 60}, Case{true, 195}}) {
    canvas->Buffer()->SetPixel(3, 4, RGB(30, 60, 91));
    object.Call("GrayScale", c.inverted);
    EXPECT_EQ(canvas->Buffer()->GetPixel(3, 4), RGB(c.gray, c.gray, c.gray)) << c.inverted;
  }
  // Without the buffer, GrayScale fails with a message that says so.
  object.Put("UseBuffer", false);
  const Outcome o = Call(object, "GrayScale", com::DISPATCH_METHOD, {Variant(false)});
  EXPECT_EQ(o.status, com::DISP_E_EXCEPTION);
  EXPECT_EQ(o.excep.Description, "The canvas has no buffer bitmap");
}

TEST_F(ChartObjects, CanvasSettingsAndShapes) {
  Chart().SetBounds(0, 0, 200, 150);
  Disp canvas = chart_.Get("Canvas");
  // UseAntiAlias on the canvas adapter is stored on the control. It is switched back off so the
  // rest of the test draws without it.
  canvas.Put("UseAntiAlias", true);
  EXPECT_TRUE(control_->UseAntiAlias());
  canvas.Put("UseAntiAlias", false);
  Disp center = canvas.Get("RotationCenter");
  EXPECT_EQ(center.Type()->Name, "IKivPoint3D");
  // RotationCenter returns a point adapter whose puts change the canvas' center, as the check on x
  // shows.
  center.Put("X", 5.5);
  center.Put("Z", -2.0);
  EXPECT_EQ(Chart().Canvas().RotationCenter().x, 5.5);
  EXPECT_EQ(center.Get("Z").ToR8(), -2.0);
  canvas.Put("BackMode", 2);
  EXPECT_EQ(canvas.Get("BackMode").ToI4(), 2);
  // 2 is kept as a background mode, but 9 is refused.
  EXPECT_EQ(Call(canvas, "BackMode", com::DISPATCH_PROPERTYPUT, {Variant(9)}).excep.Description,
            "Invalid property value");
  EXPECT_GT(canvas.Call("TextWidth", "Kivplot").ToI4(), 0);

  // Points from two arrays; arrays shorter than the size are refused.
  com::SafeArray xs = com::SafeArray::Vector(com::VT_VARIANT, 3), ys = com::SafeArray::Vector(com::VT_I4, 3);
  for (std::size_t i = 0; i < 3; ++i) {
    xs.SetAt(i, Variant(10.0 + static_cast<double>(i) * 20));
    ys.SetAt(i, Variant(30));
  }
  canvas.Call("Polyline", 3, Variant(xs), Variant(ys), 0);
  // A size of 4 needs four elements, but ys holds three, so PolygonWithZ is refused.
  EXPECT_EQ(
      Call(canvas, "PolygonWithZ", com::DISPATCH_METHOD, {Variant(4), Variant(ys), Variant(ys), Variant(0)})
          .excep.Description,
      "Invalid property value");
}

// ---- Environment ------------------------------------------------------------------------------

TEST_F(ChartObjects, EnvironmentSwitches) {
  Disp env = chart_.Get("Environment");
  // IEPrintWithPage puts reach the engine chart. MouseWheelScroll sets the shared
  // WheelScrollEnabled flag, so the test puts it back to true, just as it puts NoPromptDBConnect
  // back to false.
  EXPECT_FALSE(env.Get("IEPrintWithPage").ToBool());
  env.Put("IEPrintWithPage", true);
  EXPECT_TRUE(Chart().IEPrintWithPage());
  env.Put("MouseWheelScroll", false);
  EXPECT_FALSE(WheelScrollEnabled);
  env.Put("MouseWheelScroll", true);
  EXPECT_TRUE(WheelScrollEnabled);
  env.Put("NoPromptDBConnect", true);
  EXPECT_TRUE(env.Get("NoPromptDBConnect").ToBool());
  env.Put("NoPromptDBConnect", false);
  EXPECT_EQ(env.Get("DecimalSeparator").ToString(), ".");
  // DecimalSeparator is read-only, and a put on it is reported as an unknown member.
  EXPECT_EQ(Call(env, "DecimalSeparator", com::DISPATCH_PROPERTYPUT, {Variant(",")}).status,
            com::DISP_E_MEMBERNOTFOUND);
  env.Call("InternalRepaint");
}

// ---- Printer ----------------------------------------------------------------------------------

class PrinterObject : public ChartObjects {
 protected:
  PrinterObject() {
    // The directory name joins the run's random seed with the test name, so different tests and
    // runs do not share output files.
    dir_ = std::filesystem::temp_directory_path() /
           ("kiv-printer-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    Chart().SetBounds(0, 0, 300, 200);
    printer_ = Disp(chart_.Get("Printer"));
  }
  // Printers are uninstalled one at a time until none is current, then the directory is removed,
  // so no printer or file carries over from one test to the next.
  ~PrinterObject() override {
    while (print::CurrentPrinter()) print::InstallPrinter(nullptr);
    std::filesystem::remove_all(dir_);
  }
  print::FilePrinter& Install(const std::string& name) {
    // Installs a FilePrinter that writes into the test's directory, and returns the installed
    // printer so the test can read its settings and files.
    print::InstallPrinter(std::make_unique<print::FilePrinter>((dir_ / name).string(), print::PaperA4, 30));
    return static_cast<print::FilePrinter&>(print::GetPrinter());
  }
  // The pages of the last document, as pictures: each must show the chart.
  static void ExpectPages(const print::FilePrinter& printer, std::size_t count) {
    // The file count is checked first. Each page must be as wide as the printer's page and must
    // show more than 100 non-white pixels among those sampled on a 3-pixel grid.
    ASSERT_EQ(printer.Files().size(), count);
    for (const std::string& file : printer.Files()) {
      gdi::Bitmap page;
      image::ReadPng(file, page);
      EXPECT_EQ(page.Width(), printer.PageWidth()) << file;
      int inked = 0;
      for (int y = 0; y < page.Height(); y += 3)
        for (int x = 0; x < page.Width(); x += 3) inked += page.GetPixel(x, y) != clWhite;
      EXPECT_GT(inked, 100) << file << " is blank";
    }
  }

  std::filesystem::path dir_;
  Disp printer_;
};

TEST_F(PrinterObject, MarginsAndDetailAreThePanelsPrintSettings) {
  // Proportional printing starts on. Setting a margin turns it off, and the three margins left
  // untouched read 15.
  EXPECT_TRUE(printer_.Get("PrintProportional").ToBool());
  printer_.Put("MarginLeft", 5);
  EXPECT_FALSE(printer_.Get("PrintProportional").ToBool());
  EXPECT_FALSE(Chart().PrintProportional());
  const TRect margins = Chart().PrintMargins();
  EXPECT_EQ(margins.left, 5);
  EXPECT_EQ(margins.top, 15);
  EXPECT_EQ(margins.right, 15);
  EXPECT_EQ(margins.bottom, 15);
  // Putting PrintProportional back to true does not last past the next margin put, which turns it
  // off again.
  printer_.Put("PrintProportional", true);
  printer_.Put("MarginBottom", 20);
  EXPECT_EQ(printer_.Get("MarginBottom").ToI4(), 20);
  EXPECT_FALSE(Chart().PrintProportional());

  // The engine holds Detail negated: 20 is stored as -20 and read back as 20.
  printer_.Put("Detail", 20);
  EXPECT_EQ(Chart().PrintResolution(), -20);
  EXPECT_EQ(printer_.Get("Detail").ToI4(), 20);
}

TEST_F(PrinterObject, WithoutAPrinterEveryPrinterMemberFailsClearly) {
  struct Case {
    const char* name;
    std::uint16_t kind;
    const char* message;
  };
  // While no printer is installed, each member that needs one fails with the same message.
  // ShowPreview fails with a message of its own.
  const Case cases[] = {
      {"PageWidth", com::DISPATCH_PROPERTYGET, "No printer is installed"},
      {"Orientation", com::DISPATCH_PROPERTYGET, "No printer is installed"},
      {"Print", com::DISPATCH_METHOD, "No printer is installed"},
      {"PrintPartial", com::DISPATCH_METHOD, "No printer is installed"},
      {"ShowPreview", com::DISPATCH_METHOD, "The print preview is not available in this library"},
  };
  for (const Case& c : cases) {
    std::vector<Variant> args;
    // PrintPartial takes four rectangle arguments, so they are supplied to reach the printer check
    // rather than failing on the parameter count.
    if (std::string(c.name) == "PrintPartial") args = {Variant(0), Variant(0), Variant(10), Variant(10)};
    const Outcome o = Call(printer_, c.name, c.kind, args);
    EXPECT_EQ(o.status, com::DISP_E_EXCEPTION) << c.name;
    EXPECT_EQ(o.excep.Description, c.message) << c.name;
  }
  // With no printer installed, the count is 0 and the index is -1.
  EXPECT_EQ(printer_.Get("PrinterCount").ToI4(), 0);
  EXPECT_EQ(printer_.Get("PrinterIndex").ToI4(), -1);
}

TEST_F(PrinterObject, PrintingWritesTheFilePrintersPages) {
  for (int i = 0; i < 2; ++i) AddLine();
  print::FilePrinter& printer = Install("chart.png");
  EXPECT_EQ(printer_.Get("PrinterCount").ToI4(), 1);
  EXPECT_EQ(printer_.Get("PrinterIndex").ToI4(), 0);
  EXPECT_EQ(printer_.Get("PrinterDescription", 0).ToString(), printer.Name());
  // With one printer installed, index 1 is out of range.
  EXPECT_EQ(Call(printer_, "PrinterIndex", com::DISPATCH_PROPERTYPUT, {Variant(1)}).excep.Description,
            "Printer index out of range");
  printer_.Put("JobTitle", "Monthly report");
  EXPECT_EQ(printer.Title(), "Monthly report");
  // Orientation 1 selects landscape, whose page is wider than it is tall. 0 is then put back and
  // reads back as 0.
  printer_.Put("Orientation", 1);
  EXPECT_EQ(printer.Orientation(), print::poLandscape);
  EXPECT_GT(printer_.Get("PageWidth").ToI4(), printer_.Get("PageHeight").ToI4());
  printer_.Put("Orientation", 0);
  EXPECT_EQ(printer_.Get("Orientation").ToI4(), 0);

  printer_.Call("Print");
  ExpectPages(printer, 1);
  if (const char* out = std::getenv("KIV_TEST_OUT")) {  // the printed page, for people to look at
    std::filesystem::create_directories(out);
    std::filesystem::copy_file(printer.Files()[0], std::filesystem::path(out) / "automation-printer-page.png",
                               std::filesystem::copy_options::overwrite_existing);
  }

  Chart().SetMaxPointsPerPage(4);  // ten points: three pages
  // PrintPages without arguments prints every page, three here, and the range 2 to 3 prints two.
  // Each check counts only the files of the document just printed.
  printer_.Call("PrintPages");
  ExpectPages(printer, 3);
  printer_.Call("PrintPages", 2, 3);
  ExpectPages(printer, 2);
  // Paging is switched off again so that the partial print below fits on one page.
  Chart().SetMaxPointsPerPage(0);

  // A partial print draws only while a document is open.
  EXPECT_EQ(
      Call(printer_, "PrintPartial", com::DISPATCH_METHOD, {Variant(0), Variant(0), Variant(9), Variant(9)})
          .excep.Description,
      "Printer is not currently printing");
  int before = 0;
  // OnBeforePrint is counted to show that the BeginDoc and EndDoc pair fires it once for the whole
  // document.
  Chart().OnBeforePrint = [&](TPersistent*) { ++before; };
  printer_.Call("BeginDoc");
  printer_.Call("PrintPartial", 20, 20, 200, 150);
  printer_.Call("EndDoc");
  EXPECT_EQ(before, 1);
  ExpectPages(printer, 1);
  gdi::Bitmap page;
  image::ReadPng(printer.Files()[0], page);
  // 5,5 lies above and to the left of the 20,20 to 200,150 rectangle, and 230,300 lies to the
  // right of and below it, so both stay white.
  EXPECT_EQ(page.GetPixel(5, 5), clWhite);  // outside the rectangle
  EXPECT_EQ(page.GetPixel(230, 300), clWhite);
}

TEST_F(PrinterObject, PrintPartialHandleKeepsTheDeviceState) {
  AddLine();
  gdi::Bitmap target(300, 200, clWhite);
  gdi::BitmapDevice dc(target);
  // The red text color is set before the call so the test can show that PrintPartialHandle leaves
  // the device's text color as it found it.
  dc.SetTextColor(clRed);
  printer_.Call("PrintPartialHandle", gdi::DeviceContextHandle(&dc), 0, 0, 300, 200);
  EXPECT_EQ(dc.TextColor(), clRed);
  // The bitmap must differ from a blank white one, which shows that the chart was drawn.
  EXPECT_NE(target, gdi::Bitmap(300, 200, clWhite));
  // -5 is refused as a device context handle.
  EXPECT_EQ(Call(printer_, "PrintPartialHandle", com::DISPATCH_METHOD,
                 {Variant(-5), Variant(0), Variant(0), Variant(9), Variant(9)})
                .excep.Description,
            "Invalid device context handle");
}

TEST_F(PrinterObject, APdfFileIsRefusedBeforeAnyPage) {
  AddLine();
  // A .pdf file name makes Print fail before any page starts: the printer is not left printing and
  // the directory stays empty.
  Install("chart.pdf");
  const Outcome o = Call(printer_, "Print", com::DISPATCH_METHOD, {});
  EXPECT_EQ(o.status, com::DISP_E_EXCEPTION);
  EXPECT_EQ(o.excep.Description, "Printing to PDF is not available: this library has no PDF device");
  EXPECT_FALSE(print::GetPrinter().Printing());
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

}  // namespace
}  // namespace kiv
