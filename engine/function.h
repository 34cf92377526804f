// The hook between a series and the function that calculates its points from other series.
// The full function framework (periods, groups, many sources) builds on this class.
#pragma once

#include "core/component.h"

namespace kiv {

class TChartSeries;

class TKivFunction : public TComponent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TKivFunction(TComponent* owner = nullptr);
  ~TKivFunction() override;

  // The series that owns the function and receives its points.
  TChartSeries* ParentSeries() const { return parentSeries_; }
  // Moves the function to another series, which takes it over (and frees the function it had).
  void SetParentSeries(TChartSeries* series);

  // Functions that produce points without any source (formulas).
  bool NoSourceRequired() const { return noSourceRequired_; }

  // Whether the function can calculate from this source series; the base accepts every series.
  virtual bool IsValidSource(const TChartSeries* source) const;
  // Adds the function's points to the parent series, which was cleared before; source is
  // none for functions that need no source. The base adds nothing.
  virtual void AddPoints(TChartSeries* source);

  // Asks the parent series to refresh, unless updating.
  void Recalculate();
  void BeginUpdate() { updating_ = true; }
  void EndUpdate();
  bool Updating() const { return updating_; }

 protected:
  void SetNoSourceRequired(bool value) { noSourceRequired_ = value; }

 private:
  friend class TChartSeries;
  TChartSeries* parentSeries_ = nullptr;
  bool noSourceRequired_ = false;
  bool updating_ = false;
};

}  // namespace kiv
