/*
 * Holds a clipboard local to the process in one static Contents. Each setter builds a fresh
 * Contents and assigns it whole, so placing one format drops every other format, and
 * ClearClipboard restores the empty default. Picture readers return shared pointers, so a picture
 * a reader holds stays alive after it is replaced.
 */
#include "platform/window/clipboard.h"

#include "platform/gdi/bitmap.h"
#include "platform/gdi/metafile.h"

namespace kiv::win {

namespace {
struct Contents {
  bool hasText = false;
  std::string text;
  std::shared_ptr<const gdi::Bitmap> bitmap;
  std::shared_ptr<const gdi::MetafileDevice> metafile;
  // Tells which of the two metafile formats the stored metafile answers to.
  bool enhanced = false;
};
Contents& Board() {
  static Contents contents;
  return contents;
}
}  // namespace

void ClearClipboard() { Board() = {}; }

bool ClipboardHasFormat(ClipboardFormat format) {
  const Contents& c = Board();
  switch (format) {
    case ClipboardFormat::Text:
      return c.hasText;
    case ClipboardFormat::Bitmap:
      return c.bitmap != nullptr;
    case ClipboardFormat::Metafile:
      // A metafile answers exactly one of Metafile and EnhMetafile, chosen by enhanced.
      return c.metafile && !c.enhanced;
    case ClipboardFormat::EnhMetafile:
      return c.metafile && c.enhanced;
  }
  // Reached only for a value outside the enumeration.
  return false;
}

void SetClipboardText(const std::string& text) {
  Contents c;
  c.hasText = true;
  c.text = text;
  Board() = std::move(c);
}

// No text and empty text both give ""; ClipboardHasFormat tells them apart.
std::string ClipboardText() { return Board().text; }

void SetClipboardBitmap(const gdi::Bitmap& bitmap) {
  Contents c;
  // The bitmap is copied, so later drawing on the caller's bitmap does not change the clipboard.
  c.bitmap = std::make_shared<const gdi::Bitmap>(bitmap);
  Board() = std::move(c);
}

std::shared_ptr<const gdi::Bitmap> ClipboardBitmap() { return Board().bitmap; }

void SetClipboardMetafile(std::shared_ptr<const gdi::MetafileDevice> metafile, bool enhanced) {
  Contents c;
  c.metafile = std::move(metafile);
  c.enhanced = enhanced;
  Board() = std::move(c);
}

std::shared_ptr<const gdi::MetafileDevice> ClipboardMetafile() { return Board().metafile; }

}  // namespace kiv::win
