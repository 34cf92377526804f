/*
 * Turns bytes into Base64 text and back: the encoder packs each 3 bytes into 4 alphabet characters
 * and breaks lines, and the decoder looks each character up in a 256-entry table built at compile
 * time and rebuilds bytes 6 bits at a time.
 */
#include "core/base64.h"

#include <array>

namespace kiv {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kBytesPerLine = 57;

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
  std::array<std::int8_t, 256> t{};
  // Every entry starts at -1, so any character the alphabet does not set is one the decoder skips.
  for (auto& v : t) v = -1;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return t;
}
constexpr auto kDecode = MakeDecodeTable();

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> data) {
  const std::size_t groups = (data.size() + 2) / 3;
  const std::size_t lines = (data.size() + kBytesPerLine - 1) / kBytesPerLine;
  std::string out;
  // For 58 bytes: 20 groups make 80 characters, and 2 lines need one CR LF, so 82 are reserved.
  out.reserve(groups * 4 + (lines > 0 ? (lines - 1) * 2 : 0));
  for (std::size_t i = 0; i < data.size(); i += 3) {
    // i advances by 3 and 57 is a multiple of 3, so i reaches 57, 114 and so on exactly, and a
    // break goes before each of those bytes.
    if (i > 0 && i % kBytesPerLine == 0) out += "\r\n";
    const std::size_t n = std::min<std::size_t>(3, data.size() - i);
    const std::uint32_t b = (std::uint32_t{data[i]} << 16) | (n > 1 ? std::uint32_t{data[i + 1]} << 8 : 0) |
                            (n > 2 ? std::uint32_t{data[i + 2]} : 0);
    out += kAlphabet[(b >> 18) & 63];
    out += kAlphabet[(b >> 12) & 63];
    out += n > 1 ? kAlphabet[(b >> 6) & 63] : '=';
    out += n > 2 ? kAlphabet[b & 63] : '=';
  }
  return out;
}

std::vector<std::uint8_t> Base64Decode(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3 + 2);
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    const int v = kDecode[static_cast<unsigned char>(c)];
    if (v < 0) continue;
    bits = (bits << 6) | static_cast<std::uint32_t>(v);
    if (++count == 4) {
      out.push_back(static_cast<std::uint8_t>(bits >> 16));
      out.push_back(static_cast<std::uint8_t>(bits >> 8));
      out.push_back(static_cast<std::uint8_t>(bits));
      bits = 0;
      count = 0;
    }
  }
  // Two leftover characters carry 12 bits, the top 8 of which are one byte; three carry 18 bits,
  // which hold two bytes.
  if (count == 2) {
    out.push_back(static_cast<std::uint8_t>(bits >> 4));
  } else if (count == 3) {
    out.push_back(static_cast<std::uint8_t>(bits >> 10));
    out.push_back(static_cast<std::uint8_t>(bits >> 2));
  }
  return out;
}

}  // namespace kiv
