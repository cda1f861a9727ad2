#pragma once
// The UI library's pictures, drawn from shape sources (see ShapePicture.h)
// into its asset folder, where the library looks them up by name:
//   <source>/app/images/<name>.txt -> <assets>/assets/images/<name>.png
//   <source>/app/tiles/<slug>.txt  -> <assets>/assets/images/<slug>.png
// The tiles are those of the games of the sample catalogue, the "games" of
// <source>/services/SDK.json: every game needs its tile source, and every
// tile source its game. Pictures of an earlier run whose source is gone are
// removed. The fonts of the folder are the build's business, not this.

#include <filesystem>
#include <string>

bool WriteAppAssets(const std::filesystem::path& source, const std::filesystem::path& assets, std::string* error);
