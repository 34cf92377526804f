/*
 * Checks the conversion between the binary chart stream and its readable text form, in both
 * directions. Binary input is built with TBinaryWriter after kChartFileHeader and a "TPF0"
 * signature. Text is parsed by ParseTextComponent into a TStreamNode of properties and children,
 * and ComponentToText prints it back. ChartStreamToText and ChartStreamToBinary pass a stream that
 * is already in the wanted form through unchanged. Both report bad input as a KivException whose
 * message the tests compare word for word. Both forms also share the same depth limits for nested
 * objects and values.
 */
#include "exchange/chartfile_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/exceptions.h"
#include "exchange/chartfile.h"
#include "exchange/chartfile_format.h"

using namespace kiv;
using namespace kiv::chartfile;

namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }
std::string Text(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

// Returns the message of the KivException the call throws, or "no error" when it returns normally;
// any other exception type passes through and fails the test.
std::string ErrorOf(auto&& fn) {
  try {
    fn();
  } catch (const KivException& e) {
    return e.what();
  }
  return "no error";
}

// Fixed notation keeps 18 decimals and about 16 significant digits: 1/3 prints as
// 0.3333333333333333 padded with "00". Very small or very large magnitudes switch to the short
// exponent form: 0.001 stays fixed but 0.000123 becomes 1.23E-4, and 1e16 becomes 1.0E+16 while
// the 16-digit 1234567890123456 stays fixed.
TEST(ChartFileText, ExtendedFloatFormat) {
  const std::pair<double, const char*> cases[] = {
      {1.5, "1.500000000000000000"},
      {0.0, "0.000000000000000000"},
      {-0.0, "-0.000000000000000000"},
      {123.456, "123.456000000000000000"},
      {-0.1, "-0.100000000000000000"},
      {1.0 / 3, "0.333333333333333300"},
      {2.0 / 3, "0.666666666666666600"},
      {0.001, "0.001000000000000000"},
      {0.000123, "1.23E-4"},
      {1e16, "1.0E+16"},
      {-2.5e300, "-2.5E+300"},
      {1234567890123456.0, "1234567890123456.000000000000000000"},
      {HUGE_VAL, "INF"},
      {-HUGE_VAL, "-INF"},
      {std::nan(""), "NAN"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatExtended(DoubleToExtended(value)), text) << value;
}

// A binary stream exercising every kind of value the chart writer uses.
std::vector<std::uint8_t> SampleBinary() {
  // The writer appends to out, so the stream starts with the file header bytes followed by the
  // "TPF0" signature.
  std::vector<std::uint8_t> out(kChartFileHeader.begin(), kChartFileHeader.end());
  TBinaryWriter w(out);
  w.Bytes("TPF0", 4);
  // A component opens with its class name and then its object name, both as short strings.
  w.ShortString("TChart");
  w.ShortString("Chart1");
  // A property is nothing but its name as a short string, followed directly by one value.
  auto prop = [&](const char* name) { w.ShortString(name); };
  prop("Title.Text.Strings");
  w.String("Hello 'you'");
  prop("Width");
  w.Integer(400);
  prop("Ratio");
  w.Extended(1.5);
  prop("Style");
  w.Ident("lsAuto");
  prop("Visible");
  w.Boolean(false);
  prop("Options");
  // A set is its tag, then the member names, ended by a zero byte rather than by End.
  w.Tag(vaSet);
  w.ShortString("soA");
  w.ShortString("soB");
  w.Byte(0);
  prop("Margins");
  w.ListBegin();
  w.Integer(1);
  w.Integer(-2);
  w.End();
  prop("CustomAxes");
  // Each collection item opens with ListBegin and closes with End; the second End closes the
  // collection itself.
  w.Tag(vaCollection);
  w.ListBegin();
  prop("Horizontal");
  w.Boolean(true);
  w.End();
  w.End();
  prop("Tiny");
  w.Binary(std::vector<std::uint8_t>{1, 2});
  prop("Wide");
  w.String("a\xC3\xA9\t");
  prop("Caption");
  // 70 characters are too long for one quoted run, so the text form splits them as 64 + 6 on lines
  // of their own, joined by "+".
  w.String(std::string(70, 'x'));
  // Closes Chart1's property list; its child component follows, and the three Ends below close
  // Series1's properties, Series1's children and Chart1's children.
  w.End();
  w.ShortString("TLineSeries");
  w.ShortString("Series1");
  prop("Data");
  // 40 bytes are longer than Tiny's two, so the text puts the hex digits on their own line after
  // "{".
  std::vector<std::uint8_t> data(40);
  for (int i = 0; i < 40; ++i) data[i] = static_cast<std::uint8_t>(i);
  w.Binary(data);
  w.End();
  w.End();
  w.End();
  return out;
}

// The exact text for SampleBinary: CRLF line ends, two spaces of indent per level, a quote inside
// a string written as #39, and non-ASCII or control characters written as #-codes outside the
// quotes.
constexpr char kSampleText[] =
    "object Chart1: TChart\r\n"
    "  Title.Text.Strings = 'Hello '#39'you'#39\r\n"
    "  Width = 400\r\n"
    "  Ratio = 1.500000000000000000\r\n"
    "  Style = lsAuto\r\n"
    "  Visible = False\r\n"
    "  Options = [soA, soB]\r\n"
    "  Margins = (\r\n"
    "    1\r\n"
    "    -2)\r\n"
    "  CustomAxes = <\r\n"
    "    item\r\n"
    "      Horizontal = True\r\n"
    "    end>\r\n"
    "  Tiny = {0102}\r\n"
    "  Wide = 'a'#233#9\r\n"
    "  Caption = \r\n"
    "    'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx' +\r\n"
    "    'xxxxxx'\r\n"
    "  object Series1: TLineSeries\r\n"
    "    Data = {\r\n"
    "      000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F2021222324252627}\r\n"
    "  end\r\n"
    "end\r\n";

// Both directions must be exact, byte for byte, so every value kind survives a round trip.
TEST(ChartFileText, BinaryToTextAndBack) {
  const std::vector<std::uint8_t> binary = SampleBinary();
  const std::vector<std::uint8_t> text = ChartStreamToText(binary);
  EXPECT_EQ(Text(text), kSampleText);
  EXPECT_EQ(ChartStreamToBinary(text), binary);
}

TEST(ChartFileText, ConvertingToTheSameFormCopies) {
  const std::vector<std::uint8_t> binary = SampleBinary();
  EXPECT_EQ(ChartStreamToBinary(binary), binary);
  // "Object" with a capital O still counts as text, so it is copied unchanged rather than parsed.
  const std::vector<std::uint8_t> text = Bytes("Object X: TChart\r\nend");  // capital O
  EXPECT_EQ(ChartStreamToText(text), text);
  EXPECT_EQ(ErrorOf([] { ChartStreamToText(Bytes("bject")); }), "Wrong *.kiv file format");
}

TEST(ChartFileText, HeaderTests) {
  EXPECT_TRUE(IsBinaryChartStream(Bytes("\x60\x30\x57\x01")));
  EXPECT_TRUE(IsChartStream(Bytes("object")));
  EXPECT_TRUE(IsChartStream(Bytes("Object")));
  EXPECT_FALSE(IsBinaryChartStream(Bytes("object")));
  EXPECT_FALSE(IsChartStream(Bytes("TPF0")));
  EXPECT_FALSE(IsChartStream({}));
}

TEST(ChartFileText, ParserAcceptsWhatPeopleWrite) {
  // Lower-case keywords, a quote doubled inside a run, strings joined by "+", hex integers,
  // binary data across lines, dotted references, the suffixed float kinds.
  const std::string text =
      "OBJECT TChart\n"
      "  A = 'it''s' + #65\n"
      "  B = $10\n"
      "  C = {01 0a\n FF}\n"
      "  D = Series1.Owner\n"
      "  E = 1.25s\n"
      "  F = 12.5c\n"
      "  G = 45000.5d\n"
      "  H = -INF\n"
      "  I = 1e3\n"
      "  J = []\n"
      "  inline Series1: TLineSeries [2]\n"
      "  END\n"
      "End\n";
  // The single identifier after OBJECT is taken as the class; the inline child counts as a child,
  // not as a property.
  const TStreamNode n = ParseTextComponent(text);
  ASSERT_EQ(n.Props.size(), 10u);
  EXPECT_EQ(n.Props[0].Value.Text(),
            "it's"
            "A");
  EXPECT_EQ(n.Props[1].Value.Int, 16);
  EXPECT_EQ(n.Props[2].Value.Bytes, std::string("\x01\x0A\xFF"));
  EXPECT_EQ(n.Props[3].Value.Bytes, "Series1.Owner");
  EXPECT_EQ(n.Props[4].Value.Type, vaSingle);
  EXPECT_EQ(n.Props[5].Value.Type, vaCurrency);
  // A "c" suffix makes a currency value stored scaled by 10000: 12.5 × 10000 = 125000.
  EXPECT_EQ(n.Props[5].Value.Int, 125000);
  EXPECT_EQ(n.Props[6].Value.Type, vaDate);
  EXPECT_EQ(FormatExtended(n.Props[7].Value.Extended()), "-INF");
  EXPECT_EQ(FormatExtended(n.Props[8].Value.Extended()), "1000.000000000000000000");
  EXPECT_TRUE(n.Props[9].Value.Names.empty());
  ASSERT_EQ(n.Children.size(), 1u);
  // "inline" sets ffInline, and the "[2]" after the class sets ffChildPos with ChildPos 2.
  EXPECT_EQ(n.Children[0].Flags, ffInline | ffChildPos);
  EXPECT_EQ(n.Children[0].ChildPos, 2);
  // The suffixed kinds print back as they were written.
  const std::string again = ComponentToText(n);
  EXPECT_NE(again.find("E = 1.25s\r\n"), std::string::npos);
  EXPECT_NE(again.find("F = 12.5c\r\n"), std::string::npos);
  EXPECT_NE(again.find("G = 45000.5d\r\n"), std::string::npos);
}

TEST(ChartFileText, ExtendedValuesBeyondTheNormalRange) {
  // Subnormal extended values keep their bits; smaller ones are zero, larger ones infinite.
  const std::pair<const char*, const char*> cases[] = {
      {"1.095984040202379E-4939", "1.095984040202379E-4939"},
      {"-3.6E-4951", "-3.645199531882475E-4951"},
      {"1E-5000", "0.000000000000000000"},
      {"-1E-99999999999", "-0.000000000000000000"},
      {"1E+5000", "INF"},
      {"-1E+99999999999", "-INF"},
  };
  for (const auto& [written, read] : cases) {
    // Each case is wrapped in a minimal component so that only the number's conversion is tested.
    const TStreamNode n = ParseTextComponent(std::string("object T\n  X = ") + written + "\nend\n");
    ASSERT_EQ(n.Props.size(), 1u);
    EXPECT_EQ(FormatExtended(n.Props[0].Value.Extended()), read) << written;
  }
}

TEST(ChartFileText, SyntaxErrorsNameTheLine) {
  const std::pair<std::string, const char*> cases[] = {
      {"obj T\r\nend", "'object' expected on line 1"},
      {"object\r\nend", "Identifier expected on line 2"},
      {"object T\r\n  A = 'abc\r\nend", "Unterminated string on line 2"},
      {"object T\r\n  A = {0F1}\r\nend", "Invalid binary value on line 2"},
      {"object T\r\n\r\n  A = )\r\nend", "Invalid property value on line 3"},
      {"object T\r\n  A.B 5\r\nend", "'=' expected on line 2"},
      {"object T\r\n  A = 'x' + 5\r\nend", "String expected on line 2"},
      {"object T\r\n  A = 99999999999999999999\r\nend", "Number expected on line 2"},
      {"object T\r\n  A = 1\r\n", "Identifier expected on line 3"},
      {"object T\r\n  A = <\r\n    thing\r\n  >\r\nend", "'item' expected on line 3"},
  };
  for (const auto& [text, message] : cases)
    EXPECT_EQ(ErrorOf([&] { ChartStreamToBinary(Bytes(text)); }), message) << text;
}

TEST(ChartFileText, NestingIsBounded) {
  std::string deep;
  // 70 nested objects: the 66th "object" line is the first one refused.
  for (int i = 0; i < 70; ++i) deep += "object T\n";
  for (int i = 0; i < 70; ++i) deep += "end\n";
  EXPECT_EQ(ErrorOf([&] { ChartStreamToBinary(Bytes(deep)); }),
            "Objects or values nested too deeply on line 66");

  // 40 opening parentheses on one line exceed the list depth limit before any of them is closed.
  const std::string lists = "object T\n A = " + std::string(40, '(') + std::string(40, ')') + "\nend";
  EXPECT_EQ(ErrorOf([&] { ChartStreamToBinary(Bytes(lists)); }),
            "Objects or values nested too deeply on line 2");

  // The same limits hold for the binary form.
  std::vector<std::uint8_t> binary(kChartFileHeader.begin(), kChartFileHeader.end());
  TBinaryWriter w(binary);
  w.Bytes("TPF0", 4);
  w.ShortString("T");
  w.ShortString("");
  w.ShortString("A");
  // The same 40 nested lists in binary form, which ChartStreamToText must refuse without naming a
  // line.
  for (int i = 0; i < 40; ++i) w.ListBegin();
  for (int i = 0; i < 40; ++i) w.End();
  w.End();
  w.End();
  EXPECT_EQ(ErrorOf([&] { ChartStreamToText(binary); }), "Objects or values nested too deeply");
}

TEST(ChartFileText, DamagedBinaryStreams) {
  const std::vector<std::uint8_t> good = SampleBinary();
  // Every truncation fails cleanly.
  for (std::size_t n = 4; n < good.size(); ++n) {
    // Every length from 4 bytes up to one byte short of the full stream must give one of the two
    // error messages, never a crash or a quiet success.
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    const std::string message = ErrorOf([&] { ChartStreamToText(cut); });
    EXPECT_TRUE(message == "Stream read error" || message == "Invalid stream format") << n << ": " << message;
  }
  std::vector<std::uint8_t> badSignature = good;
  // Overwrites byte 7 with '1', so the reader no longer accepts the stream's format.
  badSignature[7] = '1';
  EXPECT_EQ(ErrorOf([&] { ChartStreamToText(badSignature); }), "Invalid stream format");

  // A tag past the last one names the component, the property and the tag.
  std::vector<std::uint8_t> badTag = good;
  const std::string_view name = "\x05Width";
  const std::size_t width =
      std::string_view(reinterpret_cast<const char*>(good.data()), good.size()).find(name) +
      name.size();  // the tag of the "Width" value
  // Integer(400) wrote its value with the vaInt16 tag, which sits right after the length byte and
  // the five letters of "Width".
  ASSERT_EQ(badTag[width], vaInt16);
  // 21 is a tag value the reader does not know, so the message names the component, the property
  // and the tag.
  badTag[width] = 21;
  EXPECT_EQ(ErrorOf([&] { ChartStreamToText(badTag); }), "Error reading Chart1.Width: 21");

  // A count claiming more bytes than there are.
  std::vector<std::uint8_t> huge(kChartFileHeader.begin(), kChartFileHeader.end());
  TBinaryWriter w(huge);
  w.Bytes("TPF0", 4);
  w.ShortString("T");
  w.ShortString("");
  w.ShortString("Data");
  w.Tag(vaBinary);
  // The count is near the 32-bit maximum while only three bytes follow, so reading must fail with
  // a read error.
  w.Int32(0x7FFFFFF0);
  w.Bytes("abc", 3);
  EXPECT_EQ(ErrorOf([&] { ChartStreamToText(huge); }), "Stream read error");
}

}  // namespace
