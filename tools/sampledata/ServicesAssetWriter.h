#pragma once
// The services library's asset folder, written from readable sources:
//   <source>/SDK.json         -> SDK.config, the embedded configuration
//   <source>/Lang/<code>.json -> Lang/lang_<code>.json, a language table
//   <source>/Images/<name>.json -> Images/<name>.png, a close mark: a disc
//                              with a cross on a clear square, from
//                              {"size": side in pixels (1 to 512),
//                               "disc": [R, G, B, A], "cross": [R, G, B, A],
//                               "stroke": the cross's width in pixels}
// The sources are JSON and may carry // and /* */ comments. Each is checked
// against its format before it is written: the configuration's required
// sections are objects and every catalogue entry lies under its own slug; a
// language table is an object of texts; a picture's numbers lie in range.

#include <filesystem>
#include <string>
#include <vector>

bool WriteServicesAssets(const std::filesystem::path& source, const std::filesystem::path& assets,
                         std::string* error);

// The slugs of the catalogue ("games") of <source>/SDK.json, in the source's
// order, after the same checks.
bool ReadCatalogueSlugs(const std::filesystem::path& source, std::vector<std::string>& slugs, std::string* error);
