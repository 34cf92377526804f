// The interfaces of the series kinds, shown by the "as..." views of a series. Their members are
// the published properties of the kinds' classes under the names rows give them, and the few
// operations of the kinds. Most operations of a kind add a point with values for its extra
// value lists: those are generic (the row names the lists its arguments fill), so a kind works
// here as soon as its class is registered. A property of a kind not built into this library
// takes any value and is resolved on the series at each call.
#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "automation/adapter.h"
#include "automation/interfaces.h"
#include "automation/messages.h"
#include "automation/series_ops.h"
#include "canvas/brush.h"
#include "canvas/picture.h"
#include "core/exceptions.h"
#include "core/messages.h"
#include "core/propvalue.h"
#include "engine/axis.h"
#include "engine/messages.h"
#include "engine/series.h"
#include "engine/valuelist.h"
#include "platform/com/guarded.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"
#include "series/bar.h"
#include "series/line.h"
#include "series/pie.h"

namespace kiv::automation {

namespace {

// The call's target as a series; most handlers below reach the series through this, and the rest
// call c.As with a narrower class such as TCircledSeries or TPieSeries.
TChartSeries& Series(const TCall& c) { return c.As<TChartSeries>(); }

// Throws a KivException whose message names the member (c.Desc->Name) and the target's class;
// being [[noreturn]], it lets GetOriginPos and BrushNamed end without a value on that path.
[[noreturn]] void NotAvailable(const TCall& c) {
  throw KivException(FormatMessage(KivMsg_NotAvailableForClass, {c.Desc->Name, c.Target->ClassName()}));
}

// An operation that needs the code of a series kind this library does not have yet.
void KindOperation(TCall& c) { NotAvailable(c); }

// Adds a point whose values fill the value lists the row names, one published list property
// per leading argument ("StartValues EndValues YValues"), and constants ("NextTask=-1"). The
// arguments after the lists are the label and the colour, when the member takes them. The
// lists other than X and Y take their values as the next added point's (TempValue); then the
// point is added with AddXY, or with Add when no argument is its X value.
void AddPoint(TCall& c) {
  // The spec string is a space-separated list of value list names, each optionally followed by
  // =constant; for example, AddGantt's row gives "StartValues EndValues YValues NextTask=-1".
  auto& s = Series(c);
  // The member's name is passed to ListNamed with each list name it resolves.
  const char* name = c.Desc->Name.c_str();
  // Engine is the lists string that Adder stored on the row when the member table was built.
  std::string_view spec = c.Row->Engine;
  // Only items without '=' consume a call argument, so after the loop arg is the index of the
  // label; for AddGantt, three lists take arguments 0 to 2 and the label is argument 3.
  std::size_t arg = 0;
  double x = 0, y = 0;
  bool hasX = false;
  // Splits on single spaces: take the text up to the next space, then continue after it, or stop
  // when no space is left.
  while (!spec.empty()) {
    const std::size_t space = spec.find(' ');
    std::string_view item = spec.substr(0, space);
    spec = space == std::string_view::npos ? std::string_view{} : spec.substr(space + 1);
    double value = 0;
    // A constant item gives its list a fixed value parsed with std::stod and takes no argument;
    // "NextTask=-1" sets NextTask to -1. Text that is not a number makes std::stod throw.
    if (const std::size_t eq = item.find('='); eq != std::string_view::npos) {
      value = std::stod(std::string(item.substr(eq + 1)));
      item = item.substr(0, eq);
    } else {
      // The value comes from the next call argument, read as a double.
      value = c.Real(arg++);
    }
    // ListNamed resolves the name against the series, so a kind whose class publishes the list
    // works here without its own code.
    TChartValueList& list = ListNamed(s, item, name);
    // Lists are compared by identity, not by name, so whatever published name a kind gives its X
    // or Y list, values for it become the coordinates passed to Add or AddXY rather than a
    // temporary value.
    if (&list == s.XValues()) {
      x = value;
      hasX = true;
    } else if (&list == s.YValues()) {
      y = value;
    } else {
      // Temporary values are set before the point is added, so the Add or AddXY call below must
      // come after this loop.
      list.SetTempValue(value);
    }
  }
  // The label is read only when the caller supplied an argument at that position; otherwise it is
  // empty.
  const std::string label = arg < c.Args.size() ? c.Text(arg) : std::string();
  // The colour is the argument after the label when present; a row without a Color parameter, such
  // as AddGantt, or a call that stops at the label, gets clKivColor.
  const TColor color = arg + 1 < c.Args.size() ? static_cast<TColor>(c.Int(arg + 1)) : clKivColor;
  // The index returned by Add or AddXY becomes the member's VT_I4 result.
  c.Return(hasX ? s.AddXY(x, y, label, color) : s.Add(y, label, color));
}

// The pixel along the value axis where the bar or the area under point Index starts.
void GetOriginPos(TCall& c) {
  // Needs a series with a parent chart, because the pixel depends on the chart's axes.
  auto& s = Series(c);
  if (!s.ParentChart()) throw ChartException(KivMsg_NoParentChart);
  // The index is checked against the current point count before any pixel is computed.
  const std::int32_t i = CheckIndex(c.Int(0), s.Count());
  // Bar classes are tested first, so a bar series gets OriginEndPixel. Any other TCustomSeries
  // gets OriginPosition, and every remaining class gets the not-available error.
  if (auto* bar = dynamic_cast<TCustomBarSeries*>(&s)) return c.Return(bar->OriginEndPixel(i));
  if (auto* area = dynamic_cast<TCustomSeries*>(&s)) return c.Return(area->OriginPosition(i));
  NotAvailable(c);
}

// The brush a row names (a published property of the series).
TChartBrush& BrushNamed(const TCall& c) {
  // The row's Engine holds the name of the brush property, which BrushImage stored; the property
  // is read from the series each call.
  auto& s = Series(c);
  const TPropValue v = GetPropValue(s, c.Row->Engine);
  // When the property is not an object, or is an object other than a TChartBrush, the member
  // reports itself as not available for this class.
  auto* brush = dynamic_cast<TChartBrush*>(v.AsObject());
  if (!brush) NotAvailable(c);
  return *brush;
}

// Loads a picture file (PNG or BMP) into the brush the row names.
void LoadBrushImage(TCall& c) {
  TChartBrush& brush = BrushNamed(c);
  const std::string file = c.Text(0);
  // The bitmap is shared-owned and handed to the brush's image once one of the readers has filled
  // it.
  auto bitmap = std::make_shared<gdi::Bitmap>();
  try {
    // PNG is tried first. Any std::exception from it falls back to the BMP reader, and an error
    // from that reader propagates to the caller unchanged.
    image::ReadPng(file, *bitmap);
  } catch (const std::exception&) {
    image::ReadBmp(file, *bitmap);
  }
  // The graphic is set only after a successful read, so a file that neither reader accepts leaves
  // the brush's image as it was.
  brush.Image()->SetGraphic(std::move(bitmap));
}
// Removes the picture from the brush the row names.
void ClearBrushImage(TCall& c) {
  TChartBrush& brush = BrushNamed(c);
  // Image() is called only when PeekImage reports an image, so a brush without one is left
  // untouched.
  if (brush.PeekImage()) brush.Image()->Clear();
}

// Settings of a class that not every kind of it publishes: read and written through the
// class's accessors. Enumerations are checked against the engine's count of values.
template <class C, auto Get>
void AccessorGet(TCall& c) {
  // value is declared const auto, so a bool getter makes decltype(value) const bool; the
  // comparison below includes the const for that reason.
  const auto value = (c.As<C>().*Get)();
  if constexpr (std::is_same_v<decltype(value), const bool>) {
    // Booleans are returned as they are; every other getter type, such as an enumeration or an
    // integer, is returned as a 32-bit integer.
    c.Return(value);
  } else {
    c.Return(static_cast<std::int32_t>(value));
  }
}
// Count is the number of values an enumeration has; zero means no range check, as for LineHeight
// and Transparency.
template <class C, auto Get, auto Set, std::int32_t Count = 0>
void AccessorPut(TCall& c) {
  using T = std::remove_cvref_t<decltype((c.As<C>().*Get)())>;
  if constexpr (std::is_same_v<T, bool>) {
    (c.As<C>().*Set)(c.Bool(0));
  } else {
    // The setter's argument type T is taken from the getter's return type, so bool settings take
    // c.Bool(0) and everything else takes an int converted to T.
    const std::int32_t v = c.Int(0);
    // With Count 4, for example, values 0 to 3 are accepted and 4 or -1 throw InvalidPropertyValue
    // before the setter runs.
    if (Count > 0 && (v < 0 || v >= Count)) throw KivException(KivMsg_InvalidPropertyValue);
    (c.As<C>().*Set)(static_cast<T>(v));
  }
}
// Builds a computed row over TCustomSeries accessors; the same Get is passed to AccessorPut, and
// AccessorPut uses it only to learn the setter's argument type.
template <auto Get, auto Set, std::int32_t Count = 0>
constexpr TMember LineSetting(const char* name, com::VarType type, const char* typeName = nullptr) {
  return Computed(name, AccessorGet<TCustomSeries, Get>, AccessorPut<TCustomSeries, Get, Set, Count>, type,
                  typeName);
}

// ---- Circles

TCircledSeries& Circled(const TCall& c) { return c.As<TCircledSeries>(); }
// The circle's geometry is returned as the series reports it, as an integer (VT_I4 in its row).
void XCenter(TCall& c) { c.Return(Circled(c).CircleXCenter()); }
void YCenter(TCall& c) { c.Return(Circled(c).CircleYCenter()); }
void CircleWidth(TCall& c) { c.Return(Circled(c).CircleWidth()); }
void CircleHeight(TCall& c) { c.Return(Circled(c).CircleHeight()); }
// The screen point at an angle (degrees) on an ellipse of the given radii around the centre.
void AngleToPoint(TCall& c) {
  // The angle argument is in degrees and converted to radians for AngleToPos, so 90 becomes pi/2;
  // the two radii pass through unchanged.
  const TPoint p = Circled(c).AngleToPos(c.Real(0) * std::numbers::pi / 180.0, c.Real(1), c.Real(2));
  // The point is returned as a new point object wrapped in a variant, matching the row's
  // IKivPoint2D result.
  c.Return(com::Variant(NewPoint2D(p.x, p.y).Get()));
}
// The angle (degrees) of a screen point seen from the centre.
void PointToAngle(TCall& c) {
  // The series' angle in radians is converted back to degrees; for example, pi becomes 180.
  c.Return(Circled(c).PointToAngle(c.Int(0), c.Int(1)) * 180.0 / std::numbers::pi);
}

// A slice's explode percentage; it may be set before the point is added.
void GetExplodedSlice(TCall& c) {
  const auto& pie = c.As<TPieSeries>();
  // The index is checked against INT32_MAX rather than against the point count.
  c.Return(pie.ExplodedSlice(CheckIndex(c.Int(0), INT32_MAX)));
}
void PutExplodedSlice(TCall& c) {
  auto& pie = c.As<TPieSeries>();
  // The second argument is the explode percentage stored for the slice at that index.
  pie.SetExplodedSlice(CheckIndex(c.Int(0), INT32_MAX), c.Int(1));
}

// ---- Real-time adding

// Adds the point without a repaint of its own; the axes scroll by a quarter of their width
// when the point lies beyond them (the vertical axis only with AutoSizeVertAxis), and the
// chart repaints.
void AddRealTime(TCall& c) {
  // The X and Y values are read before BeginUpdate, so a bad argument throws before the update
  // count changes.
  auto& s = Series(c);
  const double x = c.Real(0), y = c.Real(1);
  // BeginUpdate and EndUpdate bracket the add. The catch block ends the update before rethrowing,
  // so a failing AddXY leaves the count balanced.
  s.BeginUpdate();
  std::int32_t index = -1;
  try {
    // Arguments 2 and 3 are the label and colour from kAddRealTime.
    index = s.AddXY(x, y, c.Text(2), static_cast<TColor>(c.Int(3)));
  } catch (...) {
    s.EndUpdate();
    throw;
  }
  s.EndUpdate();
  // The index is returned before the axes are adjusted.
  c.Return(index);
  // A negative index or a series without a chart gets no axis adjustment.
  if (index < 0 || !s.ParentChart()) return;
  // AutoSizeVertAxis is looked up as a published property by name, so a class that does not
  // publish it skips the vertical step; GetOrd nonzero means it is on.
  const TPropInfo* autoSize = s.ClassInfo().FindProperty("AutoSizeVertAxis");
  if (TChartAxis* v = s.GetVertAxis(); v && autoSize && autoSize->GetOrd(s) != 0) {
    // The margin is a quarter of the axis range. With lo 0, hi 100 and y 120, the new range is 0
    // to 145; with y -10, it is -35 to 100.
    const double lo = v->Minimum(), hi = v->Maximum(), margin = (hi - lo) / 4;
    // Each branch returns after changing the vertical axis, so the horizontal axis is not moved in
    // the same call.
    if (y < lo) return v->SetMinMax(y - margin, hi);
    if (y > hi) return v->SetMinMax(lo, y + margin);
  }
  if (TChartAxis* h = s.GetHorizAxis()) {
    // Both ends move, so the axis scrolls. With lo 0, hi 100 and x 110, it becomes 25 to 135; with
    // x -10, it becomes -35 to 75.
    const double lo = h->Minimum(), hi = h->Maximum(), margin = (hi - lo) / 4;
    if (x < lo) return h->SetMinMax(x - margin, hi - margin);
    if (x > hi) return h->SetMinMax(lo + margin, x + margin);
  }
}

// ---- 3D series

void ZValue(TCall& c) {
  auto& s = Series(c);
  // ZValues is resolved by name on each call, and the index is checked against that list's own
  // count.
  const TChartValueList& z = ListNamed(s, "ZValues", "ZValue");
  c.Return(z.Value(CheckIndex(c.Int(0), z.Count())));
}
void MaxZValue(TCall& c) { c.Return(Series(c).MaxZValue()); }
void MinZValue(TCall& c) { c.Return(Series(c).MinZValue()); }
void Clicked(TCall& c) {
  const auto& s = Series(c);
  // Without a parent chart no hit test is possible, and -1 is returned; otherwise the series'
  // result for the screen point X, Y is returned.
  c.Return(s.ParentChart() ? s.Clicked(c.Int(0), c.Int(1)) : -1);
}

// X, Y and Z lists from three arrays, the size from the X array (0, 1, 2 ... without one:
// then from the Y array).
void AddArrayXYZ(TCall& c) {
  auto& s = Series(c);
  // Resolving ZValues first makes a series without that list fail before any array is read.
  TChartValueList& zs = ListNamed(s, "ZValues", "AddArrayXYZ");
  const com::SafeArray* xa = c.Array(0);
  const com::SafeArray* ya = c.Array(1);
  // Only the Y array is required; a missing X array changes how the count and the X values are
  // found.
  if (!ya) throw com::ComError(com::DISP_E_TYPEMISMATCH, "An array is expected");
  // With a five-element X array, n is 5, and five numbers are read from each of the Y and Z
  // arrays.
  const std::size_t n = xa ? xa->Count() : ya->Count();
  // n is later converted to a 32-bit count for SetPoints, so anything larger is refused here.
  if (n > INT32_MAX) throw com::ComError(com::E_INVALIDARG, "The array is too large");
  // The vectors are declared before lists because the spans in lists may refer to their contents,
  // which must stay alive until SetPoints returns.
  std::vector<double> xCopy, yCopy, zCopy;
  const TListValues lists[] = {
      {s.XValues(), xa ? ArrayNumbers(c, 0, n, xCopy) : std::span<const double>()},
      {s.YValues(), ArrayNumbers(c, 1, n, yCopy)},
      {&zs, ArrayNumbers(c, 2, n, zCopy)},
  };
  // SetPoints receives the three lists together with their spans and the point count.
  SetPoints(s, static_cast<std::int32_t>(n), lists);
}

// Adds a grid: element [x, z] of a two-dimensional array for every x below NumX and z below
// NumZ, as the point (x, value, z).
void AddArrayGrid(TCall& c) {
  auto& s = Series(c);
  TChartValueList& zs = ListNamed(s, "ZValues", "AddArrayGrid");
  // The grid sizes come first; the array is the third argument.
  const std::int32_t nx = c.Int(0), nz = c.Int(1);
  const com::SafeArray* a = c.Array(2);
  if (!a) throw com::ComError(com::DISP_E_TYPEMISMATCH, "An array is expected");
  // Dimension 1 must hold at least NumX elements and dimension 2 at least NumZ, and both sizes
  // must be non-negative.
  if (nx < 0 || nz < 0 || a->Dims() != 2 || a->Elements(1) < static_cast<std::uint32_t>(nx) ||
      a->Elements(2) < static_cast<std::uint32_t>(nz))
    throw com::ComError(com::E_INVALIDARG, "The array is smaller than the grid");
  std::vector<double> values;
  // The product is formed in size_t, so two large int32 sizes do not overflow before the reserve.
  values.reserve(static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz));
  // Every element is read and converted before the series is touched, so a conversion error leaves
  // the series unchanged.
  for (std::int32_t x = 0; x < nx; ++x)
    for (std::int32_t z = 0; z < nz; ++z) {
      // Offsets are added to each dimension's lower bound, so arrays that start at 1 work: with
      // bounds 1 and 1, grid cell x=0, z=0 reads element [1,1].
      const std::int32_t index[] = {a->LBound(1) + x, a->LBound(2) + z};
      values.push_back(a->Get(index).ToR8());
    }
  // The add loop follows the same x-major order as the read loop, so k walks values in step. With
  // NumX 2 and NumZ 3, the points are (0,v,0), (0,v,1), (0,v,2), (1,v,0) and so on.
  s.BeginUpdate();
  try {
    std::size_t k = 0;
    for (std::int32_t x = 0; x < nx; ++x)
      for (std::int32_t z = 0; z < nz; ++z) {
        // The Z value is set as the next point's temporary value before AddXY adds the point.
        zs.SetTempValue(z);
        s.AddXY(x, values[k++]);
      }
  } catch (...) {
    // The update is ended before rethrowing, as in AddRealTime.
    s.EndUpdate();
    throw;
  }
  s.EndUpdate();
}

// ---- Rows

// A method that adds one point; lists names the value lists its leading arguments fill.
constexpr TMember Adder(const char* name, const char* lists, std::span<const TParam> params) {
  // Every adder runs AddPoint and returns the new point's index as VT_I4.
  TMember m = Method(name, AddPoint, params, com::VT_I4);
  // AddPoint reads this string back from the row as its list spec.
  m.Engine = lists;
  return m;
}
constexpr TMember BrushImage(const char* name, THandler handler, const char* brush,
                             std::span<const TParam> params = {}) {
  TMember m = Method(name, handler, params);
  // The brush property name is stored in Engine, where BrushNamed reads it.
  m.Engine = brush;
  return m;
}
constexpr TMember KindMethod(const char* name, std::span<const TParam> params = {},
                             com::VarType result = com::VT_EMPTY) {
  // Every row built here throws the not-available error when called.
  return Method(name, KindOperation, params, result);
}

constexpr TParam kIndex[] = {{"Index", com::VT_I4}};
constexpr TParam kValueIndex[] = {{"ValueIndex", com::VT_I4}};
constexpr TParam kFileName[] = {{"FileName", com::VT_BSTR}};
constexpr TParam kXY[] = {{"X", com::VT_I4}, {"Y", com::VT_I4}};
constexpr TParam kValue[] = {{"Value", com::VT_R8}};
// Label and Color both carry defaults, so callers may stop after the values; AddPoint reads each
// only when the argument is present.
#define KIV_LABEL_COLOR \
  {"Label", com::VT_BSTR, nullptr, ""}, { "Color", com::VT_I4, nullptr, "536870912" }
constexpr TParam kAddBubble[] = {
    {"X", com::VT_R8}, {"Y", com::VT_R8}, {"Radius", com::VT_R8}, KIV_LABEL_COLOR};
// Gantt's plain adder has a label but no colour parameter; AddGanttColor adds one.
constexpr TParam kAddGantt[] = {
    {"Start", com::VT_R8}, {"End", com::VT_R8}, {"Y", com::VT_R8}, {"Label", com::VT_BSTR, nullptr, ""}};
constexpr TParam kAddGanttColor[] = {
    {"Start", com::VT_R8}, {"End", com::VT_R8}, {"Y", com::VT_R8}, KIV_LABEL_COLOR};
constexpr TParam kAddArrow[] = {
    {"X0", com::VT_R8}, {"Y0", com::VT_R8}, {"X1", com::VT_R8}, {"Y1", com::VT_R8}, KIV_LABEL_COLOR};
// Shared by AddCandle and AddOHLC; neither takes a label or colour.
constexpr TParam kAddOHLC[] = {{"Date", com::VT_R8},
                               {"Open", com::VT_R8},
                               {"High", com::VT_R8},
                               {"Low", com::VT_R8},
                               {"Close", com::VT_R8}};
constexpr TParam kAddErrorBar[] = {
    {"X", com::VT_R8}, {"Y", com::VT_R8}, {"Error", com::VT_R8}, KIV_LABEL_COLOR};
constexpr TParam kAddBar[] = {{"X", com::VT_R8}, {"Y", com::VT_R8}, {"Offset", com::VT_R8}, KIV_LABEL_COLOR};
constexpr TParam kAddPolar[] = {{"Angle", com::VT_R8}, {"Value", com::VT_R8}, KIV_LABEL_COLOR};
constexpr TParam kAddHighLow[] = {
    {"X", com::VT_R8}, {"High", com::VT_R8}, {"Low", com::VT_R8}, KIV_LABEL_COLOR};
constexpr TParam kAddSegment[] = {{"Quote", com::VT_R8}, {"Opportunity", com::VT_R8}, KIV_LABEL_COLOR};
constexpr TParam kAddXYZ[] = {{"X", com::VT_R8}, {"Y", com::VT_R8}, {"Z", com::VT_R8}, KIV_LABEL_COLOR};
constexpr TParam kAddVector[] = {{"X0", com::VT_R8}, {"Y0", com::VT_R8}, {"Z0", com::VT_R8},
                                 {"X1", com::VT_R8}, {"Y1", com::VT_R8}, {"Z1", com::VT_R8},
                                 KIV_LABEL_COLOR};
// Positions 0 to 3 match the argument indices AddRealTime reads.
constexpr TParam kAddRealTime[] = {{"X", com::VT_R8}, {"Y", com::VT_R8}, KIV_LABEL_COLOR};
#undef KIV_LABEL_COLOR
// The angle is in degrees; AngleToPoint converts it.
constexpr TParam kAngleToPoint[] = {{"Angle", com::VT_R8}, {"XRadius", com::VT_R8}, {"YRadius", com::VT_R8}};
constexpr TParam kAddArrayXYZ[] = {
    {"XArray", com::VT_VARIANT}, {"YArray", com::VT_VARIANT}, {"ZArray", com::VT_VARIANT}};
constexpr TParam kAddArrayGrid[] = {{"NumX", com::VT_I4}, {"NumZ", com::VT_I4}, {"XZArray", com::VT_VARIANT}};
constexpr TParam kAddPalette[] = {{"Value", com::VT_R8}, {"Color", com::VT_I4}};
constexpr TParam kXZ[] = {{"X", com::VT_I4}, {"Z", com::VT_I4}};

// ---- Lines, points and areas
using CS = TCustomSeries;
// These two rows are shared by the custom-series and point-series interfaces.
constexpr TMember kDark3D = LineSetting<&CS::Dark3D, &CS::SetDark3D>("Dark3D", com::VT_BOOL);
constexpr TMember kTransparency =
    LineSetting<&CS::Transparency, &CS::SetTransparency>("Transparency", com::VT_I4);
// Property rows name a published property. LineSetting rows go through TCustomSeries accessors
// instead, for settings that not every kind publishes.
constexpr TMember kICustomSeries[] = {
    Property("Pointer"),
    LineSetting<&CS::Stairs, &CS::SetStairs>("Stairs", com::VT_BOOL),
    LineSetting<&CS::InvertedStairs, &CS::SetInvertedStairs>("InvertedStairs", com::VT_BOOL),
    Property("LinePen"),
    LineSetting<&CS::LineBrush, &CS::SetLineBrush, std::size(BrushStyleNames)>("LineBrush", com::VT_I4,
                                                                               "EBrushStyle"),
    LineSetting<&CS::ClickableLine, &CS::SetClickableLine>("ClickableLine", com::VT_BOOL),
    LineSetting<&CS::LineHeight, &CS::SetLineHeight>("LineHeight", com::VT_I4),
    kDark3D,
    Property("Brush"),
    LineSetting<&CS::ColorEachLine, &CS::SetColorEachLine>("ColorEachLine", com::VT_BOOL),
    Alias("Outline", "OutLine"),
    kTransparency,
};
constexpr TMember kILineSeries[] = {Property("Stacked")};
constexpr TMember kIAreaSeries[] = {
    Property("AreaBrush"),  Alias("AreaPen", "AreaLinesPen"),
    Property("MultiArea"),  Method("GetOriginPos", GetOriginPos, kValueIndex, com::VT_I4),
    Property("UseYOrigin"), Property("YOrigin"),
    Property("Gradient"),
};
constexpr TMember kIBezierSeries[] = {Property("NumBezierPoints"), Property("BezierStyle")};
constexpr TMember kIPointSeries[] = {Property("Pointer"), kDark3D, kTransparency};
constexpr TMember kIBubbleSeries[] = {Property("RadiusValues"), Property("Squared"),
                                      Adder("AddBubble", "XValues YValues RadiusValues", kAddBubble)};
constexpr TMember kIGanttSeries[] = {
    Property("ConnectingPen"),
    Property("EndValues"),
    Property("StartValues"),
    Property("NextTask"),
    Adder("AddGantt", "StartValues EndValues YValues NextTask=-1", kAddGantt),
    Adder("AddGanttColor", "StartValues EndValues YValues NextTask=-1", kAddGanttColor),
};
constexpr TMember kIArrowSeries[] = {
    Property("ArrowHeight"),
    Property("ArrowWidth"),
    Property("EndXValues"),
    Property("EndYValues"),
    Property("StartXValues"),
    Property("StartYValues"),
    Adder("AddArrow", "StartXValues StartYValues EndXValues EndYValues", kAddArrow),
};
constexpr TMember kICandleSeries[] = {
    Property("CandleStyle"),
    Property("CandleWidth"),
    Property("CloseValues"),
    Property("DateValues"),
    Property("DownCloseColor"),
    Property("HighValues"),
    Property("LowValues"),
    Property("OpenValues"),
    Property("ShowCloseTick"),
    Property("ShowOpenTick"),
    Property("UpCloseColor"),
    Adder("AddCandle", "DateValues OpenValues HighValues LowValues CloseValues", kAddOHLC),
};
constexpr TMember kICustomBoxSeries[] = {
    Property("ExtrOut"),       Property("MedianPen"),  Property("MildOut"), Property("Position"),
    Property("WhiskerLength"), Property("WhiskerPen"), Property("Box"),
};
constexpr TMember kIBoxPlotSeries[] = {
    Property("MaxXValue"),      Property("MinXValue"),      Property("Median"),
    Property("Quartile1"),      Property("Quartile3"),      Property("InnerFence1"),
    Property("InnerFence3"),    Property("OuterFence1"),    Property("OuterFence3"),
    Property("AdjacentPoint1"), Property("AdjacentPoint3"), Property("UseCustomValues"),
};
constexpr TMember kIHorizBoxPlotSeries[] = {Property("MaxYValue"), Property("MinYValue")};
constexpr TMember kIFastLineSeries[] = {
    Property("LinePen"),       Method("AddRealTime", AddRealTime, kAddRealTime, com::VT_I4),
    Property("DrawAllPoints"), Property("AutoSizeVertAxis"),
    Property("Stairs"),        Property("InvertedStairs"),
    Property("IgnoreNulls"),
};

// ---- Bars
constexpr TMember kICustomBarSeries[] = {
    Property("MultiBar"),
    Property("AutoMarkPosition"),
    Property("BarBrush"),
    Property("BarPen"),
    Property("BarStyle"),
    Property("BarWidthPercent"),
    Property("Dark3D"),
    Property("OffsetPercent"),
    Property("SideMargins"),
    Alias("UseOrigin", "UseYOrigin"),
    Alias("Origin", "YOrigin"),
    Method("GetOriginPos", GetOriginPos, kValueIndex, com::VT_I4),
    Property("AutoBarSize"),
    BrushImage("BarImageLoad", LoadBrushImage, "BarBrush", kFileName),
    BrushImage("BarImageClear", ClearBrushImage, "BarBrush"),
    Property("Gradient"),
    Property("StackGroup"),
    Property("ConePercent"),
};
// Aliases give the bar width and height their interface names.
constexpr TMember kIBarSeries[] = {Alias("BarWidth", "CustomBarWidth")};
constexpr TMember kIHorizBarSeries[] = {Alias("BarHeight", "CustomBarHeight")};
constexpr TMember kIErrorBarSeries[] = {
    Property("ErrorPen"),
    Property("ErrorValues"),
    Property("ErrorWidth"),
    Property("ErrorWidthUnits"),
    Adder("AddErrorBar", "XValues YValues ErrorValues", kAddErrorBar),
};
constexpr TMember kIErrorSeries[] = {Property("ErrorStyle")};
// AddBar fills OffsetValues through a temporary value before AddXY.
constexpr TMember kIBar3DSeries[] = {Adder("AddBar", "XValues YValues OffsetValues", kAddBar),
                                     Property("OffsetValues")};
constexpr TMember kIImageBarSeries[] = {
    BrushImage("LoadImage", LoadBrushImage, "BarBrush", kFileName),
    BrushImage("ClearImage", ClearBrushImage, "BarBrush"),
    Property("ImageTiled"),
};
constexpr TMember kIBarJoinSeries[] = {Property("JoinPen")};

// ---- Circles
constexpr TMember kICircledSeries[] = {
    Alias("XRadius", "CustomXRadius"),
    Alias("YRadius", "CustomYRadius"),
    Computed("XCenter", XCenter, nullptr, com::VT_I4),
    Computed("YCenter", YCenter, nullptr, com::VT_I4),
    Computed("CircleWidth", CircleWidth, nullptr, com::VT_I4),
    Computed("CircleHeight", CircleHeight, nullptr, com::VT_I4),
    Property("CircleBackColor"),
    Property("Circled"),
    Property("RotationAngle"),
    Method("AngleToPoint", AngleToPoint, kAngleToPoint, com::VT_DISPATCH, "IKivPoint2D"),
    Method("PointToAngle", PointToAngle, kXY, com::VT_R8),
};
constexpr TMember kIPieSeries[] = {
    Property("UsePatterns"),
    Property("PieValues"),
    Property("Dark3D"),
    Property("ExplodeBiggest"),
    Property("OtherSlice"),
    Computed("ExplodedSlice", GetExplodedSlice, PutExplodedSlice, com::VT_I4, nullptr, kIndex),
    Property("PiePen"),
    Property("Shadow"),
    Property("AngleSize"),
    Property("AutoMarkPosition"),
};
constexpr TMember kIDonutSeries[] = {Property("DonutPercent")};
constexpr TMember kICustomPolarSeries[] = {
    Property("AngleIncrement"),
    Property("CloseCircle"),
    Property("Pen"),
    Property("Pointer"),
    Property("RadiusIncrement"),
    Property("AngleValues"),
    Property("RadiusValues"),
    Property("DrawRing"),
    Property("CirclePen"),
    Property("CircleLabels"),
    Property("Brush"),
    BrushImage("LoadBackImage", LoadBrushImage, "Brush", kFileName),
    BrushImage("ClearBackImage", ClearBrushImage, "Brush"),
    Property("ClockWiseLabels"),
    Property("CircleLabelsInside"),
    Property("Transparency"),
    Property("CircleGradient"),
    Property("DrawZone"),
};
// Angle and radius lists take the first two arguments; AddPoint matches them against the series' X
// and Y lists by identity.
constexpr TMember kIPolarSeries[] = {Adder("AddPolar", "AngleValues RadiusValues", kAddPolar)};
constexpr TMember kIClockSeries[] = {Property("RomanNumbers"), Property("PenHours"), Property("PenMinutes"),
                                     Property("PenSeconds")};
constexpr TMember kISmithSeries[] = {
    Property("CCirclePen"),       Property("CirclePen"),       Property("CLabels"), Property("CLabelsFont"),
    Property("ResistenceValues"), Property("ReactanceValues"), Property("Pointer"), Property("RCirclePen"),
    Property("RLabels"),          Property("RLabelsFont"),
};
constexpr TMember kIGaugeSeries[] = {
    Property("Center"),
    Property("CircleGradient"),
    Property("EndPoint"),
    Property("FullRepaint"),
    Property("Maximum"),
    Property("Minimum"),
    Property("MinorTickDistance"),
    Property("HandDistance"),
    Property("HandStyle"),
    Property("LabelsInside"),
    Property("TotalAngle"),
    Property("Value"),
};

// ---- Other kinds
constexpr TMember kIShapeSeries[] = {
    Property("Alignment"),
    Property("Brush"),
    Property("Font"),
    Property("Pen"),
    Property("RoundRectangle"),
    Property("Style"),
    Property("Text"),
    Property("Transparent"),
    Property("X0"),
    Property("X1"),
    Property("XYStyle"),
    Property("Y0"),
    Property("Y1"),
    BrushImage("ShapeImageLoad", LoadBrushImage, "Brush", kFileName),
    BrushImage("ShapeImageClear", ClearBrushImage, "Brush"),
    Property("VertAlign"),
    Property("Gradient"),
};
constexpr TMember kIVolumeSeries[] = {Property("VolumeValues"), Property("LinePen"), Property("UseYOrigin"),
                                      Property("YOrigin")};
constexpr TMember kIHighLowSeries[] = {
    Adder("AddHighLow", "XValues HighValues LowValues", kAddHighLow),
    Property("HighBrush"),
    Property("HighPen"),
    Property("HighValues"),
    Property("LowBrush"),
    Property("LowPen"),
    Property("LowValues"),
    Property("Pen"),
};
constexpr TMember kIHistogramSeries[] = {Property("LinesPen"), Property("Transparency"), Property("LinePen"),
                                         Property("Brush")};
constexpr TMember kIPyramidSeries[] = {Property("SizePercent")};
constexpr TMember kIFunnelSeries[] = {
    Adder("AddSegment", "QuoteValues OpportunityValues", kAddSegment),
    KindMethod("Recalc"),
    Property("Brush"),
    Property("Pen"),
    Property("LinesPen"),
    Property("AutoUpdate"),
    Property("QuotesSorted"),
    Property("DifferenceLimit"),
    Property("AboveColor"),
    Property("WithinColor"),
    Property("BelowColor"),
    Property("OpportunityValues"),
    Property("QuoteValues"),
};
constexpr TMember kICalendarSeries[] = {
    Property("Date"),
    Property("Days"),
    Property("Months"),
    Property("Trailing"),
    Property("Sunday"),
    Property("Today"),
    Property("Weekdays"),
    KindMethod("NextMonth"),
    KindMethod("PreviousMonth"),
    KindMethod("RectCell", kXY, com::VT_I4),
    Property("Rows"),
    KindMethod("SeriesRect", {}, com::VT_I4),
    Property("NextButtonVisible"),
    Property("PreviousButtonVisible"),
};
constexpr TMember kIPointFigureSeries[] = {
    Property("CloseValues"),
    Property("DateValues"),
    Property("HighValues"),
    Property("LowValues"),
    Property("OpenValues"),
    Adder("AddOHLC", "DateValues OpenValues HighValues LowValues CloseValues", kAddOHLC),
    Property("BoxSize"),
    Property("ReversalAmount"),
    Property("DownSymbol"),
    Property("UpSymbol"),
};

// ---- 3D kinds
constexpr TMember kICustom3DSeries[] = {
    Adder("AddXYZ", "XValues YValues ZValues", kAddXYZ),
    Computed("MaxZValue", MaxZValue, nullptr, com::VT_R8),
    Computed("MinZValue", MinZValue, nullptr, com::VT_R8),
    Property("TimesZOrder"),
    Property("ZValues"),
    Computed("ZValue", ZValue, nullptr, com::VT_R8, nullptr, kIndex),
    Property("Brush"),
    Property("Pen"),
    Method("AddArrayXYZ", AddArrayXYZ, kAddArrayXYZ),
    Method("AddArrayGrid", AddArrayGrid, kAddArrayGrid),
};
constexpr TMember kIPoint3DSeries[] = {Property("DepthSize"), Property("Pointer"), Property("LinePen")};
constexpr TMember kICustom3DPaletteSeries[] = {
    KindMethod("AddPalette", kAddPalette, com::VT_I4),
    Property("StartColor"),
    Property("EndColor"),
    Property("PaletteSteps"),
    Property("UsePalette"),
    Property("UseColorRange"),
    KindMethod("ClearPalette"),
    KindMethod("CreateDefaultPalette", kIndex),
    KindMethod("GetSurfacePaletteColor", kValue, com::VT_I4),
    Property("MidColor"),
    KindMethod("CreateRangePalette"),
    Property("PaletteStyle"),
};
constexpr TMember kITriSurfaceSeries[] = {Property("Border"), Property("HideTriangles"),
                                          Property("CacheTriangles")};
constexpr TMember kIMapSeries[] = {Property("Shapes")};
constexpr TMember kIVector3DSeries[] = {
    Adder("AddVector", "XValues YValues ZValues EndXValues EndYValues EndZValues", kAddVector),
    Property("ArrowHeight"),
    Property("ArrowWidth"),
    Property("EndArrow"),
    Property("EndXValues"),
    Property("EndYValues"),
    Property("EndZValues"),
    Property("MinXValueVector"),
    Property("MaxXValueVector"),
    Property("MinYValueVector"),
    Property("MaxYValueVector"),
    Property("MinZValueVector"),
    Property("MaxZValueVector"),
    Property("StartArrow"),
};
// GetXZValue is a KindMethod and throws when called.
constexpr TMember kICustom3DGridSeries[] = {Property("NumXValues"), Property("NumZValues"),
                                            KindMethod("GetXZValue", kXZ, com::VT_R8),
                                            Property("IrregularGrid")};
constexpr TMember kISurfaceSeries[] = {Property("DotFrame"), Property("WireFrame"), Property("SideBrush"),
                                       Property("SmoothPalette"), Property("Transparency")};
constexpr TMember kIWaterfallSeries[] = {Property("Waterfall"), Property("WaterLines")};
constexpr TMember kIColorGridSeries[] = {Property("MaxXValue"), Property("MaxYValue"), Property("MinYValue"),
                                         Property("CenteredPoints"), Property("Bitmap")};
constexpr TMember kIContourSeries[] = {
    Property("NumLevels"),       Property("YPositionLevel"),     Property("YPosition"), Property("Levels"),
    Property("AutomaticLevels"), KindMethod("CreateAutoLevels"), Property("Smoothing"),
};
constexpr TMember kITowerSeries[] = {
    Method("Clicked", Clicked, kXY, com::VT_I4),
    Property("Dark3D"),
    Property("PercentDepth"),
    Property("Origin"),
    Property("TowerStyle"),
    Property("Transparency"),
    Property("PercentWidth"),
    Property("UseOrigin"),
    Property("MinXValueTower"),
    Property("MaxXValueTower"),
    Property("MinZValueTower"),
    Property("MaxZValueTower"),
};

// One series-kind interface: its name, the interface it extends, the class it shows.
constexpr TInterfaceDef Kind(const char* name, const char* base, const char* engineClass,
                             std::span<const TMember> members = {}) {
  // Every kind gets the same Doc text; Base names another entry's Name, and nullptr means the
  // interface extends none of these.
  return {.Name = name, .Base = base, .EngineClass = engineClass, .Members = members, .Doc = "a series kind"};
}

// Each base interface is listed before the kinds that extend it.
constexpr TInterfaceDef kDefs[] = {
    Kind("ICustomSeries", nullptr, "TCustomSeries", kICustomSeries),
    Kind("ILineSeries", "ICustomSeries", "TLineSeries", kILineSeries),
    Kind("IHorizLineSeries", "ILineSeries", "THorizLineSeries"),
    Kind("IAreaSeries", "ICustomSeries", "TAreaSeries", kIAreaSeries),
    Kind("IHorizAreaSeries", "IAreaSeries", "THorizAreaSeries"),
    Kind("IBezierSeries", "ICustomSeries", "TBezierSeries", kIBezierSeries),
    Kind("IPointSeries", nullptr, "TPointSeries", kIPointSeries),
    Kind("IBubbleSeries", "IPointSeries", "TBubbleSeries", kIBubbleSeries),
    Kind("IGanttSeries", "IPointSeries", "TGanttSeries", kIGanttSeries),
    Kind("IArrowSeries", "IPointSeries", "TArrowSeries", kIArrowSeries),
    Kind("ICandleSeries", "IPointSeries", "TCandleSeries", kICandleSeries),
    Kind("ICustomBoxSeries", "IPointSeries", "TCustomBoxSeries", kICustomBoxSeries),
    Kind("IBoxPlotSeries", "ICustomBoxSeries", "TBoxSeries", kIBoxPlotSeries),
    Kind("IHorizBoxPlotSeries", "ICustomBoxSeries", "THorizBoxSeries", kIHorizBoxPlotSeries),
    Kind("IFastLineSeries", nullptr, "TFastLineSeries", kIFastLineSeries),
    Kind("ICustomBarSeries", nullptr, "TCustomBarSeries", kICustomBarSeries),
    Kind("IBarSeries", "ICustomBarSeries", "TBarSeries", kIBarSeries),
    Kind("IHorizBarSeries", "ICustomBarSeries", "THorizBarSeries", kIHorizBarSeries),
    Kind("IErrorBarSeries", "IBarSeries", "TErrorBarSeries", kIErrorBarSeries),
    Kind("IErrorSeries", "IErrorBarSeries", "TErrorSeries", kIErrorSeries),
    Kind("IBar3DSeries", "IBarSeries", "TBar3DSeries", kIBar3DSeries),
    Kind("IImageBarSeries", "IBarSeries", "TImageBarSeries", kIImageBarSeries),
    Kind("IBarJoinSeries", "IBarSeries", "TBarJoinSeries", kIBarJoinSeries),
    Kind("ICircledSeries", nullptr, "TCircledSeries", kICircledSeries),
    Kind("IPieSeries", "ICircledSeries", "TPieSeries", kIPieSeries),
    Kind("IDonutSeries", "IPieSeries", "TDonutSeries", kIDonutSeries),
    Kind("ICustomPolarSeries", "ICircledSeries", "TCustomPolarSeries", kICustomPolarSeries),
    Kind("IPolarSeries", "ICustomPolarSeries", "TPolarSeries", kIPolarSeries),
    Kind("IRadarSeries", "ICustomPolarSeries", "TRadarSeries"),
    Kind("IWindRoseSeries", "ICustomPolarSeries", "TCustomPolarSeries"),
    Kind("IClockSeries", "ICustomPolarSeries", "TClockSeries", kIClockSeries),
    Kind("ISmithSeries", "ICircledSeries", "TSmithSeries", kISmithSeries),
    Kind("IGaugeSeries", "ICircledSeries", "TGaugeSeries", kIGaugeSeries),
    Kind("IShapeSeries", nullptr, "TChartShape", kIShapeSeries),
    Kind("IVolumeSeries", nullptr, "TVolumeSeries", kIVolumeSeries),
    Kind("IHighLowSeries", nullptr, "THighLowSeries", kIHighLowSeries),
    Kind("IHistogramSeries", nullptr, "THistogramSeries", kIHistogramSeries),
    Kind("IPyramidSeries", nullptr, "TPyramidSeries", kIPyramidSeries),
    Kind("IFunnelSeries", nullptr, "TFunnelSeries", kIFunnelSeries),
    Kind("ICalendarSeries", nullptr, "TCalendarSeries", kICalendarSeries),
    Kind("IPointFigureSeries", nullptr, "TPointFigureSeries", kIPointFigureSeries),
    Kind("ICustom3DSeries", nullptr, "TCustom3DSeries", kICustom3DSeries),
    Kind("IPoint3DSeries", "ICustom3DSeries", "TPoint3DSeries", kIPoint3DSeries),
    Kind("ICustom3DPaletteSeries", "ICustom3DSeries", "TCustom3DPaletteSeries", kICustom3DPaletteSeries),
    Kind("ITriSurfaceSeries", "ICustom3DPaletteSeries", "TTriSurfaceSeries", kITriSurfaceSeries),
    Kind("IMapSeries", "ICustom3DPaletteSeries", "TMapSeries", kIMapSeries),
    Kind("IVector3DSeries", "ICustom3DPaletteSeries", "TVector3DSeries", kIVector3DSeries),
    Kind("ICustom3DGridSeries", "ICustom3DPaletteSeries", "TCustom3DGridSeries", kICustom3DGridSeries),
    Kind("ISurfaceSeries", "ICustom3DGridSeries", "TSurfaceSeries", kISurfaceSeries),
    Kind("IWaterfallSeries", "ISurfaceSeries", "TWaterFallSeries", kIWaterfallSeries),
    Kind("IColorGridSeries", "ICustom3DGridSeries", "TColorGridSeries", kIColorGridSeries),
    Kind("IContourSeries", "ICustom3DGridSeries", "TContourSeries", kIContourSeries),
    Kind("ITowerSeries", "ICustom3DGridSeries", "TTowerSeries", kITowerSeries),
};
// The assertion pins the table's length, so it must change with every kind added or removed.
static_assert(std::size(kDefs) == 53);

// Builds the table of entry pointers at compile time from kDefs.
constexpr auto kAll = Addresses(kDefs);

}  // namespace

// The span refers to kAll, which has static storage, so callers may keep it for the life of the
// program.
std::span<const TInterfaceDef* const> SeriesKindInterfaces() { return kAll; }

}  // namespace kiv::automation
