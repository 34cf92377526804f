// The control's interface and the adapters it hands out, called through late binding.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "automation/adapter.h"
#include "control/tchart.h"
#include "engine/axis.h"
#include "platform/com/dispatch.h"
#include "platform/com/errorinfo.h"
#include "platform/com/guarded.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"
#include "series/line.h"
#include "support/invoke_call.h"

namespace kiv {
namespace {

using com::ComPtr;
using com::Disp;
using com::Variant;

using Failure = test::TInvokeOutcome;
using test::Call;

// Builds one TTChart control per test and wraps its ITChart interface in a Disp, so each test can
// drive the same object through late-bound names and through control_'s typed members.
class ChartDispatch : public ::testing::Test {
 protected:
  ChartDispatch() : control_(com::MakeCom<TTChart>()), chart_(static_cast<ITChart*>(control_.Get())) {}

  // Adds the line series through the engine rather than through automation and returns the engine
  // object, so tests can compare what the adapters report with the series itself.
  TLineSeries& AddLine(const std::string& title) {
    auto* s = static_cast<TLineSeries*>(control_->Chart().AddSeries(TLineSeries::Info));
    s->SetTitle(title);
    return *s;
  }

  ComPtr<TTChart> control_;
  Disp chart_;
};

TEST_F(ChartDispatch, WindowPropertiesRoundTrip) {
  struct Case {
    const char* name;
    Variant value;
    Variant expected;
  };
  // Each case puts value and expects expected back. Where the two differ, the put converts: -21
  // and the string "-12" come back as 16-bit integers, 0.0 reads back as false and 320.4 reads
  // back as 320.
  const Case cases[] = {
      {"AutoRepaint", Variant(false), Variant(false)},
      {"TimerEnabled", Variant(true), Variant(true)},
      {"TimerInterval", Variant(250), Variant(250)},
      {"ClipPoints", Variant(false), Variant(false)},
      {"Cursor", Variant(-21), Variant::Of(com::VT_I2, -21)},
      {"DragCursor", Variant("-12"), Variant::Of(com::VT_I2, -12)},
      {"DragMode", Variant(1), Variant(1)},
      {"Enabled", Variant(false), Variant(false)},
      {"Visible", Variant(0.0), Variant(false)},
      {"Left", Variant(5), Variant(5)},
      {"Top", Variant(6), Variant(6)},
      {"Width", Variant(320.4), Variant(320)},
      {"Height", Variant(200), Variant(200)},
  };
  for (const Case& c : cases) {
    chart_.Put(c.name, c.value);
    EXPECT_EQ(chart_.Get(c.name), c.expected) << c.name;
  }
  // The round trip alone could pass on a value held only by the adapter, so these checks confirm
  // that the puts reached the engine chart.
  EXPECT_EQ(control_->Chart().Width(), 320);
  EXPECT_FALSE(control_->Chart().ClipPoints());
}

TEST_F(ChartDispatch, ABooleanPutAsOneReadsBackAsMinusOne) {
  for (const char* name : {"AutoRepaint", "ClipPoints", "Enabled"}) {
    // Putting false first makes the following put of 1 a real change. The value read back is
    // VT_BOOL with raw value -1, the automation form of true, whatever nonzero integer was
    // written, as the legend's 7 also shows.
    chart_.Put(name, false);
    chart_.Put(name, 1);
    const Variant v = chart_.Get(name);
    EXPECT_EQ(v.Type(), com::VT_BOOL) << name;
    EXPECT_EQ(v.RawInt(), -1) << name;
  }
  Disp legend = chart_.Get("Legend");
  legend.Put("Visible", false);
  legend.Put("Visible", 7);
  EXPECT_EQ(legend.Get("Visible").RawInt(), -1);
}

TEST_F(ChartDispatch, SeriesIndexOutOfRangeFailsWithTheListMessage) {
  for (int i = 0; i < 5; ++i) AddLine("S" + std::to_string(i));
  for (const int index : {5, -1, 1000}) {
    // Indexes 5, -1 and 1000 all fall outside the five series just added. Each failure quotes the
    // index in its message and names ITChart as its source.
    const Failure f = Call(chart_, "Series", com::DISPATCH_PROPERTYGET, {Variant(index)});
    EXPECT_EQ(f.status, com::DISP_E_EXCEPTION);
    EXPECT_EQ(f.excep.Code, com::E_UNEXPECTED);
    EXPECT_EQ(f.excep.Description, "List index out of bounds (" + std::to_string(index) + ")");
    EXPECT_EQ(f.excep.Source, "ITChart");
  }
  // The typed call reports the same status and the message as error information.
  com::IDispatch* out = reinterpret_cast<com::IDispatch*>(1);
  // out starts as a non-null sentinel so the check below shows that the failing getter clears it
  // to null. The message goes to the thread's error information rather than to an exception
  // record.
  EXPECT_EQ(control_->get_aSeries(5, &out), com::E_UNEXPECTED);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(com::GetErrorInfo()->Description, "List index out of bounds (5)");
}

TEST_F(ChartDispatch, TwoSeriesAdaptersAreDistinctAndChangeOneSeries) {
  TLineSeries& first = AddLine("first");
  TLineSeries& second = AddLine("second");
  // Series and aSeries return separate adapter objects for the same index, so a change made
  // through one is seen through the other and on the engine series.
  Disp a = chart_.Get("Series", 0);
  Disp b = chart_.Get("aSeries", 0);
  EXPECT_NE(a.Object(), b.Object());
  EXPECT_EQ(a.Type()->Name, "ISeries");
  a.Put("Title", "renamed");
  EXPECT_EQ(b.Get("Title").ToString(), "renamed");
  b.Put("Color", 0x00FF00);  // an alias of SeriesColor
  EXPECT_EQ(a.Get("SeriesColor").ToI4(), 0x00FF00);
  EXPECT_EQ(first.Title(), "renamed");
  EXPECT_EQ(first.SeriesColor(), 0x00FF00);
  EXPECT_EQ(second.Title(), "second");
  // An adapter follows its series, not its position.
  control_->Chart().ExchangeSeries(0, 1);
  // After the exchange, adapter a still reads the renamed series, which now sits at index 1, while
  // a fresh Series(0) lookup reaches the series titled second.
  EXPECT_EQ(a.Get("Title").ToString(), "renamed");
  EXPECT_EQ(chart_.Get("Series", 0).ToDispatch() != nullptr, true);
  EXPECT_EQ(Disp(chart_.Get("Series", 0)).Get("Title").ToString(), "second");
}

TEST_F(ChartDispatch, AdaptersOfDestroyedObjectsFailCleanly) {
  TLineSeries& line = AddLine("gone");
  // The name is set because the disconnection message quotes it, as the last check shows.
  line.SetName("Series0");
  Disp series = chart_.Get("Series", 0);
  Disp font = Disp(series.Get("Marks")).Get("Font");
  // Deleting the engine series also takes its marks font with it, so both the series adapter and
  // the font adapter obtained through it lose their target.
  delete &line;
  // Disp::Get turns the failure into a thrown com::ComError whose text starts with "The object
  // behind ". The raw Call below shows the same failure as an exception record.
  for (const auto& [d, member] : {std::pair{&series, "Title"}, std::pair{&font, "Size"}}) {
    try {
      d->Get(member);
      ADD_FAILURE() << "a destroyed series answered";
    } catch (const com::ComError& e) {
      EXPECT_EQ(e.Code(), com::RPC_E_DISCONNECTED);
      EXPECT_EQ(std::string(e.what()).rfind("The object behind ", 0), 0u) << e.what();
    }
  }
  const Failure f = Call(series, "Title", com::DISPATCH_PROPERTYGET, {});
  EXPECT_EQ(f.status, com::DISP_E_EXCEPTION);
  EXPECT_EQ(f.excep.Code, com::RPC_E_DISCONNECTED);
  EXPECT_EQ(f.excep.Description, "The object behind Series0 no longer exists");
}

TEST_F(ChartDispatch, SubObjectGettersAnswerTheirInterfaces) {
  struct Case {
    const char* getter;
    const char* interfaceName;
  };
  const Case cases[] = {
      {"Aspect", "IAspect"}, {"Axis", "IAxes"},        {"Footer", "ITitles"},    {"Frame", "IPen"},
      {"Header", "ITitles"}, {"Legend", "ILegend"},    {"Page", "IPage"},        {"Panel", "IPanel"},
      {"Scroll", "IScroll"}, {"SubFooter", "ITitles"}, {"SubHeader", "ITitles"}, {"Walls", "IWalls"},
      {"Zoom", "IZoom"},
  };
  for (const Case& c : cases) {
    Disp object = chart_.Get(c.getter);
    ASSERT_TRUE(object) << c.getter;
    EXPECT_EQ(object.Type()->Name, c.interfaceName) << c.getter;
    // The adapter answers for its own interface and for its bases.
    const automation::TInterfaceInfo& iface = automation::GetInterface(c.interfaceName);
    void* out = nullptr;
    // The automation registry gives the interface id under that name, and QueryInterface must
    // succeed for it. The returned pointer holds a reference, which is released at once so the
    // adapter's count stays balanced.
    ASSERT_EQ(object.Object()->QueryInterface(iface.Type.Iid, &out), com::S_OK) << c.getter;
    static_cast<com::IUnknown*>(out)->Release();
  }
  // The header's text starts as "Kivplot". The puts below go through Footer, Legend.Font,
  // Axis.Left and Aspect, and each is checked on the engine object it reaches.
  EXPECT_EQ(Disp(chart_.Get("Header")).Get("Text").ToString(), "Kivplot");
  Disp(chart_.Get("Footer")).Put("Text", "bottom");
  EXPECT_EQ(control_->Chart().Foot()->Caption(), "bottom");
  Disp(Disp(chart_.Get("Legend")).Get("Font")).Put("Size", 13);
  EXPECT_EQ(control_->Chart().Legend()->Font()->Size(), 13);
  Disp(Disp(chart_.Get("Axis")).Get("Left")).Put("Inverted", true);
  EXPECT_TRUE(control_->Chart().LeftAxis()->Inverted());
  Disp(chart_.Get("Aspect")).Put("Elevation", 300);
  EXPECT_EQ(control_->Chart().View3DOptions()->Elevation(), 300);
}

TEST_F(ChartDispatch, ObjectPropertiesCopyAndEnumerationsKeepTheirAutomationValues) {
  Disp header = chart_.Get("Header");
  Disp(header.Get("Font")).Put("Size", 17);
  Disp legend = chart_.Get("Legend");
  legend.Put("Font", header.Get("Font"));  // copies the settings, keeps the legend's own font
  EXPECT_EQ(control_->Chart().Legend()->Font()->Size(), 17);
  // The legend and the title still hold separate font objects, so the put copied the values rather
  // than sharing the header's font.
  EXPECT_NE(control_->Chart().Legend()->Font(), control_->Chart().Title()->Font());

  // The mouse buttons are 1, 2 and 4 in the library and 0, 1 and 2 in the engine.
  Disp scroll = chart_.Get("Scroll");
  // The right button reads back as 2 in automation numbering, and putting 4 lands as mbMiddle in
  // the engine.
  EXPECT_EQ(scroll.Get("MouseButton").ToI4(), 2);  // right
  scroll.Put("MouseButton", 4);
  EXPECT_EQ(control_->Chart().ScrollMouseButton(), mbMiddle);
  // 3 is no automation button value, so the put fails with "Invalid property value" and the button
  // stays mbMiddle.
  const Failure f = Call(scroll, "MouseButton", com::DISPATCH_PROPERTYPUT, {Variant(3)});
  EXPECT_EQ(f.status, com::DISP_E_EXCEPTION);
  EXPECT_EQ(f.excep.Description, "Invalid property value");
  EXPECT_EQ(control_->Chart().ScrollMouseButton(), mbMiddle);
}

TEST_F(ChartDispatch, EngineFailuresBecomeStatusesAndChangeNothing) {
  Disp aspect = chart_.Get("Aspect");
  // The engine refuses a 3D percent of 0. The failure comes back as E_UNEXPECTED with a non-empty
  // description, and the setting keeps its value of 15.
  const Failure f = Call(aspect, "Chart3DPercent", com::DISPATCH_PROPERTYPUT, {Variant(0)});
  EXPECT_EQ(f.status, com::DISP_E_EXCEPTION);
  EXPECT_EQ(f.excep.Code, com::E_UNEXPECTED);
  EXPECT_FALSE(f.excep.Description.empty());
  EXPECT_EQ(control_->Chart().Chart3DPercent(), 15);

  // A typed method's own failure status passes through.
  const Failure interval = Call(chart_, "TimerInterval", com::DISPATCH_PROPERTYPUT, {Variant(-1)});
  // Here the typed TimerInterval setter itself returns E_INVALIDARG for -1, and the dispatcher
  // reports that code rather than E_UNEXPECTED.
  EXPECT_EQ(interval.status, com::DISP_E_EXCEPTION);
  EXPECT_EQ(interval.excep.Code, com::E_INVALIDARG);
}

TEST_F(ChartDispatch, CallingConventionFailures) {
  struct Case {
    const char* name;
    std::uint16_t kind;
    std::vector<Variant> args;
    com::HRESULT status;
    std::uint32_t argErr;
  };
  // ChartLink and Repaint cannot be put. Series needs its index and refuses a missing one, and
  // Width takes no argument. The string "x" sits at index 2 of the ChartRect arguments, and 70000
  // does not fit the 16-bit integer that Cursor reads back as.
  const Case cases[] = {
      {"ChartLink", com::DISPATCH_PROPERTYPUT, {Variant(3)}, com::DISP_E_MEMBERNOTFOUND, 0},
      {"Repaint", com::DISPATCH_PROPERTYPUT, {Variant(3)}, com::DISP_E_MEMBERNOTFOUND, 0},
      {"Series", com::DISPATCH_PROPERTYGET, {}, com::DISP_E_BADPARAMCOUNT, 0},
      {"Series", com::DISPATCH_PROPERTYGET, {Variant::Missing()}, com::DISP_E_PARAMNOTOPTIONAL, 0},
      {"Width", com::DISPATCH_PROPERTYGET, {Variant(1)}, com::DISP_E_BADPARAMCOUNT, 0},
      {"ChartRect",
       com::DISPATCH_METHOD,
       {Variant(1), Variant(2), Variant("x"), Variant(4)},
       com::DISP_E_TYPEMISMATCH,
       2},
      {"Cursor", com::DISPATCH_PROPERTYPUT, {Variant(70000)}, com::DISP_E_OVERFLOW, 0},
  };
  for (const Case& c : cases) {
    const Failure f = Call(chart_, c.name, c.kind, c.args);
    EXPECT_EQ(f.status, c.status) << c.name;
    EXPECT_EQ(f.argErr, c.argErr) << c.name;
  }
  // GetIDsOfNames matches names without regard to case, so "autorepaint" resolves. An id with no
  // member behind it, such as 9999, fails at Invoke.
  com::DISPID id = 0;
  EXPECT_EQ(chart_.Object()->GetIDsOfNames("NoSuchMember", &id), com::DISP_E_UNKNOWNNAME);
  EXPECT_EQ(chart_.Object()->GetIDsOfNames("autorepaint", &id), com::S_OK);
  EXPECT_EQ(chart_.Object()->Invoke(9999, com::DISPATCH_METHOD, {}, nullptr, nullptr, nullptr),
            com::DISP_E_MEMBERNOTFOUND);
}

TEST_F(ChartDispatch, ChartLevelOperations) {
  // AddSeries returns the new series' index. New series are named Series0, Series1 and so on by
  // their position.
  EXPECT_EQ(chart_.Call("AddSeries", 0).ToI4(), 0);  // scLine
  EXPECT_EQ(chart_.Call("AddSeries", 4).ToI4(), 1);  // scPoint
  EXPECT_EQ(chart_.Get("SeriesCount").ToI4(), 2);
  EXPECT_EQ(control_->Chart().Series(0)->Name(), "Series0");
  EXPECT_EQ(Disp(chart_.Get("Series", 1)).Get("Name").ToString(), "Series1");

  // A kind out of range, or one this library does not build, fails and adds nothing.
  struct Bad {
    int kind;
    const char* message;
  };
  std::vector<Bad> bad{{99, "List index out of bounds (99)"}, {-1, "List index out of bounds (-1)"}};
  std::string notBuilt;  // the first kind this library does not build yet, if any
  // Walks the kinds from scLine to scTower and stops at the first whose class is not registered,
  // so at most one "Class ... not found" case is added. If every kind is built, only the two
  // out-of-range cases run.
  for (int k = scLine; k <= scTower && notBuilt.empty(); ++k) {
    if (FindClass(SeriesClassNames[k]) == nullptr) {
      notBuilt = std::string("Class ") + SeriesClassNames[k] + " not found";
      // bad keeps notBuilt.c_str(), which stays valid because notBuilt does not change after this
      // push and outlives the loop below.
      bad.push_back({k, notBuilt.c_str()});
    }
  }
  for (const Bad& b : bad) {
    const Failure f = Call(chart_, "AddSeries", com::DISPATCH_METHOD, {Variant(b.kind)});
    EXPECT_EQ(f.status, com::DISP_E_EXCEPTION) << b.kind;
    EXPECT_EQ(f.excep.Code, com::E_UNEXPECTED) << b.kind;
    EXPECT_EQ(f.excep.Description, b.message);
    // Each failure must leave the count at the two series added above.
    EXPECT_EQ(control_->Chart().SeriesCount(), 2) << b.kind;
  }
  // Changing to kind 99 fails, and the series keeps its class.
  const Failure change = Call(chart_, "ChangeSeriesType", com::DISPATCH_METHOD, {Variant(0), Variant(99)});
  EXPECT_EQ(change.status, com::DISP_E_EXCEPTION);
  EXPECT_EQ(std::string(control_->Chart().Series(0)->ClassName()), "TLineSeries");

  chart_.Call("ChangeSeriesType", 0, 3);  // scArea
  EXPECT_EQ(std::string(control_->Chart().Series(0)->ClassName()), "TAreaSeries");
  Disp(chart_.Get("Series", 1)).Call("AddXY", 1.0, 2.0);
  // The point added to series 1 before cloning shows that CloneSeries copies the points too. The
  // clone lands at index 2.
  EXPECT_EQ(chart_.Call("CloneSeries", 1).ToI4(), 2);
  EXPECT_EQ(Disp(chart_.Get("Series", 2)).Get("Count").ToI4(), 1);
  chart_.Call("ExchangeSeries", 0, 2);
  EXPECT_EQ(std::string(control_->Chart().Series(2)->ClassName()), "TAreaSeries");
  // After the exchange, index 2 holds the area series first created as Series0, and its legend
  // title comes back as that name.
  EXPECT_EQ(chart_.Call("SeriesTitleLegend", 2).ToString(), "Series0");

  // The labels series comes back as a series adapter; none is a null object.
  Disp labels = chart_.Call("GetLabelsSeries", 3);  // atBottom
  ASSERT_TRUE(labels);
  EXPECT_EQ(labels.Type()->Name, "ISeries");
  EXPECT_EQ(chart_.Call("GetDateTimeStep", 15).ToR8(), 0.5);  // dtOneDay: a plain index
  // The result is VT_BOOL with raw -1, the automation true, not a plain integer.
  const Variant free = chart_.Call("IsFreeSeriesColor", 0x123456, true);
  EXPECT_EQ(free.Type(), com::VT_BOOL);
  EXPECT_EQ(free.RawInt(), -1);

  // Removing index 0 of three leaves two series, so index 2 is then out of range. After ClearChart
  // no series remains, and GetLabelsSeries answers a null object instead of failing.
  chart_.Call("RemoveSeries", 0);
  EXPECT_EQ(chart_.Get("SeriesCount").ToI4(), 2);
  const Failure remove = Call(chart_, "RemoveSeries", com::DISPATCH_METHOD, {Variant(2)});
  EXPECT_EQ(remove.excep.Description, "List index out of bounds (2)");
  chart_.Call("ClearChart");
  EXPECT_EQ(chart_.Get("SeriesCount").ToI4(), 0);
  EXPECT_FALSE(Disp(chart_.Call("GetLabelsSeries", 0)));
}

TEST_F(ChartDispatch, MousePositionAndDraw) {
  // MousePosition returns a point adapter bound to the control, so putting X writes through to
  // control_->MouseX().
  Disp point = chart_.Call("MousePosition");
  ASSERT_TRUE(point);
  EXPECT_EQ(point.Type()->Name, "IKivPoint2D");
  point.Put("X", 12.5);
  EXPECT_EQ(control_->MouseX(), 12.5);

  // 3D is switched off so that CalcXPos and CalcYPos give the point's place on the flat drawing.
  // Draw then renders through the bitmap device's handle, and the pixel at point 4 must carry the
  // series color.
  control_->Chart().SetView3D(false);
  TLineSeries& line = AddLine("drawn");
  for (int i = 0; i < 10; ++i) line.AddXY(i, i % 3);
  gdi::Bitmap target(400, 250, clWhite);
  gdi::BitmapDevice dc(target);
  chart_.Call("Draw", gdi::DeviceContextHandle(&dc), 0, 0, 400, 250);
  EXPECT_EQ(target.GetPixel(line.CalcXPos(4), line.CalcYPos(4)), line.SeriesColor());
  // -5 is no device handle, so Draw fails with E_INVALIDARG.
  const Failure f = Call(chart_, "Draw", com::DISPATCH_METHOD, {Variant(-5), 0, 0, 10, 10});
  EXPECT_EQ(f.status, com::DISP_E_EXCEPTION);
  EXPECT_EQ(f.excep.Code, com::E_INVALIDARG);
}

TEST_F(ChartDispatch, SeriesPointsThroughTheAdapter) {
  AddLine("points");
  Disp s = chart_.Get("Series", 0);
  // AddXY and Add return the new point's index. On put, PointValue takes the index first and the
  // value after it, and YValues reads the same stored value.
  EXPECT_EQ(s.Call("AddXY", 1.0, 2.0).ToI4(), 0);
  EXPECT_EQ(s.Call("Add", 5.0, "five").ToI4(), 1);
  EXPECT_EQ(s.Get("Count").ToI4(), 2);
  EXPECT_EQ(s.Get("PointLabel", 1).ToString(), "five");
  s.Put("PointValue", 0, 7.5);
  EXPECT_EQ(s.Get("PointValue", 0).ToR8(), 7.5);
  EXPECT_EQ(Disp(s.Get("YValues")).Get("Value", 0).ToR8(), 7.5);
  // With two points, index 2 is past the end and fails with the list message. Clear then empties
  // the series.
  const Failure f = Call(s, "PointValue", com::DISPATCH_PROPERTYGET, {Variant(2)});
  EXPECT_EQ(f.status, com::DISP_E_EXCEPTION);
  EXPECT_EQ(f.excep.Description, "List index out of bounds (2)");
  s.Call("Clear");
  EXPECT_EQ(s.Get("Count").ToI4(), 0);
}

}  // namespace
}  // namespace kiv
