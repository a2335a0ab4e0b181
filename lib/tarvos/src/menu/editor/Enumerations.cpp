#include "tarvos/menu/editor/Map.h"
#include "tarvos/menu/editor/Path.h"

// In declaration order: each takes the next free value.
namespace tarvos::menu::editor
{
	const Path::Mode Path::Mode::SelectOnly("Select Only");
	const Path::Mode Path::Mode::Move("Move");
	const Path::Mode Path::Mode::Path("Path");

	const Map::MapLayersDisplayMode Map::MapLayersDisplayMode::All("All");
	const Map::MapLayersDisplayMode Map::MapLayersDisplayMode::DimAbove("Dim Above");
	const Map::MapLayersDisplayMode Map::MapLayersDisplayMode::HideAbove("Hide Above");
} // namespace tarvos::menu::editor
