// EMF, WMF and SVG files of a recording: their structure (checked by libuemf where it is
// installed), the object table, clipping, text encodings, and what independent readers
// draw from them.
#include "platform/gdi/metafile_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/metafile.h"
#include "support/readers.h"

#ifdef KIV_HAVE_UEMF
#include <uemf.h>
#include <uemf_safe.h>
#include <uwmf.h>
#endif

namespace kiv::gdi {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t U32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t U16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

Brush Solid(TColor c) { return {BrushStyle::Solid, c, HatchStyle::Horizontal, nullptr}; }

constexpr int kW = 240, kH = 180;

// A picture of plain areas, with probe points inside them (below).
void Scene(DeviceContext& dc) {
  dc.SelectBrush(Solid(clWhite));
  dc.FillRect({0, 0, kW, kH});
  dc.SelectPen({PenStyle::Solid, 1, clBlack});
  dc.SelectBrush(Solid(clRed));
  dc.Rectangle(10, 10, 110, 70);
  dc.SelectPen({PenStyle::Clear, 1, clBlack});
  dc.SelectBrush(Solid(clBlue));
  dc.Ellipse(130, 10, 230, 90);
  const TPoint triangle[] = {{130, 170}, {230, 170}, {180, 100}};
  dc.SelectBrush(Solid(clGreen));
  dc.Polygon(triangle, 3);
  // A yellow rectangle seen through an ellipse; then a lime one with the clip gone.
  dc.IntersectClipEllipse({20, 100, 80, 160});
  dc.SelectBrush(Solid(clYellow));
  dc.FillRect({0, 90, 120, 170});
  dc.SelectClipRegion(nullptr);
  dc.SelectBrush(Solid(clLime));
  dc.FillRect({90, 140, 120, 175});
  dc.SelectPen({PenStyle::Solid, 5, clPurple, PenEndCap::Flat, PenJoin::Miter});
  dc.MoveTo(20, 80);
  dc.LineTo(110, 80);
  Bitmap image(16, 12, clAqua);
  dc.DrawBitmap(90, 100, image);
  Font f;
  f.Height = -14;
  f.Bold = true;
  dc.SelectFont(f);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(clNavy);
  dc.TextOut(14, 20, "H\xC3\xA9llo \xE2\x82\xAC & <\xC4\x81>");
}

std::shared_ptr<MetafileDevice> Recording() {
  auto m = std::make_shared<MetafileDevice>(TRect{0, 0, kW, kH});
  Scene(*m);
  return m;
}

struct ProbeCase {
  const char* name;
  TPoint at;
  TColor color;
  TColor wmf;  // what wmf2gd shows, when it differs
};

// wmf2gd draws ellipses without their fill (also in a file built by hand), so that probe
// is left out for it.
const ProbeCase kProbes[] = {
    {"rectangle", {60, 45}, clRed, clRed},
    {"ellipse", {180, 50}, clBlue, clInvalid},
    {"triangle", {180, 150}, clGreen, clGreen},
    {"inside the clip", {50, 130}, clYellow, clYellow},
    {"outside the clip box", {110, 110}, clWhite, clWhite},
    {"outside the ellipse, inside its box", {24, 104}, clWhite, clWhite},
    {"after the clip", {105, 165}, clLime, clLime},
    {"image", {97, 105}, clAqua, clAqua},
    {"wide line", {60, 80}, clPurple, clPurple},
};

void ExpectProbes(const Bitmap& picture, const char* format, bool wmf) {
  ASSERT_FALSE(picture.Empty()) << format << ": the reader wrote no picture";
  for (const auto& p : kProbes) {
    const TColor want = wmf ? p.wmf : p.color;
    if (want == clInvalid) continue;
    EXPECT_EQ(picture.GetPixel(p.at.x, p.at.y), want) << format << ": " << p.name;
  }
}

// ---- Structure ----

// The records of an EMF file: type and offset.
std::vector<std::pair<std::uint32_t, std::size_t>> EmfRecords(const Bytes& emf) {
  std::vector<std::pair<std::uint32_t, std::size_t>> out;
  for (std::size_t at = 0; at + 8 <= emf.size();) {
    const std::uint32_t size = U32(emf, at + 4);
    out.push_back({U32(emf, at), at});
    if (size < 8 || size % 4 != 0) break;
    at += size;
  }
  return out;
}

TEST(EmfFile, RecordsAreWellFormed) {
  const Bytes emf = EncodeEmf(*Recording(), "Scene");
  const auto records = EmfRecords(emf);
  ASSERT_GT(records.size(), 10u);
  EXPECT_EQ(records.front().first, 1u);  // header
  EXPECT_EQ(records.back().first, 14u);  // end of file
  EXPECT_EQ(records.back().second + 20, emf.size());
  EXPECT_EQ(U32(emf, 40), 0x464D4520u);
  EXPECT_EQ(U32(emf, 48), emf.size());
  EXPECT_EQ(U32(emf, 52), records.size());
  EXPECT_EQ(U32(emf, 16), static_cast<std::uint32_t>(kW - 1));  // inclusive bounds
  EXPECT_EQ(U32(emf, 20), static_cast<std::uint32_t>(kH - 1));
#ifdef KIV_HAVE_UEMF
  for (const auto& [type, at] : records)
    EXPECT_TRUE(U_emf_record_safe(reinterpret_cast<const char*>(emf.data() + at))) << "record type " << type;
#else
  FAIL() << "libuemf-dev is missing: scripts/setup installs it";
#endif
}

// The records of a WMF file after its placeable and file headers: function and offset.
std::vector<std::pair<std::uint16_t, std::size_t>> WmfRecords(const Bytes& wmf) {
  std::vector<std::pair<std::uint16_t, std::size_t>> out;
  for (std::size_t at = 22 + 18; at + 6 <= wmf.size();) {
    const std::uint32_t words = U32(wmf, at);
    out.push_back({U16(wmf, at + 4), at});
    if (words < 3) break;
    at += 2 * static_cast<std::size_t>(words);
  }
  return out;
}

TEST(WmfFile, HeadersAndRecordsAreWellFormed) {
  const Bytes wmf = EncodeWmf(*Recording());
  EXPECT_EQ(U32(wmf, 0), 0x9AC6CDD7u);
  EXPECT_EQ(U16(wmf, 10), kW);
  EXPECT_EQ(U16(wmf, 12), kH);
  std::uint16_t sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= U16(wmf, 2 * i);
  EXPECT_EQ(U16(wmf, 20), sum);
  EXPECT_EQ(U32(wmf, 22 + 6) * 2, wmf.size() - 22);  // size in words without the placeable header
  const auto records = WmfRecords(wmf);
  ASSERT_GT(records.size(), 10u);
  EXPECT_EQ(records.back().first, 0u);  // end of file
  EXPECT_EQ(records.back().second + 6, wmf.size());
#ifdef KIV_HAVE_UEMF
  const char* data = reinterpret_cast<const char*>(wmf.data());
  U_WMRPLACEABLE placeable;
  U_WMRHEADER header;
  EXPECT_EQ(wmfheader_get(data, data + wmf.size(), &placeable, &header), 40);
  for (const auto& [function, at] : records)
    EXPECT_GT(U_WMRRECSAFE_get(data + at, data + wmf.size()), 0u) << "function " << function;
#else
  FAIL() << "libuemf-dev is missing: scripts/setup installs it";
#endif
}

// WMF readers put a new object into the lowest free slot of the table.
TEST(WmfFile, ObjectsTakeTheLowestFreeSlot) {
  MetafileDevice m(TRect{0, 0, 50, 50});
  m.SelectPen({PenStyle::Solid, 1, clRed});
  m.SelectBrush(Solid(clGreen));
  m.Rectangle(0, 0, 10, 10);  // pen 0, brush 1
  m.SelectPen({PenStyle::Solid, 1, clBlue});
  m.Rectangle(0, 0, 10, 10);  // pen 2, pen 0 deleted
  m.SelectBrush(Solid(clYellow));
  m.Rectangle(0, 0, 10, 10);  // brush 0, brush 1 deleted
  const Bytes wmf = EncodeWmf(m);
  std::vector<std::string> objects;
  for (const auto& [function, at] : WmfRecords(wmf)) {
    if (function == 0x012D) objects.push_back("select " + std::to_string(U16(wmf, at + 6)));
    if (function == 0x01F0) objects.push_back("delete " + std::to_string(U16(wmf, at + 6)));
  }
  const std::vector<std::string> expected = {"select 0", "select 1", "select 2",
                                             "delete 0", "select 0", "delete 1"};
  EXPECT_EQ(objects, expected);
  EXPECT_EQ(U16(wmf, 22 + 10), 3);  // three slots in the table
}

// A clip that widens again goes back through RestoreDC; an ellipse clips by a path in EMF,
// and in WMF by its bounding rectangle less the rectangles outside it.
TEST(MetafileFiles, ClipsWidenThroughSavedStates) {
  MetafileDevice m(TRect{0, 0, 50, 50});
  m.SelectBrush(Solid(clRed));
  m.IntersectClipRect({5, 5, 40, 40});
  m.FillRect({0, 0, 50, 50});
  m.IntersectClipRect({10, 10, 30, 30});  // narrower: intersected again
  m.FillRect({0, 0, 50, 50});
  m.IntersectClipEllipse({10, 10, 20, 20});
  m.FillRect({0, 0, 50, 50});
  m.SelectClipRegion(nullptr);
  m.FillRect({0, 0, 50, 50});
  std::vector<std::uint32_t> emfTypes;
  const Bytes emf = EncodeEmf(m);
  for (const auto& [type, at] : EmfRecords(emf))
    if (type == 30 || type == 33 || type == 34 || type == 59 || type == 60 || type == 67 || type == 86)
      emfTypes.push_back(type);
  // save, clip, clip, path of a polygon, select it, restore
  const std::vector<std::uint32_t> expected = {33, 30, 30, 59, 86, 60, 67, 34};
  EXPECT_EQ(emfTypes, expected);

  std::vector<std::uint16_t> wmfFunctions;
  const Bytes wmf = EncodeWmf(m);
  for (const auto& [function, at] : WmfRecords(wmf)) {
    if (function == 0x0415 && wmfFunctions.back() == 0x0415) continue;  // one for a run of exclusions
    if (function == 0x001E || function == 0x0127 || function == 0x0416 || function == 0x0415)
      wmfFunctions.push_back(function);
  }
  const std::vector<std::uint16_t> expectedWmf = {0x001E, 0x0416, 0x0416, 0x0416, 0x0415, 0x0127};
  EXPECT_EQ(wmfFunctions, expectedWmf);
}

TEST(MetafileFiles, TextIsUtf16InEmfAndWindows1252InWmf) {
  MetafileDevice m(TRect{0, 0, 100, 30});
  m.TextOut(2, 2, "H\xC3\xA9 \xE2\x82\xAC\xC4\x81");  // "Hé €ā"
  const Bytes emf = EncodeEmf(m);
  for (const auto& [type, at] : EmfRecords(emf)) {
    if (type != 84) continue;
    const std::uint32_t chars = U32(emf, at + 44), offString = U32(emf, at + 48), offDx = U32(emf, at + 72);
    ASSERT_EQ(chars, 5u);
    const std::uint16_t expected[] = {'H', 0xE9, ' ', 0x20AC, 0x101};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(U16(emf, at + offString + 2 * i), expected[i]);
    int advance = 0;
    for (std::size_t i = 0; i < 5; ++i) advance += static_cast<std::int32_t>(U32(emf, at + offDx + 4 * i));
    EXPECT_EQ(advance, m.GetTextExtent("H\xC3\xA9 \xE2\x82\xAC\xC4\x81").cx);
  }
  const Bytes wmf = EncodeWmf(m);
  bool found = false;
  for (const auto& [function, at] : WmfRecords(wmf)) {
    if (function != 0x0A32) continue;
    found = true;
    ASSERT_EQ(U16(wmf, at + 10), 5);
    const Bytes expected = {'H', 0xE9, ' ', 0x80, '?'};
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), wmf.begin() + at + 14));
  }
  EXPECT_TRUE(found);
}

