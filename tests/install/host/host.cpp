// A host program outside the tree: a line of five points drawn into the PNG file it is given.
#include "chart/chart.h"
#include "control/register_all.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"
#include "series/line.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  kiv::RegisterAll();
  kiv::TChart chart;
  chart.SetBounds(0, 0, 320, 200);
  auto* line = new kiv::TLineSeries;
  chart.AddSeries(line);
  line->SetSeriesColor(kiv::clRed);
  for (double v : {3.0, 5.0, 2.0, 8.0, 6.0}) line->Add(v);
  kiv::image::WritePng(*chart.CreateBitmap(kiv::clWhite, {0, 0, 320, 200}), argv[1]);
  return 0;
}
