// Titles of a chart: the title and sub-title above the chart rectangle, the foot and sub-foot
// below it. Each is a multi-line framed text that takes its room from the chart rectangle
// before the axes are laid out, unless the user placed it somewhere else.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "panel/shapes.h"

namespace kiv {

enum TAlignment : std::uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };
inline constexpr const char* AlignmentNames[] = {"taLeftJustify", "taRightJustify", "taCenter"};
static_assert(std::size(AlignmentNames) == taCenter + 1);

// A framed box the user may place freely: with CustomPosition set the box keeps the
// rectangle given by Left and Top instead of being placed by its owner.
class TKivCustomShapePosition : public TKivCustomShape {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  using TKivCustomShape::TKivCustomShape;

  bool CustomPosition() const { return customPosition_; }
  void SetCustomPosition(bool v);
  // The box's left and top. Setting either moves the box (keeping its size) and sets
  // CustomPosition.
  int Left() const { return ShapeBounds().left; }
  void SetLeft(int v);
  int Top() const { return ShapeBounds().top; }
  void SetTop(int v);
  bool IsPositionStored() const { return customPosition_; }

  void Assign(const TPersistent& source) override;

 private:
  bool customPosition_ = false;
};

class TChartTitle : public TKivCustomShapePosition {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  // A top title: blue text, grows downwards from the chart rectangle's top.
  explicit TChartTitle(TCustomKivPanel* parent = nullptr);

  // One entry per line; any change repaints.
  const std::vector<std::string>& Text() const { return text_; }
  void SetText(std::vector<std::string> lines);
  // The lines joined by line feeds (the published form); setting splits at line feeds.
  std::string Caption() const;
  void SetCaption(const std::string& text);
  void Clear() { SetText({}); }
  void Add(const std::string& line);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  // The frame fits the text instead of the chart width.
  bool AdjustFrame() const { return adjustFrame_; }
  void SetAdjustFrame(bool v);

  // Foot titles grow upwards from the chart rectangle's bottom; their first line is lowest.
  bool IsFoot() const { return foot_; }

  // Draws the title on the parent panel's canvas and, unless custom-positioned, takes its
  // room from the chart rectangle. Nothing when invisible or without lines.
  void DrawTitle();
  // Visible and the point inside its rectangle (right and bottom exclusive).
  bool Clicked(int x, int y) const;

 protected:
  TChartTitle(TCustomKivPanel* parent, bool foot);

 private:
  std::vector<std::string> text_;
  TAlignment alignment_ = taCenter;
  bool adjustFrame_ = true;
  bool foot_ = false;
};

// A title at the bottom of the chart: red italic text.
class TChartFootTitle : public TChartTitle {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TChartFootTitle(TCustomKivPanel* parent = nullptr);
};

}  // namespace kiv
