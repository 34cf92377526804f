// The bar series in galleries: the sample point count, the gallery variants, the look of a
// preview, and the pictures of every bar style and multi-bar mode.
#include <memory>
#include <string>

#include "chart/chart.h"
#include "chart/gallery.h"
#include "engine/axispanel.h"
#include "series/bar.h"
#include "series/messages.h"

namespace kiv {

// Returns the point count of the first other series in BarsOfKind() that has any points, so a new
// series gets the same number of sample points as that one. When there is no such series, six
// points are used.
std::int32_t TCustomBarSeries::NumSampleValues() const {
  for (const TCustomBarSeries* other : BarsOfKind())
    if (other != this && other->Count() > 0) return other->Count();
  return 6;
}

// There are eleven captions, and their positions are the indexes that SetSubGallery switches on: 0
// Normal, 1 Colors, 2 Pyramid, 3 Ellipse, 4 InvPyramid, 5 Gradient, 6 to 10 the multi-bar modes.
// Reordering this list would shift the variant each caption selects.
std::vector<std::string> TCustomBarSeries::SubGalleryCaptions() const {
  return {KivMsg_GalleryNormal,      KivMsg_GalleryColors,   KivMsg_GalleryPyramid, KivMsg_GalleryEllipse,
          KivMsg_GalleryInvPyramid,  KivMsg_GalleryGradient, KivMsg_GalleryStack,   KivMsg_GalleryStack100,
          KivMsg_GallerySelfStacked, KivMsg_GallerySides,    KivMsg_GallerySideAll};
}

void TCustomBarSeries::SetSubGallery(std::int32_t index) {
  // A second series is added only when the chart exists, this is the only series in BarsOfKind(),
  // and the class has a Create. When it is added, the second series is of the same class as this
  // one, with marks hidden and the same width percent.
  const auto mode = [this](TMultiBar value) {
    // The modes show only with a second series: a preview of one series gets one.
    TCustomAxisPanel* chart = ParentChart();
    if (chart != nullptr && BarsOfKind().size() == 1 && ClassInfo().Create != nullptr) {
      // If the made object is not a TCustomBarSeries, the cast below gives null and the unique_ptr
      // deletes the object at the end of this block.
      std::unique_ptr<TPersistent> made = ClassInfo().Create(Owner());
      auto* second = dynamic_cast<TCustomBarSeries*>(made.get());
      if (second != nullptr) {
        // Ownership leaves the unique_ptr before the series goes to the chart, so it is not
        // deleted here when made goes out of scope.
        made.release();
        chart->AddSeries(second);
        second->Marks()->SetVisible(false);
        second->SetBarWidthPercent(barWidthPercent_);
        // Passes this series' point count, so both series have equal counts. For an empty series
        // this is 0.
        second->FillSampleValues(Count() > 0 ? Count() : 0);
      }
    }
    // The mode is set last, after any second series is already on the chart.
    SetMultiBar(value);
  };
  switch (index) {
    case 1:
      SetColorEachPoint(true);
      break;
    case 2:
      SetBarStyle(bsPyramid);
      break;
    case 3:
      SetBarStyle(bsEllipse);
      break;
    case 4:
      SetBarStyle(bsInvPyramid);
      break;
    case 5:
      SetBarStyle(bsRectGradient);
      break;
    case 6:
      mode(mbStacked);
      break;
    case 7:
      mode(mbStacked100);
      break;
    case 8:
      mode(mbSelfStack);
      break;
    case 9:
      mode(mbSide);
      break;
    case 10:
      mode(mbSideAll);
      break;
    // Index 0, Normal, falls here and leaves the series unchanged, as does any index past 10.
    default:
      break;
  }
}

// Puts back an 85 percent bar width and no multi-bar mode before a preview.
void TCustomBarSeries::PrepareForGallery() {
  SetBarWidthPercent(85);
  SetMultiBar(mbNone);
}

// ---------------------------------------------------------------- Pictures

namespace {

// A wrapper for vertical bars. Base defaults to 50, and title, count, phase and base pass to
// AddGallerySeries unchanged.
TBarSeries* Bars(TCustomChart& c, const std::string& title, int count, double phase, double base = 50) {
  return AddGallerySeries<TBarSeries>(c, title, count, phase, base);
}

// The same wrapper as Bars, for horizontal bars.
THorizBarSeries* HorizBars(TCustomChart& c, const std::string& title, int count, double phase,
                           double base = 50) {
  return AddGallerySeries<THorizBarSeries>(c, title, count, phase, base);
}

// Three series of six points in a multi-bar mode.
void ThreeInMode(TCustomChart& c, TMultiBar mode) {
  // The mode is set only on the first series, and the other two are added without a call to
  // SetMultiBar.
  Bars(c, "North", 6, 0)->SetMultiBar(mode);
  Bars(c, "South", 6, 1.9, 40);
  Bars(c, "West", 6, 3.7, 30);
}

// Flat stacks without marks: each series draws its marks after its bars, so the bars stacked
// on top would cover the marks of the series below.
void StackedWithoutMarks(TCustomChart& c) {
  // Covers only the series already on the chart, so it must run after the last one is added.
  for (std::int32_t i = 0; i < c.SeriesCount(); ++i) c.Series(i)->Marks()->SetVisible(false);
}

// Two series of five points in one style each.
void TwoStyles(TCustomChart& c, TBarStyle first, const std::string& firstTitle, TBarStyle second,
               const std::string& secondTitle) {
  Bars(c, firstTitle, 5, 0)->SetBarStyle(first);
  Bars(c, secondTitle, 5, 1.9, 40)->SetBarStyle(second);
}

}  // namespace

// Each look has an id, a caption, a flag and a builder that adds the series. The flag is true for
// exactly the looks whose captions say 3D.
std::vector<TGalleryLook> TBarSeries::GalleryLooks() {
  return {
      {"bar", "Bars side by side", false,
       [](TCustomChart& c) {
         Bars(c, "North", 8, 0);
         Bars(c, "South", 8, 1.9, 40);
       }},
      {"bar-3d", "Bars side by side in 3D", true, [](TCustomChart& c) { ThreeInMode(c, mbSide); }},
      {"bar-stacked", "Stacked bars", false,
       [](TCustomChart& c) {
         ThreeInMode(c, mbStacked);
         StackedWithoutMarks(c);
       }},
      {"bar-stacked-3d", "Stacked bars in 3D", true, [](TCustomChart& c) { ThreeInMode(c, mbStacked); }},
      {"bar-stacked100", "Bars stacked to 100 %", false,
       [](TCustomChart& c) {
         ThreeInMode(c, mbStacked100);
         StackedWithoutMarks(c);
       }},
      {"bar-none-3d", "Bars one behind the other in 3D", true,
       [](TCustomChart& c) {
         Bars(c, "Back", 6, 0, 60)->SetMultiBar(mbNone);
         Bars(c, "Middle", 6, 1.9, 40);
         Bars(c, "Front", 6, 3.7, 20);
       }},
      {"bar-side-all", "Bars of each series after the other's", false,
       [](TCustomChart& c) {
         Bars(c, "First", 5, 0)->SetMultiBar(mbSideAll);
         Bars(c, "Second", 4, 1.9, 40);
       }},
      {"bar-self-stack", "Each series stacked on itself", false,
       [](TCustomChart& c) {
         Bars(c, "North", 4, 0, 30)->SetMultiBar(mbSelfStack);
         Bars(c, "South", 5, 1.9, 25);
         Bars(c, "West", 3, 3.7, 35);
       }},
      {"bar-stack-groups", "Two stack groups", false,
       [](TCustomChart& c) {
         // The first pair keeps its stack group, and the second pair is moved to group 1, which
         // gives the two separate stacks.
         Bars(c, "North A", 6, 0, 30)->SetMultiBar(mbStacked);
         Bars(c, "South A", 6, 1.9, 25);
         Bars(c, "North B", 6, 3.7, 30)->SetStackGroup(1);
         Bars(c, "South B", 6, 5.2, 25)->SetStackGroup(1);
         StackedWithoutMarks(c);
       }},
      {"bar-origin", "Bars above and below an origin, with marks", false,
       [](TCustomChart& c) {
         // Base 0 is passed to AddGallerySeries. The origin is then set to -5, and the marks show
         // the values.
         auto* s = Bars(c, "Balance", 10, 0.4, 0);
         s->SetYOrigin(-5);
         s->Marks()->SetStyle(smsValue);
       }},
      {"bar-pyramid", "Pyramids and inverted pyramids", false,
       [](TCustomChart& c) { TwoStyles(c, bsPyramid, "Pyramids", bsInvPyramid, "Inverted"); }},
      {"bar-pyramid-3d", "Pyramids and inverted pyramids in 3D", true,
       [](TCustomChart& c) { TwoStyles(c, bsPyramid, "Pyramids", bsInvPyramid, "Inverted"); }},
      {"bar-cylinder-3d", "Cylinders and cones in 3D", true,
       [](TCustomChart& c) {
         TwoStyles(c, bsCilinder, "Cylinders", bsCone, "Cones");
         // Series(1) is the second series that TwoStyles added, the cones.
         static_cast<TBarSeries*>(c.Series(1))->SetConePercent(30);
         c.Series(1)->Pen()->SetVisible(false);  // sixteen thin outlined faces would look ragged
       }},
      {"bar-ellipse-arrow", "Ellipses and arrows", false,
       [](TCustomChart& c) { TwoStyles(c, bsEllipse, "Ellipses", bsArrow, "Arrows"); }},
      {"bar-ellipse-arrow-3d", "Ellipses and arrows in 3D", true,
       [](TCustomChart& c) { TwoStyles(c, bsEllipse, "Ellipses", bsArrow, "Arrows"); }},
      {"bar-gradient", "Gradient bars, the second relative to the values", false,
       [](TCustomChart& c) {
         TwoStyles(c, bsRectGradient, "Gradient", bsRectGradient, "Relative");
         // With Relative on, DrawBarGradient ends each bar's gradient between the start colour and
         // the bar's colour, in proportion to how far its value lies from the base towards the
         // highest value.
         static_cast<TBarSeries*>(c.Series(1))->Gradient()->SetRelative(true);
       }},
      {"bar-bevel", "Bevelled bars and transparent bars", false,
       [](TCustomChart& c) {
         TwoStyles(c, bsBevel, "Bevelled", bsRectangle, "Transparent");
         static_cast<TBarSeries*>(c.Series(0))->SetBevelSize(3);
         // DrawPoint blends any bar whose transparency is not zero. Here only the second series is
         // blended, at 50.
         static_cast<TBarSeries*>(c.Series(1))->SetTransparency(50);
         // This only sets the second series' multi-bar mode to none.
         static_cast<TBarSeries*>(c.Series(1))->SetMultiBar(mbNone);
       }},
  };
}

std::vector<TGalleryLook> THorizBarSeries::GalleryLooks() {
  return {
      {"hbar", "Horizontal bars", false,
       [](TCustomChart& c) {
         HorizBars(c, "North", 6, 0);
         HorizBars(c, "South", 6, 1.9, 40);
       }},
      {"hbar-stacked-3d", "Stacked horizontal bars in 3D", true,
       [](TCustomChart& c) {
         HorizBars(c, "North", 6, 0)->SetMultiBar(mbStacked);
         HorizBars(c, "South", 6, 1.9, 40);
       }},
      {"hbar-gradient", "Horizontal gradient bars", false,
       [](TCustomChart& c) {
         // Both horizontal series use the gradient style, without the Relative setting.
         HorizBars(c, "Level", 8, 0.7)->SetBarStyle(bsRectGradient);
         HorizBars(c, "Target", 8, 2.1, 40)->SetBarStyle(bsRectGradient);
       }},
      {"hbar-cylinder-3d", "Horizontal cylinders and cones in 3D", true,
       [](TCustomChart& c) {
         HorizBars(c, "Cylinders", 5, 0)->SetBarStyle(bsCilinder);
         auto* cones = HorizBars(c, "Cones", 5, 1.9, 40);
         cones->SetBarStyle(bsCone);
         cones->SetConePercent(40);
         // The cones' outline is hidden, as in the vertical cylinder and cone look, but here
         // through BarPen rather than Pen.
         cones->BarPen()->SetVisible(false);
       }},
  };
}

}  // namespace kiv
