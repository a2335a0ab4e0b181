#pragma once

#include "vantor/Observer.h"

namespace vessaui
{
	class ImageBox;
	class Object;
} // namespace vessaui

namespace tarvos
{
	namespace game
	{
		class MapLayer;
	}

	namespace observer
	{
		// Shows one map layer as an image box below the map root; the layer's objects hang below the box.
		class MapLayer : public vantor::Observer
		{
		public:
			// Not owned.
			game::MapLayer* mapLayer = nullptr;
			// Owned by the UI tree it was added to; the observer's UI object.
			vessaui::ImageBox* imageBox = nullptr;

			MapLayer(game::MapLayer* mapLayer, vessaui::Object* parent);
			~MapLayer() override;

			void update() override;
		};
	} // namespace observer
} // namespace tarvos
