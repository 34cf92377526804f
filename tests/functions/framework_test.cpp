/*
 * Tests the framework that calculated series share. The tests cover period checks, where group and
 * range periods place their results, calendar months on date axes, and bounded work for infinite
 * positions. They also cover recalculation on source changes and its order across chains of
 * series, refusal of cycles, a failing function not blocking others, sources combined index by
 * index, value sources, Assign, and moving a function to another series. Every test builds its
 * series with the fixture's Source and Calculated and reads them with PointsOf.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/axis.h"
#include "engine/datetime.h"
#include "engine/messages.h"
#include "function_fixture.h"
#include "functions/arithmetic.h"
#include "functions/fitting.h"
#include "functions/moving.h"
#include "functions/summary.h"
#include "series/line.h"

namespace kiv {
namespace {

using namespace testing_functions;
using Framework = FunctionTest;

// A negative or NaN period raises the message, and the earlier period 2 stays in place.
TEST_F(Framework, NegativePeriodIsRefusedAndKept) {
  auto* f = new TAverageKivFunction;
  Calculated(Source({1, 2}), f);
  f->SetPeriod(2);
  EXPECT_EQ(ErrorOf([&] { f->SetPeriod(-1); }), "Function Period should be >= 0");
  EXPECT_EQ(ErrorOf([&] { f->SetPeriod(std::nan("")); }), "Function Period should be >= 0");
  EXPECT_EQ(f->Period(), 2);
}

// Period 0 covers every point. The default series gets one point at the mean X of 0..9, which is
// 4.5, and the mean Y 5.5. A line series instead gets two points spanning the first and last X.
TEST_F(Framework, WholeRangeGivesOnePointOrALineSpanningTheSource) {
  TChartSeries* source = Source({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  TChartSeries* bar = Calculated(source, new TAverageKivFunction);
  ExpectPoints(PointsOf(bar), {{4.5, 5.5}});
  TLineSeries* line = Calculated(source, new TAverageKivFunction, new TLineSeries);
  ExpectPoints(PointsOf(line), {{0, 5.5}, {9, 5.5}});
}

// Period 3 over 10 points gives groups summing to 1+2+3 = 6, 4+5+6 = 15 and 7+8+9 = 24. Centre
// alignment puts them at the middle X values 1, 4 and 7, first alignment at 0, 3 and 6, and last
// alignment at 2, 5 and 8.
TEST_F(Framework, GroupsOfPointsPlaceTheirResultByAlignment) {
  TChartSeries* source = Source({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  auto* f = new TAddKivFunction;
  TChartSeries* s = Calculated(source, f);
  f->SetPeriod(3);  // point 9 is left over and gives nothing
  ExpectPoints(PointsOf(s), {{1, 6}, {4, 15}, {7, 24}});
  f->SetPeriodAlign(paFirst);
  ExpectPoints(PointsOf(s), {{0, 6}, {3, 15}, {6, 24}});
  f->SetPeriodAlign(paLast);
  ExpectPoints(PointsOf(s), {{2, 6}, {5, 15}, {8, 24}});
  f->SetPeriod(0.3);  // groups of at least one point
  // A period below 1 counts as 1, so every point is its own group.
  EXPECT_EQ(s->Count(), 10);
  f->SetPeriod(11);
  // A period larger than the 10 points leaves no full group.
  EXPECT_EQ(s->Count(), 0);
}

// Ranges of 7 in X starting at 0: [0, 7) sums 1+2+3 = 6, [7, 14) holds no point and gives 0, and
// [14, 21) sums 4+5 = 9.
TEST_F(Framework, RangesOfXGiveZeroWhereTheyHoldNoPoint) {
  TChartSeries* source = SourceXY({{0, 1}, {1, 2}, {6, 3}, {15, 4}, {16, 5}});
  auto* f = new TAddKivFunction;
  TChartSeries* s = Calculated(source, f);
  f->BeginUpdate();
  f->SetPeriod(7);
  f->SetPeriodStyle(psRange);
  f->SetPeriodAlign(paFirst);
  f->EndUpdate();
  ExpectPoints(PointsOf(s), {{0, 6}, {7, 0}, {14, 9}});
  f->SetPeriodAlign(paLast);  // the end of a range is just below the next one
  // The results sit 0.007 below the next range's start, so 6.993 lies just under 7.
  ExpectPoints(PointsOf(s), {{6.993, 6}, {13.993, 0}, {20.993, 9}});
}

// Each day has Y 1, so counts equal days. With range style on a date-time axis, a period of 30
// gives calendar months: January 31, February 29 in 2024, and March 31.
TEST_F(Framework, MonthRangesFollowTheCalendarOnADateTimeAxis) {
  TChartSeries* source = AddSeries();
  source->XValues()->SetDateTime(true);
  const TDateTime start = EncodeDate(2024, 1, 1);
  for (int d = 0; d < 91; ++d) source->AddXY(start + d, 1);  // 1 January to 31 March
  auto* f = new TCountKivFunction;
  TChartSeries* s = Calculated(source, f);
  f->BeginUpdate();
  f->SetPeriod(30);  // the one-month step
  f->SetPeriodStyle(psRange);
  f->SetPeriodAlign(paFirst);
  f->EndUpdate();
  ExpectPoints(PointsOf(s), {{start, 31}, {EncodeDate(2024, 2, 1), 29}, {EncodeDate(2024, 3, 1), 31}});
  chart.BottomAxis()->SetExactDateTime(false);
  f->Recalculate();  // plain 30-day ranges now
  // With exact date-times off, the first range is 30 days and holds 30 daily points.
  EXPECT_EQ(s->YValues()->Value(0), 30);
}

// An infinite X could make range stepping endless. The count must stay above two and at most
// 1,000,002, so the ranges stop after bounded work.
TEST_F(Framework, FarOutlyingPositionsEndTheRangesInBoundedWork) {
  TChartSeries* source = SourceXY({{0, 1}, {1, 2}, {std::numeric_limits<double>::infinity(), 3}});
  auto* f = new TAddKivFunction;
  TChartSeries* s = Calculated(source, f);
  f->BeginUpdate();
  f->SetPeriod(1);
  f->SetPeriodStyle(psRange);
  f->EndUpdate();
  EXPECT_GT(s->Count(), 2);
  EXPECT_LE(s->Count(), 1'000'002);
}

// Momentum with period 5 needs five points, so four give nothing. Once a fifth is added, the
// single result lies at the window's last X, 4, with 16 − 1 = 15.
TEST_F(Framework, MovingWindowsEndAtTheirLastPoint) {
  TChartSeries* source = Source({1, 2, 4, 8});
  auto* f = new TMomentumFunction;
  TChartSeries* s = Calculated(source, f);
  f->SetPeriod(5);
  EXPECT_EQ(s->Count(), 0);
  source->BeginUpdate();
  source->AddXY(4, 16);
  source->EndUpdate();
  ExpectPoints(PointsOf(s), {{4, 15}});
}

// Counting tallies AddPoints calls. Changing a value recalculates once, giving 11+2+3 = 16. A
// single Add waits, and a BeginUpdate/EndUpdate block recalculates once for both adds:
// 11+2+3+5+6+7 = 34 at the mean X 2.5.
TEST_F(Framework, ChangesOfTheSourceRecalculate) {
  TChartSeries* source = Source({1, 2, 3});
  auto* f = new Counting<TAddKivFunction>;
  TChartSeries* s = Calculated(source, f);
  ExpectPoints(PointsOf(s), {{1, 6}});
  f->calls = 0;
  source->YValues()->SetValue(0, 11);
  ExpectPoints(PointsOf(s), {{1, 16}});
  EXPECT_EQ(f->calls, 1);
  source->Add(5);  // single adds wait for a refresh
  EXPECT_EQ(f->calls, 1);
  source->BeginUpdate();
  source->Add(6);
  source->Add(7);
  source->EndUpdate();
  EXPECT_EQ(f->calls, 2);
  ExpectPoints(PointsOf(s), {{2.5, 34}});
}

TEST_F(Framework, EveryDependentRecalculatesOnceAfterItsSources) {
  // a -> b = moving average of a; c = a + b; d = average of c.
  TChartSeries* a = Source({2, 4, 6, 8});
  auto* fb = new Counting<TMovingAverageFunction>;
  TChartSeries* b = Calculated(a, fb);
  fb->SetPeriod(2);
  auto* fc = new Counting<TAddKivFunction>;
  TChartSeries* c = Calculated(a, fc);
  c->AddDataSource(b);
  auto* fd = new Counting<TAverageKivFunction>;
  TChartSeries* d = Calculated(c, fd);
  fb->calls = fc->calls = fd->calls = 0;

  // With a = 2, 4, 6, 10, b's pairs average to 3, 5 and 8 at X 1..3. c adds index by index: 2+3 =
  // 5, 4+5 = 9, 6+8 = 14, and 10 alone. d averages to 38/4 = 9.5. Each function runs exactly once,
  // so c and d run after their sources.
  a->YValues()->SetValue(3, 10);
  EXPECT_EQ(fb->calls, 1);
  EXPECT_EQ(fc->calls, 1);
  EXPECT_EQ(fd->calls, 1);
  ExpectPoints(PointsOf(b), {{1, 3}, {2, 5}, {3, 8}});
  ExpectPoints(PointsOf(c), {{0, 5}, {1, 9}, {2, 14}, {3, 10}});
  ExpectPoints(PointsOf(d), {{1.5, 9.5}});
}

// a feeds b, and b feeds c, so making c the source of a would close a loop. The call is refused,
// and a keeps no source and its two points.
TEST_F(Framework, ASourceCycleIsRefused) {
  TChartSeries* a = Source({1, 2});
  TChartSeries* b = Calculated(a, new TMovingAverageFunction);
  TChartSeries* c = Calculated(b, new TAddKivFunction);
  EXPECT_EQ(ErrorOf([&] { a->SetDataSource(c); }), "Circular Series dependences are not allowed");
  EXPECT_EQ(a->DataSource(), nullptr);
  EXPECT_EQ(a->Count(), 2);
}

// With the default degree 5 and three points, the fit gives nothing and raises no error. Degree 2
// with all X equal raises an error. The edit still updates the sum despite the fit's error: 5+2+3
// = 10 at X 1.
TEST_F(Framework, AFailingCalculationLeavesTheOthersUpToDate) {
  TChartSeries* a = SourceXY({{1, 1}, {1, 2}, {1, 3}});
  auto* fit = new TCurveFittingFunction;
  Calculated(a, fit);  // three points, five coefficients: nothing to fit yet
  TChartSeries* sum = Calculated(a, new TAddKivFunction);
  EXPECT_EQ(ErrorOf([&] { fit->SetPolyDegree(2); }), "Cannot process fitting");  // all X equal
  EXPECT_EQ(ErrorOf([&] { a->YValues()->SetValue(0, 5); }), "Cannot process fitting");
  ExpectPoints(PointsOf(sum), {{1, 10}});
}

TEST_F(Framework, ManySourcesCombineIndexByIndex) {
  TChartSeries* a = Source({10, 20});
  a->SetPointLabel(1, "second");
  TChartSeries* b = Source({3});
  auto* f = new TSubtractKivFunction;
  TChartSeries* s = Calculated(a, f);
  s->AddDataSource(b);
  // Subtraction goes index by index: 10 − 3 = 7. Index 1 has no point in b, so it keeps a's 20.
  ExpectPoints(PointsOf(s), {{0, 7}, {1, 20}});
  EXPECT_EQ(s->PointLabel(1), "second");  // labels come from the source with most points
}

// The value source "HIGH" makes the function read the High list (5, 9), whose highest is 9. An
// empty value source reads the Y values 4 and 8, giving 8. X is the middle, 0.5.
TEST_F(Framework, ValueSourceChoosesTheListRead) {
  auto* source = AddSeries(new OHLCSeries);
  source->AddCandle(0, 1, 5, 0, 4);
  source->AddCandle(1, 2, 9, 1, 8);
  auto* f = new THighKivFunction;
  TChartSeries* s = AddSeries();
  s->SetFunction(f);
  s->YValues()->SetValueSource("HIGH");
  s->SetDataSource(source);
  ExpectPoints(PointsOf(s), {{0.5, 9}});
  s->YValues()->SetValueSource("");
  ExpectPoints(PointsOf(s), {{0.5, 8}});
}

TEST_F(Framework, AssignCopiesThePublishedSettingsOnly) {
  TChartSeries* source = Source({1, 2, 3, 4});
  auto* from = new TMovingAverageFunction;
  from->SetName("From");
  from->SetPeriod(3);
  from->SetWeightedIndex(true);
  from->SetPeriodAlign(paLast);
  auto* to = new TMovingAverageFunction;
  to->SetName("To");
  TChartSeries* s = Calculated(source, to);
  // Assign copies period, weighting and alignment but keeps the target's name.
  to->Assign(*from);
  EXPECT_EQ(to->Name(), "To");
  EXPECT_EQ(to->Period(), 3);
  EXPECT_TRUE(to->WeightedIndex());
  EXPECT_EQ(to->PeriodAlign(), paLast);
  // The weighted average with period 3 over 1, 2, 3 gives (1·1+2·2+3·3)/6 = 14/6 at the last X 2.
  // Over 2, 3, 4 it gives (2+6+12)/6 = 20/6 at X 3.
  ExpectPoints(PointsOf(s), {{2, 14.0 / 6}, {3, 20.0 / 6}});
  TAddKivFunction other;
  other.SetPeriod(2);
  to->Assign(other);  // the settings both classes share
  EXPECT_EQ(to->Period(), 2);
  // The add function has no weighting setting, so the earlier value stays.
  EXPECT_TRUE(to->WeightedIndex());
  // from was never attached to a series, so the test frees it.
  delete from;
}

TEST_F(Framework, MovingTheFunctionToAnotherSeries) {
  TChartSeries* source = Source({1, 2, 3});
  auto* f = new TAddKivFunction;
  TChartSeries* first = Calculated(source, f);
  TChartSeries* second = AddSeries();
  second->SetDataSource(source);
  // Moving the function detaches it from first and recalculates second: 1+2+3 = 6 at the middle X
  // 1.
  f->SetParentSeries(second);
  EXPECT_EQ(first->FunctionType(), nullptr);
  EXPECT_EQ(second->FunctionType(), f);
  ExpectPoints(PointsOf(second), {{1, 6}});
  delete second;  // frees the function with it
  EXPECT_EQ(first->FunctionType(), nullptr);
}

}  // namespace
}  // namespace kiv
