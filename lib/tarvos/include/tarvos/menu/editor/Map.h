#pragma once

#include "dorvik/Enumeration.h"

namespace tarvos::menu::editor
{
	// The map editor; for now only how it shows the layers above the one being edited.
	class Map
	{
	public:
		class MapLayersDisplayMode : public dorvik::Enumeration
		{
			DORVIK_ENUMERATION_CLASS(MapLayersDisplayMode);

		public:
			static const MapLayersDisplayMode All;
			static const MapLayersDisplayMode DimAbove;
			static const MapLayersDisplayMode HideAbove;
		};
	};
} // namespace tarvos::menu::editor