TEST(MetafileFiles, AnEmptyRecordingGivesAOnePixelPicture) {
  MetafileDevice m;
  const Bytes emf = EncodeEmf(m);
  EXPECT_EQ(EmfRecords(emf).size(), 2u);
  EXPECT_EQ(U32(emf, 16), 0u);
  EXPECT_EQ(WmfRecords(EncodeWmf(m)).size(), 3u);  // window origin, extent, end
  EXPECT_NE(EncodeSvg(m).find("width=\"1\" height=\"1\""), std::string::npos);
}

// A layer mixes what was drawn in it over what lay under it, on replay and in SVG; EMF and
// WMF have no such thing and keep the drawing opaque.
TEST(MetafileFiles, LayersMixTheirDrawing) {
  MetafileDevice m(TRect{0, 0, 20, 10});
  m.SelectBrush(Solid(clWhite));
  m.FillRect({0, 0, 20, 10});
  m.BeginLayer();
  m.SelectBrush(Solid(clRed));
  m.FillRect({0, 0, 10, 10});
  m.EndLayer(50);
  Bitmap replay(20, 10, clBlack);
  BitmapDevice dc(replay);
  m.Play(dc);
  EXPECT_EQ(replay.GetPixel(5, 5), RGB(255, 127, 127));
  EXPECT_EQ(replay.GetPixel(15, 5), clWhite);
  const std::string svg = EncodeSvg(m);
  const auto layer = svg.find("<g opacity=\"0.5\">");
  ASSERT_NE(layer, std::string::npos);
  EXPECT_NE(svg.find("fill=\"#ff0000\"", layer), std::string::npos);
}

