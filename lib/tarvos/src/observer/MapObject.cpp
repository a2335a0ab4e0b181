/*
 * Mirrors a game map object as a container of UI parts, stacked by z-order: shadow 0, border 1,
 * image 2, particle effect 5, progress bar 100. Container, image and expression boxes last as long
 * as the observer's view; the other parts come and go with the game object's state. update() first
 * settles which shadow and border boxes exist, then sets images and sizes, runs the base update,
 * and finally decides visibility, progress and particles. The change flags from the first steps
 * steer the later ones, so the order matters.
 */
#include "tarvos/observer/MapObject.h"

#include <cmath>

#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "observer/ImageNames.h"
#include "tarvos/TempState.h"
#include "tarvos/data/ParticleAnimation.h"
#include "tarvos/game/Interactable.h"
#include "tarvos/game/MapObject.h"
#include "tarvos/game/ParticleAnimation.h"
#include "tarvos/tarvos.h"
#include "tarvos/ui/ImageBoxSelectable.h"
#include "vessaparticle/Emitter.h"
#include "vessaparticle/System.h"
#include "vessaui/Dataset.h"
#include "vessaui/ObjectContainer.h"
#include "vessaui/ProgressBar.h"
#include "vessauiparticle/Particle.h"

namespace tarvos::observer
{
	// An empty name turns shadows off for every map object.
	dstr MapObject::shadowImageName;
	// Appended to the name of the image shown: "hero" looks for "hero_tarvos_border_image".
	dstr MapObject::borderImageSuffix = "_tarvos_border_image";
	// The bar appears only if this and the background's name are both set.
	dstr MapObject::progressImageName;
	dstr MapObject::progressBackgroundImageName;
	// Leads from the middle of the container's bottom edge to the center of the shadow.
	mvec2 MapObject::shadowOffset;

	namespace
	{
		constexpr float progressFadeSpeed = 2.0f;

		// An object with an owner highlights that owner instead of itself. The result is null if
		// the chosen one is not interactable.
		game::Interactable* highlightTarget(game::MapObject* mapObject)
		{
			game::MapObject* shown = (mapObject->owner != nullptr ? mapObject->owner : mapObject);
			return dynamic_cast<game::Interactable*>(shown);
		}

		// Without a temp state borders are shown; shadowsVisible() follows the same rule.
		bool bordersVisible()
		{
			return (tempState == nullptr || tempState->mapObjectBordersVisible);
		}

		bool shadowsVisible()
		{
			return (tempState == nullptr || tempState->mapObjectShadowsVisible);
		}
	} // namespace

	MapObject::MapObject(game::MapObject* mapObject, vessaui::Object* parent)
	    : vantor::Observer(mapObject), mapObject(mapObject), target(highlightTarget(mapObject))
	{
		this->container = new vessaui::Container(this->_generateName());
		this->object = this->container;
		parent->registerChild(this->container);
		this->createdObjects.add(this->container);
		this->_updateShadow();
		this->_updateBorder();
		this->imageBox = new ui::ImageBoxSelectable(this->_generateName(), this->target);
		this->imageBox->setZOrder(2);
		this->container->registerChild(this->imageBox);
		// A child of the image box, so that it follows that box's position.
		this->expressionImageBox = new ui::ImageBoxSelectable(this->_generateName(), this->target);
		this->imageBox->registerChild(this->expressionImageBox);
	}

	MapObject::~MapObject() = default;

	// Clears the pointer here and in both selectable boxes, so that none of the three keeps
	// referring to an object that goes away. A call for some other object changes nothing.
	void MapObject::_releaseTarget(game::MapObject* released)
	{
		if (this->target == nullptr || static_cast<game::MapObject*>(this->target) != released)
		{
			return;
		}
		this->target = nullptr;
		this->imageBox->_dropTarget();
		this->expressionImageBox->_dropTarget();
	}

	// The dataset destroys what is registered with it. A child without one is taken from its
	// parent before the delete, or the parent would keep a dangling pointer. The caller has to
	// reset its own member.
	void MapObject::_destroyChild(vessaui::Object* child)
	{
		vessaui::Dataset* dataset = child->getDataset();
		if (dataset != nullptr)
		{
			dataset->destroyObjects(child);
			return;
		}
		if (child->getParent() != nullptr)
		{
			child->getParent()->removeChild(child);
		}
		delete child;
	}

