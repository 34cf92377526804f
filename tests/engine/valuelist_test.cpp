/*
 * Exercises TChartValueList, a growable array of doubles that an owning series or a null owner can
 * hold. AddInOrder places each value according to the list's Order setting, and reading any
 * statistic recomputes cached figures only while Modified is set. Assign and the stored-property
 * checks cover the settings a list saves, apart from its values. IndexQuickSort is tested on its
 * own through compare and swap callbacks, and then through Sort, which moves whole points of the
 * owning series.
 */
#include "engine/valuelist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/propvalue.h"
#include "engine/messages.h"
#include "engine/series.h"

namespace kiv {
namespace {

// Copies the list's contiguous storage into a vector so a whole list can be compared in one
// expectation; Data() must point at Count() doubles.
std::vector<double> Values(const TChartValueList& list) {
  return std::vector<double>(list.Data(), list.Data() + list.Count());
}

TEST(ValueList, AscendingAddsKeepOrderAndReturnPositions) {
  TChartValueList list(nullptr, "X");
  list.SetOrder(loAscending);
  std::vector<std::int32_t> indices;
  // Traced: 5 lands at 0; 3 goes before it at 0; the second 3 goes behind the first at 1; 7 goes
  // to the end at 3.
  for (double v : {5.0, 3.0, 3.0, 7.0}) indices.push_back(list.AddInOrder(v));
  EXPECT_EQ(indices, (std::vector<std::int32_t>{0, 0, 1, 3}));
  EXPECT_EQ(Values(list), (std::vector<double>{3, 3, 5, 7}));
}

TEST(ValueList, DescendingAndUnorderedAdds) {
  TChartValueList desc(nullptr, "Y");
  desc.SetOrder(loDescending);
  for (double v : {1.0, 3.0, 2.0}) desc.AddInOrder(v);
  EXPECT_EQ(Values(desc), (std::vector<double>{3, 2, 1}));

  TChartValueList none(nullptr, "Y");
  // Without SetOrder the values stay in arrival order.
  for (double v : {1.0, 3.0, 2.0}) none.AddInOrder(v);
  EXPECT_EQ(Values(none), (std::vector<double>{1, 3, 2}));
}

TEST(ValueList, EqualKeysKeepArrivalOrder) {
  // Equal values go after the ones already there: the index of the second 3 is behind the first.
  TChartValueList list(nullptr, "X");
  list.SetOrder(loAscending);
  list.AddInOrder(3);
  list.AddInOrder(9);
  EXPECT_EQ(list.AddInOrder(3), 1);
}

TEST(ValueList, StatisticsAreLazyAndZeroWhenEmpty) {
  TChartValueList list(nullptr, "Y");
  EXPECT_EQ(list.MinValue(), 0);
  EXPECT_EQ(list.MaxValue(), 0);
  EXPECT_EQ(list.Total(), 0);
  EXPECT_EQ(list.TotalABS(), 0);
  list.AddInOrder(-4);
  list.AddInOrder(6);
  // Adds leave Modified set until a statistic is read; the read recomputes and clears it.
  EXPECT_TRUE(list.Modified());
  EXPECT_EQ(list.MinValue(), -4);
  EXPECT_FALSE(list.Modified());
  EXPECT_EQ(list.MaxValue(), 6);
  // Total is -4 + 6 = 2, TotalABS is 4 + 6 = 10, and Range is max minus min, 6 - (-4) = 10.
  EXPECT_EQ(list.Total(), 2);
  EXPECT_EQ(list.TotalABS(), 10);
  EXPECT_EQ(list.Range(), 10);
  list.Delete(0);
  // The delete marks the list modified again, so the minimum is recomputed from the remaining 6.
  EXPECT_EQ(list.MinValue(), 6);
}

TEST(ValueList, ScrollRotatesWithoutRecomputing) {
  TChartValueList list(nullptr, "Y");
  for (double v : {1.0, 2.0, 3.0}) list.AddInOrder(v);
  EXPECT_EQ(list.MaxValue(), 3);
  // Scroll moves the first value to the end. The set of values is unchanged, so the cached maximum
  // still holds and Modified stays clear.
  list.Scroll();
  EXPECT_EQ(Values(list), (std::vector<double>{2, 3, 1}));
  EXPECT_FALSE(list.Modified());
  EXPECT_EQ(list.MaxValue(), 3);

  TChartValueList empty(nullptr, "Y");
  // An empty list scrolls without error.
  empty.Scroll();
  EXPECT_EQ(empty.Count(), 0);
}

TEST(ValueList, Locate) {
  TChartValueList list(nullptr, "Y");
  for (double v : {1.0, 2.5, 2.5}) list.AddInOrder(v);
  // Locate answers the first matching index, or -1 when no value matches.
  EXPECT_EQ(list.Locate(2.5), 1);
  EXPECT_EQ(list.Locate(4), -1);
}

TEST(ValueList, InsertDeleteAndRanges) {
  TChartValueList list(nullptr, "Y");
  for (double v : {1.0, 2.0, 3.0, 4.0, 5.0}) list.AddInOrder(v);
  list.InsertAt(0, 9);
  // An index equal to Count appends.
  list.InsertAt(6, 8);
  EXPECT_EQ(Values(list), (std::vector<double>{9, 1, 2, 3, 4, 5, 8}));
  // Removes three values starting at index 1, here 1, 2 and 3.
  list.Delete(1, 3);
  EXPECT_EQ(Values(list), (std::vector<double>{9, 4, 5, 8}));
  list.Delete(3);
  EXPECT_EQ(Values(list), (std::vector<double>{9, 4, 5}));
  EXPECT_EQ(list.First(), 9);
  EXPECT_EQ(list.Last(), 5);
  // Overwrites each value with its own index.
  list.FillSequence();
  EXPECT_EQ(Values(list), (std::vector<double>{0, 1, 2}));
  list.ClearValues();
  EXPECT_EQ(list.Count(), 0);
}

TEST(ValueList, CompareFollowsOrder) {
  TChartValueList list(nullptr, "Y");
  list.AddInOrder(1);
  list.AddInOrder(2);
  list.SetOrder(loAscending);
  // Compare answers -1, 0 or 1 for ascending order, and the sign flips for descending.
  EXPECT_EQ(list.Compare(0, 1), -1);
  EXPECT_EQ(list.Compare(1, 1), 0);
  list.SetOrder(loDescending);
  EXPECT_EQ(list.Compare(0, 1), 1);
}

TEST(ValueList, GrowthStartsWithTheStepAndStaysAmortised) {
  const std::int32_t saved = ValueListGrowthStep;
  // The step is a global, so it is restored once the first allocation has used 5000 doubles.
  ValueListGrowthStep = 5000;
  TChartValueList list(nullptr, "Y");
  list.AddInOrder(1);
  EXPECT_EQ(list.CapacityBytes(), 5000 * sizeof(double));
  ValueListGrowthStep = saved;
  for (int i = 0; i < 100000; ++i) list.AddInOrder(i);
  // Geometric growth: never more than twice what is used.
  EXPECT_LE(list.CapacityBytes(), 2 * sizeof(double) * list.Count());
  // The first value, 1, sits at index 0, so index 100000 holds the last loop value, 99999.
  EXPECT_EQ(list.Value(100000), 99999);
}

TEST(ValueList, AssignCopiesSettingsNotValues) {
  TChartValueList a(nullptr, "A"), b(nullptr, "B");
  a.SetOrder(loDescending);
  a.SetDateTime(true);
  a.SetValueSource("Close");
  a.AddInOrder(4);
  // Copies order, DateTime and ValueSource, but neither the values nor the name.
  b.Assign(a);
  EXPECT_EQ(b.Order(), loDescending);
  EXPECT_TRUE(b.DateTime());
  EXPECT_EQ(b.ValueSource(), "Close");
  EXPECT_EQ(b.Count(), 0);
  EXPECT_EQ(b.Name(), "B");
}

TEST(ValueList, DateTimeStoredOnlyWhenNotDefault) {
  TChartValueList list(nullptr, "X");
  const TPropInfo& dateTime = *TChartValueList::Info.FindProperty("DateTime");
  EXPECT_FALSE(IsPropertyStored(dateTime, list));
  list.SetDateTime(true);
  EXPECT_TRUE(IsPropertyStored(dateTime, list));
  // Storing compares DateTime with its default, so once the default matches, the property is no
  // longer stored.
  list.SetDefaultDateTime(true);
  EXPECT_TRUE(list.DateTime());
  EXPECT_FALSE(IsPropertyStored(dateTime, list));
}

TEST(ValueList, ObsoleteMultiplierIsReadButNeverWritten) {
  std::vector<std::string> shown;
  TMessageBoxHandler saved = ErrorMessageHandler;
  ErrorMessageHandler = [&](const std::string& caption, const std::string& text) {
    EXPECT_EQ(caption, "");
    shown.push_back(text);
  };
  TChartValueList list(nullptr, "Y");
  // A multiplier of 1.0 is accepted silently; any other value reports through the global handler
  // with an empty caption.
  SetPropValue(list, "Multiplier", 1.0);
  EXPECT_TRUE(shown.empty());
  SetPropValue(list, "Multiplier", 2.5);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0],
            "Error: Multiplier property is obsolete.\rModify KivDefs (enable Multiplier) and recompile.");
  ErrorMessageHandler = saved;

