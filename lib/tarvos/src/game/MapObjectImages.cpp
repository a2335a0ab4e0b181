/*
 * Derives image names from an object's state, with a fixed order of precedence. A frame animation
 * with at least one frame decides the name first, then an image name set on the viewable, and last
 * the base name with a pose or direction suffix. The expression overlay follows the same base
 * name, so both pictures stay in step. Preloading asks for the current image name and loads the
 * textures behind it.
 */
#include "dorvik/Exception.h"
#include "tarvos/data/FrameAnimation.h"
#include "tarvos/data/MapObject.h"
#include "tarvos/game/FrameAnimation.h"
#include "tarvos/game/MapObject.h"
#include "vantor/SceneManager.h"
#include "vantor/scene/Base.h"
#include "vantor/vantor.h"
#include "vessa/Texture.h"
#include "vessaui/BaseImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/Texture.h"

// What a map object shows: the names of its image and expression overlay, built from its base name,
// pose, facing and animation frame.
namespace tarvos::game
{
	bool MapObject::_hasFrameImage() const
	{
		return this->frameAnimation != nullptr && this->frameAnimation->frameAnimationData != nullptr &&
		       this->frameAnimation->frameAnimationData->frames > 0;
	}

	// An object without a direction stays without one, whatever is forced. Otherwise a forced None
	// means no override, while a forced Neutral hides the direction.
	ludra::Direction MapObject::getDisplayDirection() const
	{
		if (this->direction == ludra::Direction::None)
		{
			return ludra::Direction::None;
		}
		if (this->forceDirection == ludra::Direction::None)
		{
			return this->direction;
		}
		if (this->forceDirection == ludra::Direction::Neutral)
		{
			return ludra::Direction::None;
		}
		return this->forceDirection;
	}

	dstr MapObject::getDirectionSuffix() const
	{
		const ludra::Direction shown = this->getDisplayDirection();
		if (shown == ludra::Direction::None)
		{
			return "";
		}
		return dorvik::format("_%d", shown.value);
	}

	dstr MapObject::getImageBaseName() const
	{
		// A running frame animation supplies the base name even if that name is empty, in which
		// case the callers return an empty image name.
		if (this->_hasFrameImage())
		{
			return this->frameAnimation->frameAnimationData->imageBaseName;
		}
		if (this->imageBaseName != "" || this->mapObjectData == nullptr)
		{
			return this->imageBaseName;
		}
		return this->mapObjectData->imageBaseName;
	}

	dstr MapObject::getImageName() const
	{
		const dstr base = this->getImageBaseName();
		if (this->_hasFrameImage())
		{
			if (base == "")
			{
				return "";
			}
			const dstr suffix = (this->frameAnimation->frameAnimationData->useDirection ? this->getDirectionSuffix() : dstr());
			// With base "hero", direction value 2 and frame 3 this gives "hero_2.3", or "hero.3"
			// if the animation does not use directions.
			return dorvik::format("%s.%d", (base + suffix).c_str(), this->frameAnimation->getFrame());
		}
		const dstr viewableImage = Viewable::getImageName();
		if (viewableImage != "")
		{
			return viewableImage;
		}
		const dstr currentPose = this->getCurrentPose();
		// A pose replaces the direction suffix and is appended without a separator.
		return base + (currentPose != "" ? currentPose : this->getDirectionSuffix());
	}

	dstr MapObject::getExpressionImageName() const
	{
		dstr currentExpression = this->getCurrentExpression();
		if (currentExpression == "")
		{
			return "";
		}
		const dstr base = this->getImageBaseName();
		if (this->_hasFrameImage())
		{
			if (base == "")
			{
				return "";
			}
			if (this->frameAnimation->frameAnimationData->useDirection)
			{
				currentExpression += this->getDirectionSuffix();
			}
			// Here the direction follows the expression, not the base: "hero", "smile", direction
			// value 2 and frame 0 give "hero-smile_2.0".
			return dorvik::format("%s-%s.%d", base.c_str(), currentExpression.c_str(), this->frameAnimation->getFrame());
		}
		const dstr currentPose = this->getCurrentPose();
		// Outside a frame animation an overlay exists only for a posed image, and an explicit
		// image name rules it out.
		if (Viewable::getImageName() != "" || currentPose == "")
		{
			return "";
		}
		return base + currentPose + "-" + currentExpression;
	}

	void MapObject::preloadImages()
	{
		if (vantor::sceneManager == nullptr || vantor::sceneManager->getScene() == nullptr)
		{
			return;
		}
		vessaui::Dataset* dataset = vantor::sceneManager->getScene()->getDataset();
		if (dataset == nullptr)
		{
			return;
		}
		// Preloading only saves a stall later: a texture that does not load now loads when drawn.
		try
		{
			vessaui::BaseImage* image = dataset->getImage(this->getImageName());
			if (image == nullptr)
			{
				return;
			}
			darray<vessaui::BaseImage*> images;
			images.add(image);
			for (vessaui::Texture* texture : vessaui::BaseImage::findTextures(images))
			{
				// Textures that are already loaded are skipped, so repeated calls do not load them
				// again.
				if (texture->getTexture() == nullptr || !texture->isLoaded())
				{
					texture->load();
				}
			}
		}
		catch (const dorvik::_Exception&)
		{
		}
	}
} // namespace tarvos::game