	// Creates or destroys the shadow box when the wish and the state differ, and returns true only
	// then; update() treats that as a layout change.
	bool MapObject::_updateShadow()
	{
		if (shadowImageName == "" || !this->mapObject->useShadow)
		{
			if (this->shadowImageBox == nullptr)
			{
				return false;
			}
			this->_destroyChild(this->shadowImageBox);
			this->shadowImageBox = nullptr;
			return true;
		}
		if (this->shadowImageBox != nullptr)
		{
			return false;
		}
		this->shadowImageBox = new vessaui::ImageBox(this->_generateName());
		this->shadowImageBox->setZOrder(0);
		this->container->registerChild(this->shadowImageBox);
		detail::trySetImage(this->shadowImageBox, shadowImageName);
		vessaui::ImageBox* box = this->shadowImageBox;
		// Centers the box on the offset point, in whole units. A container of 64 by 100, a shadow
		// of 40 by 20 and an offset of (0, -4) give x = 32 - 20 = 12 and y = 100 - 4 - 10 = 86.
		box->setX(std::trunc(this->container->getWidth() * 0.5f + (shadowOffset.x - box->getWidth() * 0.5f)));
		box->setY(std::trunc(this->container->getHeight() + (shadowOffset.y - box->getHeight() * 0.5f)));
		box->setAnchors(false, false, false, true);
		return true;
	}

	// Returns true only if the border boxes were created or destroyed. New boxes are still without
	// images; update() supplies them.
	bool MapObject::_updateBorder()
	{
		if (this->mapObject->useBorder)
		{
			if (this->borderImageBox != nullptr)
			{
				return false;
			}
			this->borderImageBox = new vessaui::ImageBox(this->_generateName());
			this->borderImageBox->setZOrder(1);
			this->container->registerChild(this->borderImageBox);
			this->borderExpressionImageBox = new vessaui::ImageBox(this->_generateName());
			this->borderImageBox->registerChild(this->borderExpressionImageBox);
			return true;
		}
		if (this->borderImageBox == nullptr)
		{
			return false;
		}
		// The expression box is a child of this one and goes with it, which is why both pointers
		// are reset.
		this->_destroyChild(this->borderImageBox);
		this->borderImageBox = nullptr;
		this->borderExpressionImageBox = nullptr;
		return true;
	}

	// Fades the bar in when it is first wanted. When it no longer is, one update starts the
	// fade-out and a later one, finding alpha 0, destroys the bar.
	void MapObject::_updateProgressBar()
	{
		const bool wanted = (progressImageName != "" && progressBackgroundImageName != "" && this->mapObject->displayProgress);
		if (wanted)
		{
			if (this->progressBar != nullptr)
			{
				return;
			}
			this->progressBar = new vessaui::ProgressBar(this->_generateName());
			this->progressBar->setZOrder(100);
			this->container->registerChild(this->progressBar);
			this->progressBar->trySetImageByName(progressBackgroundImageName);
			this->progressBar->trySetProgressImageByName(progressImageName);
			this->progressBar->resizeToFitImage();
			this->progressBar->setX(std::trunc(this->imageBox->getWidth() - this->progressBar->getWidth()) * 0.5f);
			this->progressBar->setY(std::trunc((float)this->mapObject->progressOffsetY - this->progressBar->getHeight()));
			this->progressBar->setAnchors(false, false, false, true);
			this->progressBar->setAlpha(0);
			this->progressBar->fadeAlpha(255, progressFadeSpeed);
			return;
		}
		if (this->progressBar == nullptr)
		{
			return;
		}
		if (this->progressBar->getAlpha() == 0)
		{
			this->_destroyChild(this->progressBar);
			this->progressBar = nullptr;
		}
		else if (!this->progressBar->hasDynamicAnimation())
		{
			// Started only while no animation runs: otherwise every update would begin the fade
			// anew. A fade-in still under way is finished first.
			this->progressBar->fadeAlpha(0, progressFadeSpeed);
		}
	}