// ---- What readers draw ----

TEST(MetafileReaders, EmfRendersThroughEmf2svgAndRsvg) {
  KIV_REQUIRE_PROGRAM("emf2svg-conv");
  KIV_REQUIRE_PROGRAM("rsvg-convert");
  const std::string file = test::OutFile("scene.emf");
  test::WriteBytes(file, EncodeEmf(*Recording(), "Scene"));
  ExpectProbes(test::RenderEmf(file), "EMF", false);
  // The text comes through as text, UTF-16 decoded.
  EXPECT_NE(test::ReadText(file + ".svg").find("H\xC3\xA9llo \xE2\x82\xAC"), std::string::npos);
}

TEST(MetafileReaders, WmfRendersThroughWmf2gd) {
  KIV_REQUIRE_PROGRAM("wmf2gd");
  const std::string file = test::OutFile("scene.wmf");
  test::WriteBytes(file, EncodeWmf(*Recording()));
  const Bitmap picture = test::RenderWmf(file, kW, kH);
  ASSERT_EQ(picture.Width(), kW);
  ExpectProbes(picture, "WMF", true);
  // The same library's SVG converter fills the ellipse.
  const std::string svg = test::Run("wmf2svg '" + file + "'");
  const auto ellipse = svg.find("<ellipse");
  ASSERT_NE(ellipse, std::string::npos);
  EXPECT_NE(svg.find("fill:blue", ellipse), std::string::npos);
}

TEST(MetafileReaders, SvgRendersLikeTheBitmap) {
  KIV_REQUIRE_PROGRAM("rsvg-convert");
  const std::string svg = EncodeSvg(*Recording(), "Scene <1>");
  EXPECT_NE(svg.find("<title>Scene &lt;1&gt;</title>"), std::string::npos);
  EXPECT_NE(svg.find("font-family=\"'Arial', 'Liberation Sans'\""), std::string::npos);
  EXPECT_NE(svg.find(">H\xC3\xA9llo \xE2\x82\xAC &amp; &lt;\xC4\x81&gt;</text>"), std::string::npos);
  const std::string file = test::OutFile("scene.svg");
  test::WriteText(file, svg);
  const Bitmap picture = test::RenderSvg(file);
  ExpectProbes(picture, "SVG", false);
  Bitmap direct(kW, kH);
  BitmapDevice dc(direct);
  Scene(dc);
  const test::PictureDifference d = test::Compare(direct, picture, 64);
  EXPECT_LT(d.Share, 0.02);
  EXPECT_LT(d.Mean, 3.0);
}

}  // namespace
}  // namespace kiv::gdi
