// Assign of the series kinds through their class descriptions: the properties that the
// classes below TChartSeries publish are copied by their own setters and sub-objects by
// their own Assign (the series core copies its own settings by hand, without the chart and
// source links its description also names). Included only by the series' source files.
#pragma once

#include "core/persistent.h"
#include "engine/series.h"

namespace kiv {

inline void AssignSeriesKindProperties(TPersistent& dest, const TPersistent& source) {
  if (&dest == &source) return;
  for (const TClassInfo* c = &CommonClass(dest.ClassInfo(), source.ClassInfo());
       c != nullptr && c != &TChartSeries::Info && c->InheritsFrom(TChartSeries::Info); c = c->Parent) {
    for (const TPropInfo& p : c->Props) {
      if (p.Legacy) continue;
      if (p.Kind != TPropKind::Object) {
        AssignProperty(p, dest, source);
      } else if (p.GetObject) {
        // A sub-object is copied into the destination's own; one the source lacks is left as it is.
        TPersistent* to = p.GetObject(dest);
        const TPersistent* from = p.GetObject(source);
        if (to != nullptr && from != nullptr && to != from) to->Assign(*from);
      }
    }
  }
}

}  // namespace kiv
