/*
 * Tests Base64 encoding and decoding: the standard vectors, a line break after 57 input bytes,
 * tolerance of foreign characters and unpadded groups, and round trips at every length up to 299.
 */
#include "core/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kiv;

namespace {

// Copies the characters as bytes with no terminator.
std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Base64, EncodesTheRfcVectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, coded] : cases) {
    EXPECT_EQ(Base64Encode(Bytes(plain)), coded) << plain;
    EXPECT_EQ(Base64Decode(coded), Bytes(plain)) << coded;
  }
}

TEST(Base64, BreaksLinesAfter57Bytes) {
  const std::vector<std::uint8_t> bytes57(57, 0xAB);
  const std::string one = Base64Encode(bytes57);
  // 57 bytes are 19 groups of three, so they encode to 19*4 = 76 characters with no break.
  EXPECT_EQ(one.size(), 76u);
  EXPECT_EQ(one.find('\r'), std::string::npos);

  std::vector<std::uint8_t> bytes58(58, 0xAB);
  const std::string two = Base64Encode(bytes58);
  // 58 bytes give 76 characters, a CRLF, then one leftover byte as two characters plus ==, so 82
  // in all with the padding at 80 and 81.
  ASSERT_EQ(two.size(), 76u + 2 + 4);
  EXPECT_EQ(two.substr(76, 2), "\r\n");
  EXPECT_EQ(two.substr(80, 2), "==");
  // The decoder must skip the CRLF the encoder inserted.
  EXPECT_EQ(Base64Decode(two), bytes58);
}

TEST(Base64, DecoderSkipsForeignCharactersAndShortGroups) {
  EXPECT_EQ(Base64Decode(" Zm\r\n9v\tYm*Fy "), Bytes("foobar"));
  // Unpadded groups still decode: two trailing characters give one byte and three give two bytes.
  EXPECT_EQ(Base64Decode("Zm9vYg"), Bytes("foob"));  // two characters: one byte
  EXPECT_EQ(Base64Decode("Zm9vYmE"), Bytes("fooba"));
  EXPECT_EQ(Base64Decode("Zm9vY"), Bytes("foo"));  // a lone last character: nothing
  // Only foreign characters and padding decode to nothing.
  EXPECT_TRUE(Base64Decode("!!! ===").empty());
}

TEST(Base64, RoundTripsEveryByteValueAtEveryLength) {
  std::vector<std::uint8_t> bytes;
  for (int n = 0; n < 300; ++n) {
    EXPECT_EQ(Base64Decode(Base64Encode(bytes)), bytes) << n;
    // Since 37 is odd, n*37+11 taken modulo 256 hits every byte value once in the first 256
    // lengths; for example, n=0 gives 11 and n=7 gives 270, which is 14.
    bytes.push_back(static_cast<std::uint8_t>(n * 37 + 11));
  }
}

}  // namespace
