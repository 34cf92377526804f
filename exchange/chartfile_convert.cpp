// The header tests and the conversions between the binary and the text form.
#include <cstring>

#include "core/exceptions.h"
#include "exchange/chartfile.h"
#include "exchange/chartfile_text.h"
#include "exchange/chartfile_tree.h"
#include "exchange/messages.h"

namespace kiv {

using namespace chartfile;

bool IsBinaryChartStream(std::span<const std::uint8_t> data) {
  return data.size() >= 2 && data[0] == kChartFileHeader[0] && data[1] == kChartFileHeader[1];
}

// Text is recognised by its first byte alone, 'O' or 'o', as the printer's leading "object" gives;
// the parser rejects anything else later.
bool IsChartStream(std::span<const std::uint8_t> data) {
  return IsBinaryChartStream(data) || (!data.empty() && (data[0] == 'O' || data[0] == 'o'));
}

std::vector<std::uint8_t> ChartStreamToText(std::span<const std::uint8_t> data) {
  if (!IsChartStream(data)) throw KivException(KivMsg_ChartFileWrongFormat);
  if (!IsBinaryChartStream(data)) return {data.begin(), data.end()};
  // Parsing starts after the four-byte header. The min stops a two- or three-byte stream, which
  // passes the two-byte test, from asking for a subspan past its end.
  TBinaryReader reader(data.subspan(std::min<std::size_t>(data.size(), kChartFileHeader.size())));
  const TStreamNode root = ParseBinaryComponent(reader, TBadTagReport::Converter);
  const std::string text = ComponentToText(root);
  return {text.begin(), text.end()};
}

std::vector<std::uint8_t> ChartStreamToBinary(std::span<const std::uint8_t> data) {
  if (!IsChartStream(data)) throw KivException(KivMsg_ChartFileWrongFormat);
  if (IsBinaryChartStream(data)) return {data.begin(), data.end()};
  const TStreamNode root =
      ParseTextComponent(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  // The whole header is prepended, so the result passes IsBinaryChartStream and ChartStreamToText
  // skips it on the way back.
  std::vector<std::uint8_t> out(kChartFileHeader.begin(), kChartFileHeader.end());
  TBinaryWriter writer(out);
  WriteBinaryComponent(writer, root);
  return out;
}

}  // namespace kiv
