// kivplot typelib: the type library as text, for host authors.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/commands.h"
#include "control/register_all.h"

namespace kiv::cli {
namespace {

// The type library is checked as plain text, so a test fails only when an expected declaration
// line is missing from it.
TEST(Typelib, PrintsInterfacesMembersArgumentsAndEnumerations) {
  // Registration runs before the command so that the registered classes are present when the type
  // library is written.
  RegisterAll();
  std::ostringstream out, err;
  ASSERT_EQ(RunTypelib({}, out, err), 0);
  const std::string text = out.str();
  // Each fragment may appear anywhere in the text, in any order; a miss prints the fragment that
  // was not found.
  for (const char* expected : {
           "interface ITChart : IDispatch",
           "long AddSeries([in] ESeriesClass SeriesClass);",
           "propget] ISeries* Series([in] long Index);",
           "void ShowEditor([in, defaultvalue(-1)] long SeriesIndex);",
           "interface ITitles : IKivShapePosition",
           "enum EMouseButton {  // engine order left, right, middle",
           "  mbMiddle = 4,",
           "coclass TChart {",
           "record KivRect {",
       }) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  EXPECT_TRUE(err.str().empty());
  // The streams are not cleared, but err was empty just before this call, so any message in it
  // comes from this rejected extra argument.
  EXPECT_EQ(RunTypelib({"extra"}, out, err), 2);
  EXPECT_NE(err.str().find("usage: kivplot typelib"), std::string::npos);
}

}  // namespace
}  // namespace kiv::cli