	// The viewCreated flag lives in the animation, so a newly assigned animation with the flag
	// unset is loaded once and then left alone. No animation, or one without a filename, removes
	// the view.
	void MapObject::_updateParticleView()
	{
		game::ParticleAnimation* animation = this->mapObject->particleAnimation;
		dstr filename;
		if (animation != nullptr)
		{
			if (animation->viewCreated)
			{
				return;
			}
			// Set before loading; the failure path below takes it back so that the next update
			// tries again.
			animation->viewCreated = true;
			if (animation->particleAnimationData != nullptr)
			{
				filename = animation->particleAnimationData->particleFilename;
			}
		}
		if (filename == "")
		{
			if (this->particleView != nullptr)
			{
				this->_destroyChild(this->particleView);
				this->particleView = nullptr;
			}
			return;
		}
		if (this->particleView == nullptr)
		{
			this->particleView = new vessauiparticle::Particle(this->_generateName());
			this->container->registerChild(this->particleView);
			this->particleView->setInheritAlpha(false);
			this->particleView->setAnchors(false, false, false, false);
			this->particleView->setZOrder(5);
		}
		this->particleView->setSize(0.0f, 0.0f);
		try
		{
			this->particleView->setFilename(filename);
		}
		catch (const dorvik::_Exception& e)
		{
			// Retried every update until it loads: no warning each frame.
			dlog::debug(logTag, e.getMessage());
		}
		vessaparticle::System* system = this->particleView->getSystem();
		if (system == nullptr)
		{
			// Tried again by the next update.
			animation->viewCreated = false;
			return;
		}
		const darray<vessaparticle::Emitter*> emitters = system->getEmitters();
		mvec2 size;
		if (emitters.size() > 0)
		{
			// Only the first emitter decides the size of the view.
			size.set(emitters[0]->dimensions.x, emitters[0]->dimensions.y);
		}
		// No emitter, or a flat one: the object's own size.
		if (size.x == 0.0f || size.y == 0.0f)
		{
			const ludra::Position2 mapSize = this->mapObject->getMapSize();
			size.set((float)mapSize.x, (float)mapSize.y);
		}
		this->particleView->setSize(size);
		this->particleView->setPivot(0.0f, 0.0f);
		if (this->particleView->isAwake())
		{
			// A step of zero time, so the effect itself does not advance.
			this->particleView->update(0.0f);
		}
	}

	void MapObject::_showBox(vessaui::ImageBox* box, bool shown)
	{
		// A selectable box that goes from awake to hidden loses its highlight, so it does not
		// reappear half lit. Plain image boxes fail the cast and are only switched.
		if (box->isAwake() && !shown)
		{
			if (auto* selectable = dynamic_cast<ui::ImageBoxSelectable*>(box))
			{
				selectable->highlight = 0.0f;
				selectable->highlightRising = true;
			}
		}
		box->setAwake(shown);
		box->setVisible(shown);
	}

	// An empty name clears the box. If setting the image throws, the box is left without an image,
	// which update() then hides. Since update() calls this only after a change, the warning is not
	// repeated each frame.
	void MapObject::_updateBorderImage(vessaui::ImageBox* box, const dstr& imageName)
	{
		try
		{
			if (imageName == "")
			{
				box->setImage(nullptr);
			}
			else if (detail::trySetImage(box, imageName + borderImageSuffix))
			{
				box->resizeToFitImage();
			}
		}
		catch (const dorvik::_Exception& e)
		{
			dlog::warn(logTag, e.getMessage());
			box->setImage(nullptr);
		}
	}

