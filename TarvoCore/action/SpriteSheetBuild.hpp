#pragma once
// The sprite-sheet build: one planned sheet task becomes sheet images and,
// when the task asks for one, a listing beside them.
//
//   Action::buildSpriteSheet(canvas, plan.spriteSheets[0], measured, plan.outputPaths, reported, dryRun, result);
//   // "G-sprites.png" (or "G-sprites-1.png", "G-sprites-2.png", ...), then "G-sprites.json"
//
// Members are rendered in two passes at the sheet's scale: those cut to
// their content's 1x bounds without cropping to the document, then pages and
// canvas-clipped layers cropped to it. The sprites are packed, drawn onto
// one image per sheet in member order and written with the task's format;
// the listing names only the sheets that were written. No sheet is larger
// than 16384 pixels on a side.
//
// Failure contract: every problem is an issue of the result (a failed
// render ends the job; a bad sprite or sheet leaves the rest intact). An
// exception that is not a standard one passes through.

#include "TarvoCore/action/BuildCanvas.hpp"
#include "TarvoCore/action/BuildPlan.hpp"
#include "TarvoCore/action/BuildReported.hpp"
#include "TarvoCore/action/BuildResult.hpp"
#include "TarvoCore/action/PreparedImage.hpp"
#include "TarvoCore/action/RenderBatch.hpp"

#include <string>
#include <unordered_map>

namespace TarvoCore::Action {

// `unmadeWhenMeasured`: the surfaces the measuring could not make, by path;
// a member among them, or one whose own drawing misses a surface, is left
// out with unmadeSurfaceMessage (renderFailed).
void buildSpriteSheet(BuildCanvas& canvas, const SpriteSheetJob& job, const MeasuredBounds& measured,
                      std::unordered_map<std::string, Hash::Key>& outputPaths, BuildReported& reported, bool dryRun,
                      BuildResult& result, const UnmadeSurfaces& unmadeWhenMeasured = {});

} // namespace TarvoCore::Action
