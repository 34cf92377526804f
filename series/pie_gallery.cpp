// The pie and donut series in galleries: sample values, the gallery variants, the look of a
// preview, and the pictures of pies, exploded pies, grouped slices and donuts in 2D and 3D.
#include <string>

#include "canvas/view3d.h"
#include "chart/chart.h"
#include "chart/gallery.h"
#include "chart/legend.h"
#include "engine/axispanel.h"
#include "series/messages.h"
#include "series/pie.h"

namespace kiv {

// Labels repeat every eight values (i % 8), so the ninth value gets the first label again; a count
// of 0 or less adds nothing.
void TPieSeries::AddSampleValues(std::int32_t numValues) {
  const std::string* labels[] = {&KivMsg_PieSample1, &KivMsg_PieSample2, &KivMsg_PieSample3,
                                 &KivMsg_PieSample4, &KivMsg_PieSample5, &KivMsg_PieSample6,
                                 &KivMsg_PieSample7, &KivMsg_PieSample8};
  for (std::int32_t i = 0; i < numValues; ++i) Add(Random(1000) + 1, *labels[i % 8]);
}

std::vector<std::string> TPieSeries::SubGalleryCaptions() const {
  return {KivMsg_GalleryNormal, KivMsg_GalleryPatterns, KivMsg_GalleryExploded, KivMsg_GalleryShadow,
          KivMsg_GalleryMarks,  KivMsg_GallerySemiPie,  KivMsg_GalleryNoBorder, KivMsg_GalleryDarkBorder};
}

// Each index is the position of a caption in SubGalleryCaptions; 0 and unknown indexes leave the
// series as it is.
void TPieSeries::SetSubGallery(std::int32_t index) {
  switch (index) {
    case 1:
      SetUsePatterns(true);
      break;
    case 2:
      SetExplodeBiggest(30);
      break;
    case 3:
      shadow_->SetHorizSize(10);
      shadow_->SetVertSize(10);
      break;
    case 4:
      Marks()->SetVisible(true);
      // Replaces the sample values with two slices of 30 and 70, so the visible marks show just
      // two clear labels.
      Clear();
      Add(30, "A");
      Add(70, "B");
      break;
    case 5:
      SetAngleSize(180);
      break;
    case 6:
      Pen()->SetVisible(false);
      break;
    case 7:
      SetDarkPen(true);
      break;
    default:
      break;
  }
}

// Sets up eight sample slices with marks on every slice at the callout distance. The chart's 3D
// options are set only when there is a parent chart: 75 percent depth, perspective, no rotation
// and elevation 305.
void TPieSeries::PrepareForGallery() {
  FillSampleValues(8);
  Marks()->Callout()->SetLength(0);
  Marks()->SetDrawEvery(1);
  TCustomAxisPanel* chart = ParentChart();
  if (chart == nullptr) return;
  chart->SetChart3DPercent(75);
  if (TView3DOptions* view = chart->View3DOptions()) {
    view->SetOrthogonal(false);
    view->SetRotation(0);
    view->SetElevation(305);
  }
  // Circled only when the chart is in 2D.
  SetCircled(!chart->View3D());
}

// ---------------------------------------------------------------- Pictures

namespace {

// Eight slices of known sizes with the sample labels.
template <class S>
S* Slices(TCustomChart& c, const std::string& title) {
  // The static_cast relies on AddSeries creating an object of type S from S::Info.
  auto* s = static_cast<S*>(c.AddSeries(S::Info));
  s->SetTitle(title);
  // These values add up to 250. The largest, 65 (the fourth slice), is the one SetExplodeBiggest
  // moves out. The values 20, 12 and 8 are under 10 percent (8, 4.8 and 3.2 percent).
  const double values[] = {30, 50, 20, 65, 12, 40, 8, 25};
  const std::string* labels[] = {&KivMsg_PieSample1, &KivMsg_PieSample2, &KivMsg_PieSample3,
                                 &KivMsg_PieSample4, &KivMsg_PieSample5, &KivMsg_PieSample6,
                                 &KivMsg_PieSample7, &KivMsg_PieSample8};
  for (int i = 0; i < 8; ++i) s->Add(values[i], *labels[i]);
  return s;
}

}  // namespace

// Each entry has a name, a caption, a flag that is true just for the 3D entries, and a function
// that builds series on the given chart.
std::vector<TGalleryLook> TPieSeries::GalleryLooks() {
  return {
      {"pie", "Pie", false, [](TCustomChart& c) { Slices<TPieSeries>(c, "Sales"); }},
      {"pie-3d", "Pie in 3D", true, [](TCustomChart& c) { Slices<TPieSeries>(c, "Sales"); }},
      {"pie-exploded", "Pie with its largest slice exploded", false,
       [](TCustomChart& c) { Slices<TPieSeries>(c, "Sales")->SetExplodeBiggest(30); }},
      {"pie-exploded-3d", "Exploded pie in 3D, turned", true,
       [](TCustomChart& c) {
         auto* s = Slices<TPieSeries>(c, "Sales");
         s->SetExplodeBiggest(30);
         // Also moves out the third slice (value 20), on top of the largest one.
         s->SetExplodedSlice(2, 15);
         s->SetRotationAngle(40);
       }},
      {"pie-other", "Slices below 10 % grouped, with their own legend", false,
       [](TCustomChart& c) {
         auto* s = Slices<TPieSeries>(c, "Sales");
         // Slices below 10 percent of the total go into one grouped slice drawn in silver, with
         // its own legend placed at 8, 50.
         s->OtherSlice()->SetStyle(poBelowPercent);
         s->OtherSlice()->SetValue(10);
         s->OtherSlice()->SetColor(clSilver);
         TChartLegend* legend = s->OtherSlice()->Legend();
         legend->SetVisible(true);
         legend->SetLeft(8);
         legend->SetTop(50);
       }},
      {"pie-semi", "Half pie with patterns and dark borders", false,
       [](TCustomChart& c) {
         auto* s = Slices<TPieSeries>(c, "Sales");
         s->SetAngleSize(180);
         s->SetUsePatterns(true);
         s->SetDarkPen(true);
       }},
      {"pie-shadow", "Circled pie with a shadow", false,
       [](TCustomChart& c) {
         auto* s = Slices<TPieSeries>(c, "Sales");
         s->SetCircled(true);
         s->Shadow()->SetSize(10);
         s->Marks()->SetStyle(smsLabelPercent);
       }},
  };
}

std::vector<TGalleryLook> TDonutSeries::GalleryLooks() {
  return {
      {"donut", "Donut", false, [](TCustomChart& c) { Slices<TDonutSeries>(c, "Sales"); }},
      {"donut-3d", "Donut in 3D", true, [](TCustomChart& c) { Slices<TDonutSeries>(c, "Sales"); }},
      {"donut-exploded-3d", "Donut with a thin ring and an exploded slice in 3D", true,
       [](TCustomChart& c) {
         auto* s = Slices<TDonutSeries>(c, "Sales");
         // A hole of 70 percent of the radius leaves a thin ring.
         s->SetDonutPercent(70);
         s->SetExplodeBiggest(20);
       }},
  };
}

}  // namespace kiv