	void MapObject::update()
	{
		// An owner that went away takes the highlight with it.
		if (this->target != nullptr && this->target != this->mapObject && this->target != this->mapObject->owner)
		{
			this->_releaseTarget(this->target);
		}
		const bool shadowChanged = this->_updateShadow();
		const bool borderChanged = this->_updateBorder();
		const dstr imageName = this->mapObject->getImageName();
		const bool imageChanged = detail::trySetImage(this->imageBox, imageName);
		// A new border box counts as a change even if the image stayed the same: it still has to
		// get its image and be centered below.
		const bool layoutChanged = (shadowChanged || borderChanged || imageChanged);
		if (layoutChanged)
		{
			this->imageBox->resizeToFitImage();
			this->imageBox->_updateSelectionImage();
		}
		const dstr expressionName = this->mapObject->getExpressionImageName();
		const bool expressionChanged = detail::trySetImage(this->expressionImageBox, expressionName);
		if (expressionChanged)
		{
			this->expressionImageBox->resizeToFitImage();
			this->expressionImageBox->_updateSelectionImage();
		}
		// The container takes the size of the main image; the progress bar is placed by the same
		// box.
		this->container->setSize(this->imageBox->getWidth(), this->imageBox->getHeight());
		const vessa::Color tint(this->mapObject->getRed(), this->mapObject->getGreen(), this->mapObject->getBlue(), 255);
		this->imageBox->setColor(tint);
		this->expressionImageBox->setColor(tint);
		if (this->borderImageBox != nullptr && layoutChanged)
		{
			this->_updateBorderImage(this->borderImageBox, imageName);
		}
		if (this->borderExpressionImageBox != nullptr && expressionChanged)
		{
			this->_updateBorderImage(this->borderExpressionImageBox, expressionName);
		}
		vantor::Observer::update();

		_showBox(this->imageBox, this->imageBox->getImage() != nullptr);
		_showBox(this->expressionImageBox, this->expressionImageBox->getImage() != nullptr);
		const vessa::Color borderColor(this->mapObject->borderRed, this->mapObject->borderGreen, this->mapObject->borderBlue,
		                               this->mapObject->borderAlpha);
		if (this->borderImageBox != nullptr)
		{
			bool shown = false;
			vessaui::ImageBox* box = this->borderImageBox;
			if (box->getImage() != nullptr)
			{
				if (layoutChanged)
				{
					// Centers the border on the image: for an image at 0 with a width of 64 and a
					// border 70 wide, x = 32 - 35 = -3.
					box->setX(this->imageBox->getX() + this->imageBox->getWidth() * 0.5f - box->getWidth() * 0.5f);
					box->setY(this->imageBox->getY() + this->imageBox->getHeight() * 0.5f - box->getHeight() * 0.5f);
				}
				box->setColor(borderColor);
				shown = bordersVisible();
			}
			_showBox(box, shown);
		}
		if (this->borderExpressionImageBox != nullptr)
		{
			const bool shown = (this->borderExpressionImageBox->getImage() != nullptr && bordersVisible());
			if (shown)
			{
				this->borderExpressionImageBox->setColor(borderColor);
			}
			_showBox(this->borderExpressionImageBox, shown);
		}
		if (this->shadowImageBox != nullptr)
		{
			_showBox(this->shadowImageBox, this->shadowImageBox->getImage() != nullptr && shadowsVisible());
		}
		this->_updateProgressBar();
		if (this->progressBar != nullptr)
		{
			// Placed anew on each update, since the image's width and the progress offset may have
			// changed.
			this->progressBar->setX(std::trunc(this->imageBox->getWidth() - this->progressBar->getWidth()) * 0.5f);
			this->progressBar->setY(std::trunc((float)this->mapObject->progressOffsetY - this->progressBar->getHeight()));
			this->progressBar->setProgress(this->mapObject->progress);
		}
		this->_updateParticleView();
		if (this->particleView != nullptr)
		{
			const float scaleX = this->mapObject->getScaleX();
			const float scaleY = this->mapObject->getScaleY();
			// A vanished object has no counter-scale: its effect goes with it.
			const bool flat = (scaleX == 0.0f || scaleY == 0.0f);
			if (flat)
			{
				this->particleView->setVisible(false);
			}
			else
			{
				this->particleView->setVisible(true);
				const mvec2 pivot = this->container->getPivot();
				// The inverse scale cancels the object's own, so the effect keeps its size,
				// centered on the pivot. With a scale of 2, a pivot at 50 and a view 100 wide, x =
				// 50 - 100 * 0.5 * 0.5 = 25, and at scale 0.5 the view spans 25 to 75. The view's
				// own pivot is (0, 0), so it scales from its corner.
				this->particleView->setX(pivot.x - this->particleView->getWidth() * (1.0f / scaleX) * 0.5f);
				this->particleView->setY(pivot.y - this->particleView->getHeight() * (1.0f / scaleY) * 0.5f);
				this->particleView->setScale(1.0f / scaleX, 1.0f / scaleY);
			}
		}
	}
} // namespace tarvos::observer
