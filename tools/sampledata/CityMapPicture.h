#pragma once
// A map picture of the city plan's surface, shared by the radar's tiles and
// the turf map: each texel is the mean colour of what the plan has under it
// (SurfaceAt is constant between its breaks, so the mean is exact):
// carriageways dark, pavements lighter, buildings by their lot's height and
// style, parking, the park green with its paths, the square paved, the
// harbour water blue and the land off the district a neutral colour; the
// angled roads over the land dark as the carriageways, by the share of each
// texel they cover.

#include <span>

#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/TextureWriter.h"

// The picture whose texel column i spans plan x columnEdges[i] to
// columnEdges[i + 1] (west to east) and whose row j, from the top, spans
// plan y rowEdges[j] down to rowEdges[j + 1] (north to south). Each span
// needs at least two edges; the edges run strictly one way.
sTexturePicture PaintPlanPicture(const cCityPlan& plan, std::span<const double> columnEdges,
                                 std::span<const double> rowEdges);
