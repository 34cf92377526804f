// The chart-drawing commands of `kivplot`: plot draws a column file, gallery draws one
// picture per series kind and look. Each takes the arguments after its name, writes its
// messages to the streams given and returns the process exit status.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "core/types.h"

namespace kiv {
class TCustomChart;
}

namespace kiv::cli {

int RunPlot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// Set by the program just before it ends, never by tests: the chart `kivplot plot` drew is left
// for the system to take back with the process, rather than taken apart piece by piece.
extern bool PlotLeavesChartToExit;
int RunGallery(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// Prints the type library of the object model.
int RunTypelib(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// Chart files: render draws one as a picture, convert turns it into the binary or the text form.
int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// Shows a column file or a chart file in a window of the X display, or replays input into it
// without a display.
int RunView(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// Writes the series data of a chart file in the data format of the output's extension.
int RunExportData(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The look of the command's pictures: a white chart without a bevel and a bold title.
void ApplyPictureLook(TCustomChart& chart);
// Series colours that read well on white, by series number.
TColor PictureSeriesColor(int index);

// The usage text of plot.
extern const char* const PlotUsage;

}  // namespace kiv::cli
