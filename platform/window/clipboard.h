// The clipboard of the process: one picture (a bitmap or a metafile) and one text at a
// time. Placing something replaces what was there in every format.
#pragma once

#include <memory>
#include <string>

namespace kiv::gdi {
class Bitmap;
class MetafileDevice;
}  // namespace kiv::gdi

namespace kiv::win {

enum class ClipboardFormat { Text, Bitmap, Metafile, EnhMetafile };

void ClearClipboard();
bool ClipboardHasFormat(ClipboardFormat format);

void SetClipboardText(const std::string& text);
std::string ClipboardText();

void SetClipboardBitmap(const gdi::Bitmap& bitmap);
// Null when the clipboard holds no bitmap.
std::shared_ptr<const gdi::Bitmap> ClipboardBitmap();

void SetClipboardMetafile(std::shared_ptr<const gdi::MetafileDevice> metafile, bool enhanced);
// Null when the clipboard holds no metafile.
std::shared_ptr<const gdi::MetafileDevice> ClipboardMetafile();

}  // namespace kiv::win
