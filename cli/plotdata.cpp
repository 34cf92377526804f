#include "cli/plotdata.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "cli/plotdateforms.h"
#include "cli/plotnumber.h"
#include "core/exceptions.h"
#include "core/memory.h"
#include "engine/datetime.h"

namespace kiv::cli {

namespace {

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
// Bytes read at a time: small enough to stay in the cache, large enough to cost few calls.
constexpr std::size_t kPiece = std::size_t{256} << 10;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Trims spaces and carriage returns, not tabs.
std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// ---- Values ---------------------------------------------------------------------------------

enum class NumberStatus { Ok, Missing, Bad, OutOfRange, NotFinite };

// A number as the fast scan reads it: an optional '+' (never followed by a sign), then what
// from_chars takes. The bytes up to `readable` may be loaded, though the number ends at `end`.
const char* ScanNumber(const char* p, const char* end, const char* readable, double& value, std::errc& ec) {
  if (p < end && *p == '+') {
    ++p;
    if (p < end && (*p == '+' || *p == '-')) {
      ec = std::errc::invalid_argument;
      return p;
    }
  }
  const auto result = ReadDouble(p, end, readable, value);
  ec = result.ec;
  return result.ptr;
}

NumberStatus ParseNumber(std::string_view field, bool decimalComma, double& value) {
  if (field.empty()) return NumberStatus::Missing;
  std::string copy;
  if (decimalComma && field.find(',') != std::string_view::npos) {
    if (field.find('.') != std::string_view::npos) return NumberStatus::Bad;  // 1.234,5: which is which?
    copy.assign(field);
    std::replace(copy.begin(), copy.end(), ',', '.');
    field = copy;
  }
  std::errc ec;
  const char* end = field.data() + field.size();
  const char* next = ScanNumber(field.data(), end, end, value, ec);
  if (ec == std::errc::result_out_of_range && next == end) return NumberStatus::OutOfRange;
  if (ec != std::errc() || next != end) return NumberStatus::Bad;
  if (std::isnan(value)) return NumberStatus::Missing;
  if (std::isinf(value)) return NumberStatus::NotFinite;
  return NumberStatus::Ok;
}

bool LooksLikeDecimalComma(std::string_view field) {
  const std::size_t comma = field.find(',');
  return comma != std::string_view::npos && comma > 0 && comma + 1 < field.size() &&
         IsDigit(field[comma - 1]) && IsDigit(field[comma + 1]);
}

// ---- Fields ---------------------------------------------------------------------------------

enum class SplitStatus { Ok, OpenQuote, TextAfterQuote, TooMany };

struct Field {
  std::string_view text;  // inside the quotes of a quoted field, doubled quotes kept
  bool quoted = false;
};

// Where splitting a record stopped: at the start of the next field, or inside a quoted field
// that the record's end left open, to go on when the record's next line comes.
struct SplitCursor {
  std::size_t pos = 0;  // where to go on
  bool open = false;    // inside the quoted field whose opening quote is at `quote`
  std::size_t quote = 0;
};

// Splits a record into fields from the cursor on: a separator character, or runs of blanks
// when `sep` is 0. A field starting with '"' runs to the next single '"'; doubled quotes stand
// for one. Every byte is looked at once, however many lines a quoted field spans.
SplitStatus Split(std::string_view record, char sep, std::vector<Field>& fields, std::size_t maxFields,
                  SplitCursor& at) {
  const std::size_t n = record.size();
  std::size_t i = at.pos;
  const auto blank = [&](std::size_t k) { return IsBlank(record[k]) && record[k] != sep; };
  for (;;) {
    if (!at.open) {
      while (i < n && blank(i)) ++i;
      if (sep == 0 && i == n) return SplitStatus::Ok;
      if (fields.size() == maxFields) return SplitStatus::TooMany;
      if (i < n && record[i] == '"') {
        at.open = true;
        at.quote = i++;
      } else if (sep == 0) {
        const std::size_t start = i;
        while (i < n && !IsBlank(record[i])) ++i;
        fields.push_back({record.substr(start, i - start), false});
        continue;
      } else {
        const std::size_t next = record.find(sep, i);
        if (next == std::string_view::npos) {
          fields.push_back({Trim(record.substr(i)), false});
          return SplitStatus::Ok;
        }
        fields.push_back({Trim(record.substr(i, next - i)), false});
        i = next + 1;
        continue;
      }
    }
    // Inside a quoted field: its closing quote is the next one that is not doubled.
    std::size_t q = i;
    for (;;) {
      q = record.find('"', q);
      if (q == std::string_view::npos) {
        at.pos = n;
        return SplitStatus::OpenQuote;
      }
      if (q + 1 < n && record[q + 1] == '"') {
        q += 2;
        continue;
      }
      break;
    }
    at.open = false;
    fields.push_back({record.substr(at.quote + 1, q - at.quote - 1), true});
    i = q + 1;
    const std::size_t afterQuote = i;
    while (i < n && blank(i)) ++i;
    if (i == n) return SplitStatus::Ok;
    if (sep == 0) {
      if (i == afterQuote) return SplitStatus::TextAfterQuote;
      continue;
    }
    if (record[i] != sep) return SplitStatus::TextAfterQuote;
    ++i;
  }
}

// In blank-separated text a date written with blanks ("2024-03-01 12:30", "Sep 19, 2003",
// "19 Sep 2003 2:30 PM") is one field: the most fields, up to four, that read as a date.
void JoinDates(std::vector<Field>& fields, const DateForms& forms) {
  constexpr std::size_t kMostJoined = 4;
  std::size_t out = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    Field f = fields[i];
    if (!f.quoted)
      for (std::size_t n = std::min(kMostJoined, fields.size() - i); n >= 2; --n) {
        if (fields[i + n - 1].quoted) continue;
        const std::string_view last = fields[i + n - 1].text;
        const std::string_view joined(f.text.data(),
                                      static_cast<std::size_t>(last.data() + last.size() - f.text.data()));
        double unused;
        if (forms.Match(joined, forms.All(), unused) != 0) {
          f.text = joined;
          i += n - 1;
          break;
        }
      }
    fields[out++] = f;
  }
  fields.resize(out);
}

// A header field as a column name: quotes undone, control characters (line breaks inside
// quotes) as spaces.
std::string ColumnName(const Field& f) {
  std::string s(f.text);
  if (f.quoted)
    for (std::size_t p = s.find("\"\""); p != std::string::npos; p = s.find("\"\"", p + 1)) s.erase(p, 1);
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return std::string(Trim(s));
}

// The separator of a file, from its first line: tab, else ';', else ',' (not with decimal
// commas), found outside quotes; 0 (blanks) when there is none.
char ChooseSeparator(std::string_view line, bool decimalComma) {
  bool tab = false, semicolon = false, comma = false, quoted = false;
  for (const char c : line) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    tab |= c == '\t';
    semicolon |= c == ';';
    comma |= c == ',';
  }
  if (tab) return '\t';
  if (semicolon) return ';';
  if (comma && !decimalComma) return ',';
  return 0;
}

