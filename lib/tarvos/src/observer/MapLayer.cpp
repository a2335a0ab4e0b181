/*
 * Shows a map layer as one image box below the given parent. The constructor sets the layer's
 * first image, if it names one; update() follows the name and fits the box to the image only when
 * the setter reports a change.
 */
#include "tarvos/observer/MapLayer.h"

#include "observer/ImageNames.h"
#include "tarvos/game/MapLayer.h"
#include "vessaui/ImageBox.h"

namespace tarvos::observer
{
	MapLayer::MapLayer(game::MapLayer* mapLayer, vessaui::Object* parent) : vantor::Observer(mapLayer), mapLayer(mapLayer)
	{
		this->imageBox = new vessaui::ImageBox(this->_generateName());
		this->object = this->imageBox;
		parent->registerChild(this->imageBox);
		const dstr imageName = mapLayer->getImageName();
		if (imageName != "")
		{
			detail::trySetImage(this->imageBox, imageName);
		}
	}

	MapLayer::~MapLayer() = default;

	void MapLayer::update()
	{
		if (detail::trySetImage(this->imageBox, this->mapLayer->getImageName()))
		{
			this->imageBox->resizeToFitImage();
		}
		vantor::Observer::update();
	}
} // namespace tarvos::observer
