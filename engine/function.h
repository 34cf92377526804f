// The function framework: a calculated series is an ordinary series whose points a function
// object produces from one or more source series (or, for formulas, from nothing). The base
// walks the source points as a whole, in groups of a number of points or in ranges of X
// (the period), and adds the results to its series; concrete functions supply the value of
// one range of source points (CalculateRange) or of several sources at one index
// (CalculateAcross), or replace the whole add step.
#pragma once

#include <cstdint>
#include <vector>

#include "core/component.h"

namespace kiv {

class TChartSeries;
class TChartValueList;
class TCustomAxisPanel;

enum TFunctionPeriodStyle : std::uint8_t { psNumPoints = 0, psRange = 1 };
enum TFunctionPeriodAlign : std::uint8_t { paFirst = 0, paCenter = 1, paLast = 2 };

extern const char* const FunctionPeriodStyleNames[2];
extern const char* const FunctionPeriodAlignNames[3];

class TKivFunction : public TComponent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TKivFunction(TComponent* owner = nullptr);
  ~TKivFunction() override;

  // 0: one result over all source points; otherwise a number of points (psNumPoints) or a
  // span of X (psRange) per result. A negative value raises ChartException.
  double Period() const { return period_; }
  void SetPeriod(double value);
  // The Period the class starts with, which is not stored.
  double DefaultPeriod() const { return defaultPeriod_; }
  TFunctionPeriodStyle PeriodStyle() const { return periodStyle_; }
  void SetPeriodStyle(TFunctionPeriodStyle value);
  // The X at which a group's result is placed.
  TFunctionPeriodAlign PeriodAlign() const { return periodAlign_; }
  void SetPeriodAlign(TFunctionPeriodAlign value);

  // The series that owns the function and receives its points.
  TChartSeries* ParentSeries() const { return parentSeries_; }
  // Moves the function to another series, which takes it over (and frees the function it had).
  void SetParentSeries(TChartSeries* series);

  // Whether the editor offers Period.
  bool CanUsePeriod() const { return canUsePeriod_; }
  // Functions that produce points without any source (formulas).
  bool NoSourceRequired() const { return noSourceRequired_; }
  // Functions that work on one source series only.
  bool SingleSource() const { return singleSource_; }

  // Whether the function can calculate from this source series; the base accepts every series.
  virtual bool IsValidSource(const TChartSeries* source) const;

  // Adds the function's points to the parent series, which the caller cleared: nothing while
  // updating or without a source (unless no source is needed); the many-sources step when the
  // parent has more than one data source; else, when the source has points, DoCalculation.
  virtual void AddPoints(TChartSeries* source);

  // The value of source points first..last (both -1: all points). The base gives 0.
  virtual double CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last);
  // The value across several sources at one point index. The base gives 0.
  virtual double CalculateAcross(const std::vector<TChartSeries*>& sources, std::int32_t index);

  // Sets up a small preview chart of the function for galleries (the base does nothing).
  virtual void PrepareForGallery(TCustomAxisPanel* chart);

  // Asks the parent series to refresh, unless updating.
  void Recalculate();
  void BeginUpdate() { updating_ = true; }
  // Clears updating and recalculates.
  void EndUpdate();
  bool Updating() const { return updating_; }

  // The list the function reads from a source: the one named by the parent's main list
  // ValueSource (by upper-case name, falling back to YValues), else the source's main list.
  TChartValueList* ValueList(const TChartSeries* source) const;

  // Copies the published settings of another function (and recalculates once).
  void Assign(const TPersistent& source) override;

 protected:
  // Adds the result v of a range at position x: AddXY(x, v) when the source has vertical
  // values, AddXY(v, x) otherwise.
  void AddFunctionPoint(const TChartSeries* source, double x, double v);
  // Collects results and adds them to the parent a block at a time (AddXY per point costs more
  // than most calculations). Only for loops that do not read the parent's points meanwhile.
  class TResults {
   public:
    TResults(TKivFunction& function, const TChartSeries* source);
    TResults(const TResults&) = delete;
    TResults& operator=(const TResults&) = delete;
    // Adds the result v at position x, as AddFunctionPoint would.
    void Add(double x, double v) {
      x_[n_] = x;
      v_[n_] = v;
      if (++n_ == kBlock) Flush();
    }
    // Hands the collected results to the parent; call it once the loop is done.
    void Flush();

   private:
    static constexpr std::size_t kBlock = 2048;
    TChartSeries* parent_;
    bool vertical_;
    std::size_t n_ = 0;
    std::vector<double> x_, v_;
  };

  // Makes room in the parent's lists for count more points (a guess that is too high only
  // costs memory; too low, a later growth).
  void ReserveResults(std::int64_t count);
  // Adds the result of CalculateRange(source, first, last) at x.
  virtual void CalculatePeriod(TChartSeries* source, double x, std::int32_t first, std::int32_t last);
  // Period 0: one result over all points (two spanning the range for line-like parents).
  virtual void CalculateAllPoints(TChartSeries* source, TChartValueList* positions);
  // One result per group of points or range of X.
  virtual void CalculateByPeriod(TChartSeries* source, TChartValueList* positions);
  // The add-all-points step: CalculateAllPoints or CalculateByPeriod.
  virtual void DoCalculation(TChartSeries* source, TChartValueList* positions);

  void SetCanUsePeriod(bool value) { canUsePeriod_ = value; }
  void SetNoSourceRequired(bool value) { noSourceRequired_ = value; }
  void SetSingleSource(bool value) { singleSource_ = value; }
  // The Period a class starts with (moving functions start at 1); it is not stored.
  void InitPeriod(double value) { period_ = defaultPeriod_ = value; }

  // Stores a changed setting and recalculates.
  template <class T>
  void Change(T& field, T value) {
    if (field == value) return;
    field = value;
    Recalculate();
  }

 private:
  friend class TChartSeries;
  void CalculateManySources(TChartSeries* source);

  TChartSeries* parentSeries_ = nullptr;
  double period_ = 0;
  double defaultPeriod_ = 0;
  TFunctionPeriodStyle periodStyle_ = psNumPoints;
  TFunctionPeriodAlign periodAlign_ = paCenter;
  bool canUsePeriod_ = true;
  bool noSourceRequired_ = false;
  bool singleSource_ = false;
  bool updating_ = false;
};

// A function over a sliding window of Period points, one result at the last point of each
// window: n - w + 1 results for n source points and w = round(Period) (at least 1), none for
// fewer than w points. Period style and alignment are not used. The results reach the parent
// in blocks, so CalculateRange of a moving function must not read the parent's points.
class TKivMovingFunction : public TKivFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TKivMovingFunction(TComponent* owner = nullptr);

  // The window length used: round(Period), at least 1.
  std::int32_t WindowLength() const;

 protected:
  void DoCalculation(TChartSeries* source, TChartValueList* positions) override;
};

}  // namespace kiv