// ---- Messages -------------------------------------------------------------------------------

// The length of the UTF-8 character at s[i] when it is a printable one; 0 otherwise.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const std::size_t length = b >= 0xF0 && b <= 0xF4   ? 4
                             : b >= 0xE0 && b <= 0xEF ? 3
                             : b >= 0xC2 && b <= 0xDF ? 2
                                                      : 0;
  if (length == 0 || i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  const auto b1 = static_cast<unsigned char>(s[i + 1]);
  if (b == 0xC2 && b1 < 0xA0) return 0;                                  // C1 controls
  if ((b == 0xE0 && b1 < 0xA0) || (b == 0xF0 && b1 < 0x90)) return 0;    // overlong
  if ((b == 0xED && b1 >= 0xA0) || (b == 0xF4 && b1 >= 0x90)) return 0;  // surrogates, too large
  return length;
}

}  // namespace

std::string ShowField(std::string_view field) {
  constexpr std::size_t kShown = 60;
  std::string out = "'";
  std::size_t i = 0;
  for (; i < field.size() && out.size() < kShown; ++i) {
    const auto c = static_cast<unsigned char>(field[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if (const std::size_t length = c >= 0x80 ? Utf8Length(field, i) : 0; length > 0) {
      out.append(field.substr(i, length));
      i += length - 1;
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      out += c == '\t'   ? "\\t"
             : c == '\r' ? "\\r"
             : c == '\n' ? "\\n"
                         : std::string{'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    }
  }
  if (i < field.size()) out += "...";
  return out + "'";
}

namespace {

// ---- The reader -------------------------------------------------------------------------------

// The date forms to look for: the pattern given, or every common one.
DateForms FormsFor(const PlotReadOptions& options) {
  if (options.dateFormat.empty()) return DateForms();
  const std::optional<DatePattern> pattern = DatePattern::Parse(options.dateFormat);
  if (!pattern) throw KivException(ShowField(options.dateFormat) + " is not a date pattern like dd/mm/yyyy");
  return DateForms(*pattern);
}

enum class Kind : std::uint8_t { Unknown, Number, Date };

// Reads text handed to it in pieces: cuts it into lines through a bounded buffer, then the
// lines into records and fields, and keeps the values of the columns to draw.
class ColumnReader {
 public:
  ColumnReader(std::string source, const PlotReadOptions& options, std::uint64_t expectedBytes)
      : source_(std::move(source)),
        options_(options),
        expectedBytes_(expectedBytes),
        forms_(FormsFor(options)) {}

  // Room for the next piece of text.
  std::pair<char*, std::size_t> Room() {
    // Short texts of a known length take no more than they need.
    const std::size_t piece = expectedBytes_ > 0 && expectedBytes_ < kPiece ? expectedBytes_ + 1 : kPiece;
    if (capacity_ - filled_ < piece) {
      const std::size_t capacity = std::max(filled_ + piece, 2 * capacity_);
      auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
      if (filled_ > 0) std::memcpy(buffer.get(), buffer_.get(), filled_);
      buffer_ = std::move(buffer);
      capacity_ = capacity;
    }
    return {buffer_.get() + filled_, capacity_ - filled_};
  }

  // Takes `n` bytes written into the room: reads every line they complete.
  void Commit(std::size_t n) {
    const std::size_t from = filled_;
    filled_ += n;
    bytes_ += n;
    if (const void* nul = std::memchr(buffer_.get() + from, 0, n)) NulByte(static_cast<const char*>(nul));
    if ((!started_ && !Start(false)) || (newline_ == 0 && !ChooseNewline())) {
      CheckLength();
      return;
    }
    const char* const text = buffer_.get();
    const std::uint64_t base = bytes_ - filled_;  // where the buffer starts in the text
    std::size_t begin = begin_;
    for (;;) {
      if (plainWait_ > 0) {
        --plainWait_;
      } else {
        const std::size_t from = begin;
        begin = PlainRows(begin, base);
        if (begin == from) plainWait_ = kPlainWait;
      }
      const void* newline = std::memchr(text + begin, newline_, filled_ - begin);
      if (newline == nullptr) break;
      const auto end = static_cast<std::size_t>(static_cast<const char*>(newline) - text);
      if (ahead_) {
        if (!AheadLine(std::string_view(text + begin, end - begin), base + end + 1)) return;
      } else {
        Line(std::string_view(text + begin, end - begin));
      }
      begin = end + 1;
    }
    // The unfinished line moves to the front.
    const std::size_t rest = filled_ - begin;
    if (begin > 0 && rest > 0) std::memmove(buffer_.get(), text + begin, rest);
    filled_ = rest;
    begin_ = 0;
    CheckLength();
    if (!reserved_) Reserve();
  }

  // ---- Reading ahead: a second reader takes the rows of a later part of the text at the same
  // time, as far as they are plain rows of numbers, and this one appends them (Join).

  // True when the rows of a later part of the text can be read by a second reader: the columns
  // are known and hold numbers, lines end with '\n', and no quoted field is open.
  bool CanReadAhead() const {
    return width_ > 0 && newline_ == '\n' && pending_.empty() &&
           std::all_of(kinds_.begin(), kinds_.end(), [](Kind k) { return k == Kind::Number; });
  }

  // A reader set up as this one for the text from a line start at byte `from` on,
  // `expectedBytes` long, whose lines there are about `bytesPerLine` long (0: not known). When
  // this reader has room reserved for every row, the reader ahead writes its rows straight
  // into it, from a little past where this one's rows are expected to end: the values are
  // then written once, into memory touched once, and Join only closes the gap. Until then
  // this reader holds no more rows than come before that place, and calls `full` to have the
  // reader ahead stopped if it needs more.
  ColumnReader Ahead(std::uint64_t from, std::uint64_t expectedBytes, double bytesPerLine,
                     std::function<void()> full) {
    ColumnReader ahead(source_, options_, expectedBytes);
    ahead.ahead_ = true;
    ahead.started_ = true;
    ahead.newline_ = '\n';
    ahead.sep_ = sep_;
    ahead.width_ = width_;
    ahead.names_ = names_;
    ahead.hasX_ = hasX_;
    ahead.slots_ = slots_;
    ahead.kinds_ = kinds_;
    ahead.dateForms_ = dateForms_;
    ahead.row_ = row_;
    for (const PlotColumn& column : columns_)
      ahead.columns_.push_back({column.name, column.number, false, {}});
    if (reserved_ && rows_ > 0 && from > bytes_) {
      const double perRow = static_cast<double>(bytes_) / static_cast<double>(rows_);
      // Rows growing longer towards `from` (wider numbers further down) are counted as growing
      // evenly: their mean length is then the logarithmic mean of the two; never the longer
      // length alone, which would count too few rows.
      const double b = bytesPerLine;
      const double mean = b > perRow * 1.01 && b < perRow * 4 ? (b - perRow) / std::log(b / perRow) : perRow;
      const auto before =
          rows_ + static_cast<std::size_t>(static_cast<double>(from - bytes_) / mean * 1.04) + 64;
      std::size_t room = std::numeric_limits<std::size_t>::max();
      for (const PlotColumn& column : columns_) room = std::min(room, column.values.capacity());
      room = room > before ? room - before : 0;
      if (room >= static_cast<std::size_t>(static_cast<double>(expectedBytes) / perRow / 2)) {
        for (PlotColumn& column : columns_) ahead.into_.push_back(column.values.data() + before);
        ahead.intoRoom_ = room;
        rowLimit_ = before;
        full_ = std::move(full);
      }
    }
    return ahead;
  }

  // The reader ahead has ended (joined or not): this one may hold any number of rows again.
  void AheadEnded() {
    rowLimit_ = std::numeric_limits<std::size_t>::max();
    full_ = nullptr;
  }

  // Bytes of the text, from its start, whose lines a reader ahead took; the rest is left to the
  // reader it joins.
  std::uint64_t Taken() const { return taken_; }
  bool Stopped() const { return stopped_; }

  // The last line of a reader ahead, when the text ends without a line end.
  void FinishAhead() {
    if (!stopped_ && filled_ > begin_)
      AheadLine(std::string_view(buffer_.get() + begin_, filled_ - begin_), bytes_);
  }

  // Appends the rows of the reader ahead, which started where this one is now; the pages of
  // its values are given back as they are copied, so that they are never held twice. False
  // when its rows cannot follow: a line or a quoted field is open here, or there would be too
  // many rows.
  bool Join(ColumnReader& ahead) {
    if (!CanReadAhead() || filled_ != begin_ || rows_ + ahead.rows_ > kMaxPlotRows) return false;
    if (!ahead.into_.empty()) {
      // Its rows are in place, a little further on: closer up.
      for (std::size_t s = 0; s < columns_.size(); ++s) {
        TValueBlock& to = columns_[s].values;
        std::memmove(to.data() + rows_, ahead.into_[s], ahead.rows_ * sizeof(double));
        to.resize_for_overwrite(rows_ + ahead.rows_);
      }
      ahead.into_.clear();
      rows_ += ahead.rows_;
      lineNo_ += ahead.lineNo_;
      bytes_ += ahead.taken_;
      return true;
    }
    constexpr std::size_t kChunk = std::size_t{1} << 18;  // values
    for (std::size_t s = 0; s < columns_.size(); ++s) {
      TValueBlock& to = columns_[s].values;
      TValueBlock& from = ahead.columns_[s].values;
      to.reserve(to.size() + from.size());
      for (std::size_t at = 0; at < from.size(); at += kChunk) {
        const std::size_t n = std::min(kChunk, from.size() - at);
        to.append(std::span<const double>(from.data() + at, n));
        ReleasePages(from.data() + at, n * sizeof(double));
      }
      from.clear();
    }
    rows_ += ahead.rows_;
    lineNo_ += ahead.lineNo_;
    bytes_ += ahead.taken_;
    return true;
  }

  PlotData Finish() {
    if (!started_) Start(true);
    if (newline_ == 0) newline_ = '\n';
    if (filled_ > begin_) Line(std::string_view(buffer_.get() + begin_, filled_ - begin_));
    filled_ = begin_ = 0;
    if (!pending_.empty()) Fail(pendingLine_, "a quoted field is not closed");
    if (rows_ == 0) throw KivException(source_ + ": no numeric data");
    const bool anyValue =
        std::any_of(columns_.begin() + (hasX_ ? 1 : 0), columns_.end(), [](const PlotColumn& c) {
          return std::any_of(c.values.begin(), c.values.end(), [](double v) { return !std::isnan(v); });
        });
    if (!anyValue) Fail("no values to draw: every Y value is missing");
    PlotData data;
    data.hasX = hasX_;
    std::size_t k = 0;
    if (hasX_) data.x = Column(k++);
    for (; k < columns_.size(); ++k) data.y.push_back(Column(k));
    return data;
  }

 private:
  [[noreturn]] void Fail(std::size_t line, const std::string& what) const {
    throw KivException(source_ + ":" + std::to_string(line) + ": " + what);
  }
  [[noreturn]] void Fail(const std::string& what) const { throw KivException(source_ + ": " + what); }

  // Skips a UTF-8 byte-order mark and refuses UTF-16 text; false while too few bytes have
  // come to tell.
  bool Start(bool atEnd) {
    const std::string_view head(buffer_.get(), filled_);
    static constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    if (head.size() >= 2 && (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")))
      Fail("UTF-16 text is not supported: save it as UTF-8");
    if (!atEnd && head.size() < kUtf8Mark.size() && kUtf8Mark.starts_with(head)) return false;
    if (!atEnd && head.size() < 2 && (head == "\xFF" || head == "\xFE")) return false;
    if (head.starts_with(kUtf8Mark)) begin_ = kUtf8Mark.size();
    started_ = true;
    return true;
  }

  void CheckLength() const {
    if (filled_ - begin_ >= kMaxPlotLineBytes)
      Fail(lineNo_ + 1, "a line longer than " + std::to_string(kMaxPlotLineBytes) + " bytes");
  }

  // Lines end with '\n' (or "\r\n"), or with a lone '\r' in text that has no '\n' before its
  // first '\r'; false while no line end has come to tell.
  bool ChooseNewline() {
    const std::string_view text(buffer_.get() + begin_, filled_ - begin_);
    const std::size_t cr = text.find('\r');
    const std::size_t lf = text.find('\n');
    if (cr != std::string_view::npos && cr < lf) {
      if (cr + 1 == text.size()) return false;
      newline_ = text[cr + 1] == '\n' ? '\n' : '\r';
    } else if (lf != std::string_view::npos) {
      newline_ = '\n';
    }
    return newline_ != 0;
  }

  [[noreturn]] void NulByte(const char* at) {
    if (!started_) Start(false);  // refuses UTF-16 text with a mark
    // UTF-16 text without a mark: every other byte of plain text is 0.
    const std::size_t tested = std::min<std::size_t>(filled_, 64);
    if (bytes_ == filled_ && tested >= 4) {
      bool zeroEven = true, zeroOdd = true, fullEven = true, fullOdd = true;
      for (std::size_t i = 0; i < tested; ++i) {
        const bool zero = buffer_[i] == 0;
        (i % 2 == 0 ? zeroEven : zeroOdd) &= zero;
        (i % 2 == 0 ? fullEven : fullOdd) &= !zero;
      }
      if ((zeroEven && fullOdd) || (zeroOdd && fullEven))
        Fail("UTF-16 text is not supported: save it as UTF-8");
    }
    const char* text = buffer_.get() + begin_;
    const auto line =
        lineNo_ + 1 + static_cast<std::size_t>(std::count(text, at, newline_ == 0 ? '\n' : newline_));
    Fail(line, "a NUL byte: this is not a text file");
  }

  // About one row per line yet to come, sized from the lines so far, and never more than the
  // bytes left could hold.
  void Reserve() {
    if (rows_ == 0 || expectedBytes_ <= bytes_ || width_ == 0 || !into_.empty()) return;
    reserved_ = true;
    const std::uint64_t left = expectedBytes_ - bytes_;
    const double perRow = static_cast<double>(bytes_) / static_cast<double>(rows_);
    const auto estimate = static_cast<std::uint64_t>(static_cast<double>(left) / perRow * 1.1) + 64;
    const std::uint64_t most = left / width_ + 1;
    const auto rows =
        static_cast<std::size_t>(std::min({estimate, most, std::uint64_t{kMaxPlotRows}})) + rows_;
    for (auto& column : columns_) column.values.reserve(rows);
  }

  // ---- Plain rows: numbers and single separators, the common case, read straight from the
  // buffer without first looking for the line's end.

  // Lines the plain reading leaves to the general one after a line that it could not read.
  static constexpr int kPlainWait = 32;

  // True when the rows can be read as plain rows: every column is known, drawn and not dates,
  // lines end with '\n' and no quoted field is open.
  bool PlainRowsApply() const {
    return width_ > 0 && newline_ == '\n' && pending_.empty() &&
           std::all_of(slots_.begin(), slots_.end(), [](int slot) { return slot >= 0; }) &&
           std::none_of(kinds_.begin(), kinds_.end(), [](Kind k) { return k == Kind::Date; });
  }

  // Reads the whole lines from byte `begin` of the buffer on that are plain rows: a number in
  // every column, one separator (a space in blank-separated text) between them and nothing
  // else before the line end. Such a line reads here as Line and ScanRow would read it; at the
  // first other line, or one not whole yet, this stops and returns where that line starts.
  // `base`: where the buffer starts in the text.
  std::size_t PlainRows(std::size_t begin, std::uint64_t base) {
    if (!PlainRowsApply()) return begin;
    const char* const text = buffer_.get();
    const char* const stop = text + filled_;
    const char sep = sep_ == 0 ? ' ' : sep_;
    const char* line = text + begin;
    while (line < stop) {
      if (ahead_ && (rows_ == kMaxPlotRows || (!into_.empty() && rows_ == intoRoom_))) break;
      const char* p = line;
      std::size_t c = 0;
      for (; c < width_; ++c) {
        if (c > 0) {
          if (p + 1 >= stop || *p != sep || IsBlank(p[1])) break;
          ++p;
        }
        double& out = row_[static_cast<std::size_t>(slots_[c])];
        std::errc ec;
        const char* next = ScanNumber(p, stop, stop, out, ec);
        if (ec != std::errc() || next == p || !std::isfinite(out)) break;
        p = next;
      }
      if (c < width_ || p == stop) break;
      if (*p == '\r' && p + 1 < stop) ++p;
      if (*p != '\n') break;
      line = p + 1;
      ++lineNo_;
      StoreRow(ahead_ ? 0 : lineNo_);
      if (ahead_) taken_ = base + static_cast<std::uint64_t>(line - text);
    }
    return static_cast<std::size_t>(line - text);
  }

  // A line of a reader ahead, which ends at `end` in its text: taken when it is a plain row of
  // numbers, a blank line or a comment; otherwise the reader stops before it.
  bool AheadLine(std::string_view line, std::uint64_t end) {
    if (stopped_) return false;
    const std::string_view bare = Trim(line);
    if (!bare.empty() && bare.front() != '#') {
      if (rows_ == kMaxPlotRows || (!into_.empty() && rows_ == intoRoom_) ||
          !ScanRow(sep_ == '\t' ? TrimSpaces(line) : bare)) {
        stopped_ = true;
        return false;
      }
      StoreRow(0);
    }
    ++lineNo_;
    taken_ = end;
    return true;
  }

  void Line(std::string_view line) {
    ++lineNo_;
    if (!pending_.empty()) {
      // The record goes on; the fields found so far move along with it.
      if (pending_.size() + 1 + line.size() >= kMaxPlotLineBytes)
        Fail(pendingLine_,
             "a quoted field is not closed within " + std::to_string(kMaxPlotLineBytes) + " bytes");
      offsets_.clear();
      for (const Field& f : fields_)
        offsets_.push_back(static_cast<std::size_t>(f.text.data() - pending_.data()));
      pending_ += '\n';
      pending_.append(line);
      for (std::size_t i = 0; i < fields_.size(); ++i)
        fields_[i].text = std::string_view(pending_.data() + offsets_[i], fields_[i].text.size());
      Record(pending_, pendingLine_, true);
      if (!cursor_.open) pending_.clear();
      return;
    }
    const std::string_view bare = Trim(line);
    if (bare.empty() || bare.front() == '#') return;
    // Tabs at either end of a tab-separated line separate empty fields.
    const bool tabs = width_ == 0 ? line.find('\t') != std::string_view::npos : sep_ == '\t';
    line = tabs ? TrimSpaces(line) : bare;
    if (width_ > 0 && ScanRow(line)) {
      StoreRow(lineNo_);
      return;
    }
    Record(line, lineNo_);
  }

  // A record through the general path: the first one, odd rows, and the errors. `resume`:
  // the record is the pending one grown by a line.
  void Record(std::string_view record, std::size_t line, bool resume = false) {
    if (!resume) {
      if (width_ == 0) sep_ = ChooseSeparator(record, options_.decimalComma);
      fields_.clear();
      cursor_ = {};
    }
    SplitStatus status = Split(record, sep_, fields_, kMaxPlotColumns, cursor_);
    if (resume && width_ == 0 && status != SplitStatus::OpenQuote) {
      // The first record is whole only now: its separator is chosen again from all of it.
      if (const char sep = ChooseSeparator(record, options_.decimalComma); sep != sep_) {
        sep_ = sep;
        fields_.clear();
        cursor_ = {};
        status = Split(record, sep_, fields_, kMaxPlotColumns, cursor_);
      }
    }
    switch (status) {
      case SplitStatus::Ok:
        break;
      case SplitStatus::OpenQuote:
        if (!resume) {
          // Kept until its quote closes, the fields found so far moved along.
          pending_.assign(record);
          for (Field& f : fields_)
            f.text = std::string_view(pending_.data() + (f.text.data() - record.data()), f.text.size());
          pendingLine_ = line;
        }
        return;
      case SplitStatus::TextAfterQuote:
        Fail(line, "column " + std::to_string(fields_.size()) + ": text after the closing quote");
      case SplitStatus::TooMany:
        Fail(line, "more than " + std::to_string(kMaxPlotColumns) + " columns");
    }
    if (sep_ == 0) JoinDates(fields_, forms_);
    if (std::all_of(fields_.begin(), fields_.end(), [](const Field& f) { return f.text.empty(); })) return;
    if (width_ == 0 && First(line)) return;  // the header
    // Separators at the end of a line (tabs, commas) add no columns.
    while (fields_.size() > width_ && fields_.back().text.empty() && !fields_.back().quoted)
      fields_.pop_back();
    if (fields_.size() != width_)
      Fail(line, "expected " + std::to_string(width_) + " columns, found " + std::to_string(fields_.size()));
    for (std::size_t c = 0; c < width_; ++c)
      if (slots_[c] >= 0) row_[static_cast<std::size_t>(slots_[c])] = Value(fields_[c], c, line);
    StoreRow(line);
  }

  // The first record sets the width and the columns to draw; true when it is the header.
  bool First(std::size_t line) {
    width_ = fields_.size();
    bool header = false;
    for (const Field& f : fields_) {
      double v;
      const std::string_view text = Trim(f.text);
      if (!text.empty() && ParseNumber(text, options_.decimalComma, v) == NumberStatus::Bad &&
          forms_.Match(text, forms_.All(), v) == 0)
        header = true;
    }
    if (header) {
      for (const Field& f : fields_) {
        std::string name = ColumnName(f);
        if (name.size() > 200) name = ShowField(name);  // names are for legends and titles
        names_.push_back(std::move(name));
      }
    }
    Choose(line);
    return header;
  }

  std::size_t FindColumn(const std::string& spec) const {
    std::size_t number = 0;
    const auto [ptr, ec] = std::from_chars(spec.data(), spec.data() + spec.size(), number);
    if (ec == std::errc() && ptr == spec.data() + spec.size() && !spec.empty()) {
      if (number < 1 || number > width_)
        Fail("column " + spec + " does not exist: the file has " + std::to_string(width_) +
             (width_ == 1 ? " column" : " columns"));
      return number - 1;
    }
    if (names_.empty()) Fail("no column named " + ShowField(spec) + ": the file has no header line");
    const auto it = std::find(names_.begin(), names_.end(), spec);
    if (it == names_.end()) Fail("no column named " + ShowField(spec));
    return static_cast<std::size_t>(it - names_.begin());
  }

  std::string Named(std::size_t c) const {
    return names_.empty() || names_[c].empty() ? std::to_string(c + 1) : ShowField(names_[c]);
  }

  // Resolves the X and Y columns and sets up their slots.
  void Choose(std::size_t line) {
    std::vector<std::size_t> ys;
    for (const std::string& spec : options_.yColumns) {
      const std::size_t c = FindColumn(spec);
      if (std::find(ys.begin(), ys.end(), c) != ys.end()) Fail("column " + Named(c) + " is chosen twice");
      ys.push_back(c);
    }
    std::optional<std::size_t> x;
    if (!options_.xColumn.empty() && !options_.index) {
      x = FindColumn(options_.xColumn);
      if (std::find(ys.begin(), ys.end(), *x) != ys.end())
        Fail("column " + Named(*x) + " is the X column and cannot be a Y column too");
    } else if (!options_.index && width_ >= 2 && std::find(ys.begin(), ys.end(), 0) == ys.end()) {
      x = 0;
    }
    if (options_.yColumns.empty())
      for (std::size_t c = 0; c < width_; ++c)
        if (c != x) ys.push_back(c);
    if (ys.empty()) Fail("no column is left to draw as Y");
    if (ys.size() > kMaxPlotSeries)
      Fail(line, std::to_string(ys.size()) + " columns to draw, at most " + std::to_string(kMaxPlotSeries) +
                     " (choose some with -y)");

    slots_.assign(width_, -1);
    hasX_ = x.has_value();
    std::vector<std::size_t> order;
    if (x) order.push_back(*x);
    order.insert(order.end(), ys.begin(), ys.end());
    for (std::size_t s = 0; s < order.size(); ++s) {
      slots_[order[s]] = static_cast<int>(s);
      PlotColumn column;
      column.number = static_cast<int>(order[s] + 1);
      if (!names_.empty()) column.name = names_[order[s]];
      columns_.push_back(std::move(column));
    }
    kinds_.assign(order.size(), Kind::Unknown);
    dateForms_.assign(order.size(), 0);
    row_.assign(order.size(), 0);
  }

  // A field of column c through the general path, with the errors named.
  double Value(const Field& f, std::size_t c, std::size_t line) {
    const auto slot = static_cast<std::size_t>(slots_[c]);
    const std::string_view text = Trim(f.text);
    double v = kMissing;
    if (text.empty()) return Missing(slot, c, line);
    if (kinds_[slot] == Kind::Date) {
      const std::uint32_t forms = forms_.Match(text, dateForms_[slot], v);
      if (forms == 0) {
        const bool iso = dateForms_[slot] == DateForms::kIso;
        FailColumn(line, c,
                   ShowField(text) + (iso ? " is not a date and time like 2024-03-01T12:30:00"
                                          : " is not a date like " + forms_.Example(dateForms_[slot]) +
                                                ", the form of the column's earlier dates"));
      }
      dateForms_[slot] = forms;
      return v;
    }
    switch (ParseNumber(text, options_.decimalComma, v)) {
      case NumberStatus::Ok:
        kinds_[slot] = Kind::Number;
        return v;
      case NumberStatus::Missing:
        return Missing(slot, c, line);
      case NumberStatus::OutOfRange:
        FailColumn(line, c, ShowField(text) + " is out of range");
      case NumberStatus::NotFinite:
        FailColumn(line, c, ShowField(text) + " is not a finite number");
      case NumberStatus::Bad:
        break;
    }
    if (kinds_[slot] == Kind::Unknown) {
      if (const std::uint32_t forms = forms_.Match(text, forms_.All(), v); forms != 0) {
        kinds_[slot] = Kind::Date;
        dateForms_[slot] = forms;
        return v;
      }
    }
    FailColumn(
        line, c,
        ShowField(text) + " is not a number" +
            (!options_.decimalComma && LooksLikeDecimalComma(text) ? " (decimal commas need --decimal-comma)"
                                                                   : ""));
  }

  [[noreturn]] void FailColumn(std::size_t line, std::size_t c, const std::string& what) const {
    Fail(line, "column " + std::to_string(c + 1) + ": " + what);
  }

  // A missing value: NaN, except in the X column.
  double Missing(std::size_t slot, std::size_t c, std::size_t line) const {
    if (hasX_ && slot == 0)
      FailColumn(line, c,
                 "the X value is missing (every row needs one; --index draws against the row number)");
    return kMissing;
  }

  // A well-formed row straight from the text into row_; false for anything else (missing
  // values, quotes, wrong counts, bad numbers), which the general path then reads or reports.
  bool ScanRow(std::string_view line) {
    const char* p = line.data();
    const char* const end = p + line.size();
    // Lines are read where they are in the buffer: the text after one may be loaded while
    // reading its numbers.
    const char* const readable = buffer_.get() + filled_;
    const char sep = sep_;
    const auto skipBlanks = [&] {
      while (p < end && IsBlank(*p) && *p != sep) ++p;
    };
    for (std::size_t c = 0; c < width_; ++c) {
      skipBlanks();
      const int slot = slots_[c];
      if (slot < 0) {
        if (p == end && sep == 0) return false;
        while (p < end && *p != sep && !(sep == 0 && IsBlank(*p))) {
          if (*p == '"') return false;
          ++p;
        }
      } else {
        double& out = row_[static_cast<std::size_t>(slot)];
        if (kinds_[static_cast<std::size_t>(slot)] == Kind::Date) {
          std::uint32_t& forms = dateForms_[static_cast<std::size_t>(slot)];
          if (forms == DateForms::kIso) {
            p = ScanIsoDateTime(p, end, out);
            if (p == nullptr) return false;
          } else {
            // The other forms may hold blanks: the whole field, up to the separator.
            if (sep == 0) return false;
            const char* stop =
                static_cast<const char*>(std::memchr(p, sep, static_cast<std::size_t>(end - p)));
            if (stop == nullptr) stop = end;
            const std::string_view field = Trim(std::string_view(p, static_cast<std::size_t>(stop - p)));
            if (field.empty() || field.front() == '"') return false;
            const std::uint32_t matched = forms_.Match(field, forms, out);
            if (matched == 0) return false;
            forms = matched;
            p = stop;
          }
        } else {
          std::errc ec;
          const char* next = ScanNumber(p, end, readable, out, ec);
          if (ec != std::errc() || next == p || !std::isfinite(out)) return false;
          p = next;
        }
      }
      if (sep == 0) {
        if (p < end && !IsBlank(*p)) return false;
      } else {
        skipBlanks();
        if (c + 1 < width_) {
          if (p == end || *p != sep) return false;
          ++p;
        }
      }
    }
    skipBlanks();
    return p == end;
  }

  void StoreRow(std::size_t line) {
    if (rows_ == kMaxPlotRows) Fail(line, "more than " + std::to_string(kMaxPlotRows) + " rows");
    if (!into_.empty()) {
      for (std::size_t s = 0; s < columns_.size(); ++s) into_[s][rows_] = row_[s];
      ++rows_;
      return;
    }
    if (rows_ == rowLimit_) {
      // The rows of a reader ahead come next in the columns: it stops, and its rows go.
      full_();
      AheadEnded();
    }
    for (std::size_t s = 0; s < columns_.size(); ++s) {
      if (kinds_[s] == Kind::Unknown && !std::isnan(row_[s])) kinds_[s] = Kind::Number;
      columns_[s].values.push_back(row_[s]);
    }
    ++rows_;
  }

  PlotColumn Column(std::size_t slot) {
    PlotColumn column = std::move(columns_[slot]);
    column.dateTime = kinds_[slot] == Kind::Date;
    // Dates in a written form become dates now that the column's form is known.
    if (column.dateTime && dateForms_[slot] != DateForms::kIso)
      for (double& v : column.values) v = forms_.Unpack(v, dateForms_[slot]);
    return column;
  }

  const std::string source_;
  const PlotReadOptions& options_;
  const std::uint64_t expectedBytes_;  // 0 when not known

  // The text: bytes [begin_, filled_) of the buffer are not read yet.
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t filled_ = 0;
  std::size_t begin_ = 0;
  std::uint64_t bytes_ = 0;
  bool started_ = false;
  char newline_ = 0;  // 0 until the first line end
  bool reserved_ = false;
  std::size_t lineNo_ = 0;
  int plainWait_ = 0;    // lines until plain rows are tried again
  std::string pending_;  // a record whose quoted field runs on into the next line
  std::size_t pendingLine_ = 0;

  // The records.
  char sep_ = 0;
  std::size_t width_ = 0;  // 0 until the first record
  std::vector<Field> fields_;
  std::vector<std::size_t> offsets_;  // of the fields in a pending record, while it grows
  SplitCursor cursor_;
  std::vector<std::string> names_;
  bool hasX_ = false;
  std::vector<int> slots_;  // per column of the file: its place in columns_, or -1
  std::vector<PlotColumn> columns_;
  std::vector<Kind> kinds_;
  DateForms forms_;
  std::vector<std::uint32_t> dateForms_;  // per column of dates: the forms it may still be in
  std::vector<double> row_;
  std::size_t rows_ = 0;

  // Rows this reader holds before the rows of its reader ahead, and what stops that reader.
  std::size_t rowLimit_ = std::numeric_limits<std::size_t>::max();
  std::function<void()> full_;

  // A reader ahead: the lines it took, and whether it stopped before one; where it writes its
  // rows when it writes them into the columns of the reader it joins, and how many fit there.
  std::vector<double*> into_;
  std::size_t intoRoom_ = 0;
  bool ahead_ = false;
  bool stopped_ = false;
  std::uint64_t taken_ = 0;
};

// Out of memory while reading: a message naming the text.
template <class Read>
PlotData Reading(const std::string& source, Read read) {
  try {
    return read();
  } catch (const std::bad_alloc&) {
    throw KivException(source + ": not enough memory to read it");
  } catch (const std::length_error&) {
    throw KivException(source + ": not enough memory to read it");
  }
}

}  // namespace

PlotData ParsePlotData(std::string_view text, const std::string& source, const PlotReadOptions& options,
                       std::size_t pieceSize) {
  return Reading(source, [&] {
    ColumnReader reader(source, options, text.size());
    while (!text.empty()) {
      auto [room, size] = reader.Room();
      size = std::min(size, text.size());
      if (pieceSize > 0) size = std::min(size, pieceSize);
      std::memcpy(room, text.data(), size);
      text.remove_prefix(size);
      reader.Commit(size);
    }
    return reader.Finish();
  });
}

namespace {

// Where a second reader can start on a file, and the bytes per line there (0 when unknown).
struct SplitPlace {
  std::uint64_t at = 0;
  double bytesPerLine = 0;
};

// Where a second reader can start on a file of `size` bytes: the line start after its middle;
// 0 when the file is smaller than `splitBytes`, has one core to run on, or no line ends there.
SplitPlace SplitPoint(int fd, std::uint64_t size, std::uint64_t splitBytes) {
  if (size < splitBytes || size < 2 || std::thread::hardware_concurrency() < 2) return {};
  char window[4096];
  const std::uint64_t middle = size / 2;
  const ssize_t n = ::pread(fd, window, sizeof window, static_cast<off_t>(middle));
  if (n <= 0) return {};
  const std::string_view text(window, static_cast<std::size_t>(n));
  const std::size_t first = text.find('\n'), last = text.rfind('\n');
  if (first == std::string_view::npos) return {};
  const auto lines = static_cast<std::size_t>(std::count(text.begin() + first, text.begin() + last, '\n'));
  return {middle + first + 1, lines > 0 ? static_cast<double>(last - first) / static_cast<double>(lines) : 0};
}

// The second reader's work: the file from `from` to `to`, until it stops, fails or is asked to.
void ReadAhead(std::stop_token stop, ColumnReader& ahead, int fd, std::uint64_t from,
               std::uint64_t to) noexcept {
  try {
    std::uint64_t at = from;
    while (at < to) {
      if (ahead.Stopped() || stop.stop_requested()) return;
      auto [room, size] = ahead.Room();
      size = static_cast<std::size_t>(std::min<std::uint64_t>(size, to - at));
      const ssize_t n = ::pread(fd, room, size, static_cast<off_t>(at));
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        return;
      }
      at += static_cast<std::uint64_t>(n);
      ahead.Commit(static_cast<std::size_t>(n));
    }
    ahead.FinishAhead();
  } catch (...) {
    // What it took stands; the first reader goes on from there and reports any error.
  }
}

}  // namespace

PlotData ReadPlotData(const std::string& path, const PlotReadOptions& options, std::uint64_t splitBytes) {
  const bool standardInput = path == "-";
  const std::string source = standardInput ? "standard input" : path;
  const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw KivException("cannot open " + path + ": " + std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() {
      if (fd != STDIN_FILENO) ::close(fd);
    }
  } closer{fd};
  struct stat info;
  if (::fstat(fd, &info) != 0) throw KivException("cannot read " + source + ": " + std::strerror(errno));
  if (S_ISDIR(info.st_mode)) throw KivException("cannot read " + source + ": it is a directory");
  // A regular file is read as far as it was long when opened; pipes and devices are bounded.
  const bool sized = S_ISREG(info.st_mode) && info.st_size > 0;
  const std::uint64_t limit = sized ? static_cast<std::uint64_t>(info.st_size) : kMaxPlotStreamBytes + 1;
  if (sized) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  // A large file is read from its start and from its middle at once, on two cores.
  const SplitPlace place = sized && !standardInput ? SplitPoint(fd, limit, splitBytes) : SplitPlace{};
  const std::uint64_t split = place.at;

  return Reading(source, [&] {
    ColumnReader reader(source, options, sized ? limit : 0);
    std::optional<ColumnReader> ahead;
    std::jthread second;  // asked to stop and joined before `ahead` goes, on errors too
    std::uint64_t total = 0;
    const auto readUpTo = [&](std::uint64_t end) {
      while (total < end) {
        auto [room, size] = reader.Room();
        size = static_cast<std::size_t>(std::min<std::uint64_t>(size, end - total));
        const ssize_t n = ::read(fd, room, size);
        if (n == 0) break;
        if (n < 0) {
          if (errno == EINTR) continue;
          throw KivException("cannot read " + source + ": " + std::strerror(errno));
        }
        total += static_cast<std::uint64_t>(n);
        if (!sized && total > kMaxPlotStreamBytes)
          throw KivException(source + ": more than " + std::to_string(kMaxPlotStreamBytes >> 20) +
                             " MiB of text; save it to a file first");
        reader.Commit(static_cast<std::size_t>(n));
        if (split > 0 && !ahead && reader.CanReadAhead()) {
          // Should this reader need the room the reader ahead writes into, that one stops
          // and its rows are dropped: this one then reads them itself.
          const auto full = [&] {
            second.request_stop();
            if (second.joinable()) second.join();
          };
          ahead.emplace(reader.Ahead(split, limit - split, place.bytesPerLine, full));
          try {
            second = std::jthread(ReadAhead, std::ref(*ahead), fd, split, limit);
          } catch (const std::system_error&) {
            reader.AheadEnded();
            ahead.reset();  // no thread: one reader does it all
          }
        }
      }
    };
    readUpTo(split > 0 ? split : limit);
    if (second.joinable()) {
      second.join();
      reader.AheadEnded();
      if (total == split && reader.Join(*ahead)) {
        total = split + ahead->Taken();
        if (::lseek(fd, static_cast<off_t>(total), SEEK_SET) < 0)
          throw KivException("cannot read " + source + ": " + std::strerror(errno));
      }
      ahead.reset();
    }
    readUpTo(limit);
    return reader.Finish();
  });
}

}  // namespace kiv::cli