  const TPropInfo* multiplier = TChartValueList::Info.FindProperty("Multiplier");
  ASSERT_NE(multiplier, nullptr);
  EXPECT_FALSE(IsPropertyStored(*multiplier, list));
}

TEST(IndexQuickSort, SortsLikeStdSort) {
  std::mt19937 gen(7);
  // Random keys, many duplicates, sorted and reversed runs, and lengths around the edges.
  for (int round = 0; round < 200; ++round) {
    // Lengths run from 0 to 39 and jump by 3000 from round 150 onward; n = 0 passes an upper bound
    // of -1.
    const int n = round % 40 + (round >= 150 ? 3000 : 0);
    std::vector<int> keys(n);
    for (int i = 0; i < n; ++i) {
      switch (round % 4) {
        case 0:
          keys[i] = static_cast<int>(gen() % 1000);
          break;
        case 1:
          keys[i] = static_cast<int>(gen() % 3);
          break;
        case 2:
          keys[i] = i;
          break;
        default:
          keys[i] = n - i;
          break;
      }
    }
    std::vector<int> expected = keys;
    std::sort(expected.begin(), expected.end());
    auto compare = [&](std::int32_t a, std::int32_t b) {
      return keys[a] < keys[b] ? -1 : (keys[a] > keys[b] ? 1 : 0);
    };
    auto swap = [&](std::int32_t a, std::int32_t b) { std::swap(keys[a], keys[b]); };
    // Sorts the inclusive range using only the callbacks, never touching keys directly.
    IndexQuickSort(0, n - 1, compare, swap);
    ASSERT_EQ(keys, expected) << "round " << round;
  }
}

TEST(ValueList, SortMovesWholePointsOfTheOwner) {
  TChartSeries series;
  series.XValues()->SetOrder(loNone);
  series.AddXY(3, 30, "c");
  series.AddXY(1, 10, "a");
  series.AddXY(2, 20, "b");
  // With loNone, Sort leaves the points as they are.
  series.XValues()->Sort();  // loNone: untouched
  EXPECT_EQ(Values(*series.XValues()), (std::vector<double>{3, 1, 2}));
  series.XValues()->SetOrder(loAscending);
  // Each swap moves a whole point, so Y values and labels follow their X values.
  series.XValues()->Sort();
  EXPECT_EQ(Values(*series.XValues()), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(Values(*series.YValues()), (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(series.PointLabel(0), "a");
  EXPECT_EQ(series.PointLabel(2), "c");
}

}  // namespace
}  // namespace kiv
