// Fonts of the chart's texts, with outline pen, shadow, gradient and character spacing.
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

#include "canvas/gradient.h"
#include "canvas/pen.h"
#include "canvas/shadow.h"
#include "core/notify.h"
#include "core/types.h"

namespace kiv {

enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
// A set of TFontStyle values: bit (1 << style).
using TFontStyles = std::uint8_t;
constexpr TFontStyles FontStyle(TFontStyle s) { return static_cast<TFontStyles>(1u << s); }

inline constexpr const char* FontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
static_assert(std::size(FontStyleNames) == fsStrikeOut + 1);

// The default font, set at load time from the system's language: "Arial" at 8 points, or
// "MS Sans Serif" on systems whose primary language is Japanese.
extern std::string DefaultFontName;
extern int DefaultFontSize;
constexpr int DefaultCharset = 1;  // DEFAULT_CHARSET
constexpr int ScreenPixelsPerInch = 96;

class TKivFont : public TNotifyPersistent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TKivFont(TNotifyEvent onChange = {});
  ~TKivFont() override;

  TColor Color() const { return color_; }
  void SetColor(TColor v) { Store(color_, v); }
  const std::string& Name() const { return name_; }
  void SetName(const std::string& v) { Store(name_, v); }
  // Size in points.
  int Size() const { return size_; }
  void SetSize(int v) { Store(size_, v); }
  // Size in pixels at PixelsPerInch, negative as a character height: -round(Size * ppi / 72).
  // Setting it sets the size in points.
  int Height() const;
  void SetHeight(int v);
  int Charset() const { return charset_; }
  void SetCharset(int v) { Store(charset_, v); }
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles v) { Store(style_, v); }
  bool HasStyle(TFontStyle s) const { return (style_ & FontStyle(s)) != 0; }
  // Extra pixels between characters.
  int InterCharSize() const { return interCharSize_; }
  void SetInterCharSize(int v) { Store(interCharSize_, v); }

  // Sub-objects created on first read, sharing this font's change report. Setting none
  // frees one (the next read makes a default one); setting an object copies it.
  TChartHiddenPen* OutLine() const;
  void SetOutLine(TChartHiddenPen* v);
  TChartHiddenPen* PeekOutLine() const { return outLine_.get(); }
  TKivShadow* Shadow() const;
  void SetShadow(TKivShadow* v);
  TKivShadow* PeekShadow() const { return shadow_.get(); }
  TKivFontGradient* Gradient() const;
  void SetGradient(TKivFontGradient* v);
  TKivFontGradient* PeekGradient() const { return gradient_.get(); }

  // The pixels per inch of the canvas the font was last applied to. Remembering it is not
  // a change of the font's settings: the owner is not told.
  int PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(int v) { pixelsPerInch_ = v > 0 ? v : ScreenPixelsPerInch; }

  // The values that decide what is stored; an owner whose font starts with other values
  // sets them here (this also sets the values).
  TColor DefaultColor() const { return defaultColor_; }
  void SetDefaultColor(TColor v) {
    defaultColor_ = v;
    SetColor(v);
  }
  TFontStyles DefaultStyle() const { return defaultStyle_; }
  void SetDefaultStyle(TFontStyles v) {
    defaultStyle_ = v;
    SetStyle(v);
  }
  int DefaultSize() const { return defaultSize_; }
  void SetDefaultSize(int v) {
    defaultSize_ = v;
    SetSize(v);
  }
  bool IsNameStored() const { return name_ != DefaultFontName; }

  void Assign(const TPersistent& source) override;

 private:
  TColor color_ = clBlack;
  std::string name_;
  int size_;
  int charset_ = DefaultCharset;
  TFontStyles style_ = 0;
  int interCharSize_ = 0;
  int pixelsPerInch_ = ScreenPixelsPerInch;
  TColor defaultColor_ = clBlack;
  TFontStyles defaultStyle_ = 0;
  int defaultSize_;
  mutable std::unique_ptr<TChartHiddenPen> outLine_;
  mutable std::unique_ptr<TKivShadow> shadow_;
  mutable std::unique_ptr<TKivFontGradient> gradient_;
};

}  // namespace kiv
