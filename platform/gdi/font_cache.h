// A small file that remembers which font file each font request resolved to, so that a
// short-lived process (the command line drawing one chart) finds its fonts without loading
// the font configuration and matching: that set-up costs more than drawing a small chart.
//
// An entry is used only while the font file it names keeps its size and modification time
// and the font configuration (its files and the system and user font caches) is unchanged;
// anything else, a damaged file included, is a miss, matched afresh and written back. A
// cache that cannot be read or written only means no cache.
#pragma once

#include <string>

namespace kiv::gdi {

// Makes the font set-up read and write the cache at path; an empty path (the default)
// turns the cache off. Takes effect for requests not yet resolved in this process.
void SetFontMatchCacheFile(std::string path);

// The user's cache file: $XDG_CACHE_HOME/kivplot/font-match, or ~/.cache/kivplot/font-match
// when XDG_CACHE_HOME is unset or not absolute; empty when neither can be found.
std::string DefaultFontMatchCacheFile();

}  // namespace kiv::gdi
