// The series kinds of the library in the registry: order, captions, pages, creation by name.
#include "series/register.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "chart/factory.h"
#include "chart/gallery.h"
#include "chart/registry.h"
#include "series/bar.h"
#include "series/line.h"
#include "series/pie.h"

namespace kiv {
namespace {

// Finds the first entry for a series class with no calc function class; entries with a function
// class are passed over; -1 when none is found.
int IndexOf(const TClassInfo& info) {
  const TKivSeriesTypes& types = KivSeriesTypes();
  for (int i = 0; i < types.Count(); ++i)
    if (types[i].ChartSeriesClass == &info && types[i].CalcFunctionClass == nullptr) return i;
  return -1;
}

TEST(SeriesKinds, RegisteredInGalleryOrderWithCaptionsAndCounts) {
  RegisterSeriesKinds();
  RegisterSeriesKinds();  // again: nothing changes
  struct Kind {
    const TClassInfo* info;
    const char* caption;
    int samples;
  };
  // Each index must exceed the one before, so the kinds appear in the listed order.
  int previous = -1;
  for (const Kind& k :
       {Kind{&TLineSeries::Info, "Line", 2}, Kind{&TBarSeries::Info, "Bar", 2},
        Kind{&THorizBarSeries::Info, "Horizontal\rBar", 2}, Kind{&TAreaSeries::Info, "Area", 2},
        Kind{&TPointSeries::Info, "Point", 2}, Kind{&TPieSeries::Info, "Pie", 1},
        Kind{&THorizLineSeries::Info, "Horizontal\rLine", 1},
        Kind{&THorizAreaSeries::Info, "Horizontal\rArea", 1}}) {
    SCOPED_TRACE(k.info->Name);
    const int index = IndexOf(*k.info);
    ASSERT_GT(index, previous);
    previous = index;
    const TKivSeriesType& entry = KivSeriesTypes()[index];
    EXPECT_EQ(entry.Caption(), k.caption);
    EXPECT_EQ(entry.Page(), "Standard");
    // Sample counts are 2 for the first five kinds and 1 for the others.
    EXPECT_EQ(entry.SampleSeriesCount, k.samples);
    EXPECT_FALSE(GalleryLooksOf(entry).empty());
  }
  // A carriage return in a caption breaks it over two lines; an instance's gallery caption matches
  // its registered one.
  THorizLineSeries horizontal;
  EXPECT_EQ(GalleryCaptionOf(horizontal), "Horizontal\rLine");
  THorizBarSeries bars;
  EXPECT_EQ(GalleryCaptionOf(bars), "Horizontal\rBar");
  // The donut is only checked for its caption and the Extended page, not for its place.
  const int donut = IndexOf(TDonutSeries::Info);
  ASSERT_GE(donut, 0);
  EXPECT_EQ(KivSeriesTypes()[donut].Caption(), "Donut");
  EXPECT_EQ(KivSeriesTypes()[donut].Page(), "Extended");
}

TEST(SeriesKinds, EveryRegisteredKindIsCreatedByName) {
  RegisterSeriesKinds();
  TComponent form;
  TChart chart(&form);
  for (const auto& kind : KivSeriesTypes()) {
    // Entries with no series class are skipped, since there is no name to create them by.
    if (kind->ChartSeriesClass == nullptr) continue;
    SCOPED_TRACE(kind->ChartSeriesClass->Name);
    // Each series class is created by its name for the form and placed in the chart.
    TChartSeries* s = CreateNewSeries(&form, &chart, kind->ChartSeriesClass->Name);
    EXPECT_EQ(&s->ClassInfo(), kind->ChartSeriesClass);
    EXPECT_EQ(s->ParentChart(), &chart);
  }
}

}  // namespace
}  // namespace kiv
