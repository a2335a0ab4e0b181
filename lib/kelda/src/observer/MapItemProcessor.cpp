/*
 * Shows one map processor: the item lying in it, a black border once that item is processed, and a
 * flame while a burnt item fades away. The constructor builds a container holding the item box and
 * the flame, and update() then derives every picture, position and alpha from the processor's
 * timers. While an item is present its picture follows the progress. Once it is gone, the picture
 * still held by the item box is what burns away, so the second half of update() depends on what
 * earlier updates left there.
 */
#include "kelda/observer/MapItemProcessor.h"

#include <algorithm>
#include <cmath>

#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "kelda/data/MapItemProcessor.h"
#include "kelda/game/Item.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/kelda.h"
#include "observer/Images.h"
#include "tarvos/TempState.h"
#include "tarvos/tarvos.h"
#include "tarvos/ui/ImageBoxSelectable.h"
#include "vessaui/ImageBox.h"
#include "vessaui/ObjectContainer.h"

namespace kelda::observer
{
	darray<dstr> MapItemProcessor::flameImageNames;
	mvec2 MapItemProcessor::flameOffset;

	namespace
	{
		// The last stretch before the process time is reached, in which the item blinks.
		constexpr float blinkTime = 0.8f;
		constexpr float flameFrameTime = 0.05f;
		constexpr float burnFadeTime = 0.5f;
		constexpr float flameGrowTime = 0.1f;
		const char* const borderSuffix = "_tarvos_border_image";

		bool bordersVisible()
		{
			// Borders count as visible when there is no temporary state to ask.
			return (tarvos::tempState == nullptr || tarvos::tempState->mapObjectBordersVisible);
		}
	} // namespace

	MapItemProcessor::MapItemProcessor(game::MapItemProcessor* processor, vessaui::Object* parent)
	    : vantor::Observer(processor), processor(processor)
	{
		this->root = new vessaui::Container(this->_generateName());
		this->createdObjects.add(this->root);
		this->object = this->root;
		parent->registerChild(this->root);
		this->itemBox = new tarvos::ui::ImageBoxSelectable(this->_generateName(), processor);
		this->root->registerChild(this->itemBox);
		this->flame = new vessaui::ImageBox(this->_generateName());
		this->root->registerChild(this->flame);
		this->_updateBorder();
		this->useObjectSize = false;
	}

	MapItemProcessor::~MapItemProcessor() = default;

	void MapItemProcessor::_hide()
	{
		this->root->setAlpha(0);
		this->itemBox->trySetImageByName("");
		this->flame->trySetImageByName("");
	}

	void MapItemProcessor::update()
	{
		// True when the border was just created or destroyed. A new border then gets its picture
		// below even if the item's own picture stays the same.
		bool changed = this->_updateBorder();
		vantor::Observer::update();
		this->root->setZOrder(this->root->getZOrder() + 1);
		// Undoes the alpha of an earlier blink, which would otherwise stay once the blinking ends.
		this->itemBox->setAlpha(255);
		game::MapItemProcessor* processor = this->processor;
		data::MapItemProcessor* definition = processor->mapItemProcessorData;
		float t = processor->processingTime;
		mvec2 offset;
		if (definition != nullptr)
		{
			bool processing = (processor->isProcessing() && !processor->isProcessed() && !processor->isOverprocessed());
			offset = (processing ? definition->itemDisplayOffset : definition->processedItemDisplayOffset);
		}
		if (processor->item != nullptr)
		{
			data::MapItemProcessor::Definition* entry =
			    (definition != nullptr ? definition->findDefinition(processor->item->dataName) : nullptr);
			if (entry == nullptr || processor->displayDelayTime > 0.0f)
			{
				this->root->setAlpha(0);
				this->itemBox->trySetImageByName("");
				return;
			}
			dstr name = entry->processedImageName;
			float p = processor->getProcessTime();
			int count = entry->processingImageNames.size();
			// Without processing frames the processed picture stands in for them.
			if (p > t && count > 0)
			{
				// With t = 3, p = 10 and 4 frames, 3 / 10 * 4 = 1.2 gives frame 1. The clamp keeps
				// rounding from reaching past the last frame.
				int index = std::clamp((int)(t / p * count), 0, count - 1);
				name = entry->processingImageNames[index];
			}
			if (detail::trySetImage(this->itemBox, name))
			{
				this->itemBox->resizeToFitImage();
				this->itemBox->_updateSelectionImage();
				changed = true;
			}
			float d = p - t;
			if (d > 0.0f && d <= blinkTime)
			{
				// Four full sine waves over the blink time, opaque at both ends. With d = 0.7, a
				// is 0.125 and the angle 270 degrees, so alpha is 0; with d = 0.4 the angle is 810
				// degrees and alpha is back at 255.
				double a = (blinkTime - d) / blinkTime;
				double alpha = (std::sin((a * 360.0 * 4.0 + 90.0) * M_PI / 180.0) + 1.0) * 127.5;
				this->itemBox->setAlpha((unsigned char)std::clamp(alpha, 0.0, 255.0));
			}
			mvec2 center = processor->positionCenter;
			// Centred horizontally, with the bottom edge on the processor's centre, and cut to
			// whole pixels.
			this->itemBox->setX(std::trunc(offset.x + (center.x - processor->getX()) - this->itemBox->getWidth() * 0.5f));
			this->itemBox->setY(std::trunc(offset.y + (center.y - processor->getY()) - this->itemBox->getHeight()));
			if (this->itemBorder != nullptr)
			{
				if (changed && name != "")
				{
					// An exception from loading the border picture is only logged, so the item
					// itself is still shown.
					try
					{
						if (detail::trySetImage(this->itemBorder, name + borderSuffix))
						{
							this->itemBorder->resizeToFitImage();
						}
					}
					catch (const dorvik::_Exception& e)
					{
						dorvik::Log::warn(logTag, e.getMessage());
					}
				}
				this->itemBorder->setX(this->itemBox->getX() + this->itemBox->getWidth() * 0.5f - this->itemBorder->getWidth() * 0.5f);
				this->itemBorder->setY(this->itemBox->getY() + this->itemBox->getHeight() * 0.5f - this->itemBorder->getHeight() * 0.5f);
				this->itemBorder->setVisible(bordersVisible());
			}
			return;
		}
		float c = processor->currentCooldownTime;
		// Time since overprocessing ended: with t = 12.2, a process time of 8 and an overprocess
		// time of 4, u is 0.2.
		float u = t - processor->getProcessTime() - processor->getOverprocessTime();
		if (this->itemBox->getImage() == nullptr || flameImageNames.size() == 0 || c <= 0.0f || t <= 0.0f || u >= burnFadeTime)
		{
			this->_hide();
			return;
		}
		int frameCount = flameImageNames.size();
		// The second modulo keeps the index valid for a negative u: -0.07 with 5 frames gives -1,
		// then 4.
		int frame = ((int)(u / flameFrameTime) % frameCount + frameCount) % frameCount;
		if (detail::trySetImage(this->flame, flameImageNames[frame]))
		{
			this->flame->resizeToFitImage();
			this->flame->setPivot(this->flame->getWidth() * 0.5f, this->flame->getHeight() * 0.85f);
		}
		// Grows from half to full size: u = 0.05 gives 0.75.
		float s = (u < flameGrowTime ? u * 0.5f / flameGrowTime + 0.5f : 1.0f);
		this->flame->setScale(s, s);
		this->flame->setX(
		    std::trunc(this->itemBox->getX() + offset.x + (this->itemBox->getWidth() - this->flame->getWidth()) * 0.5f + flameOffset.x));
		this->flame->setY(
		    std::trunc(this->itemBox->getY() + offset.y + (this->itemBox->getHeight() - this->flame->getHeight()) * 0.5f + flameOffset.y));
		if (processor->processedItem != nullptr && definition != nullptr)
		{
			// The item has left the processor, so the definition is found by the result it
			// produced.
			data::MapItemProcessor::Definition* burnt = definition->findDefinitionByProcessedItemName(processor->processedItem->dataName);
			if (burnt != nullptr)
			{
				int count = burnt->overprocessedImageNames.size();
				// Spreads the pictures over the fade: 4 pictures at u = 0.3 give 2.4, so index 2.
				// The factor 2 here and in the alpha below is 1 / burnFadeTime and has to change
				// with it.
				int k = (int)(count * 2.0f * u);
				if (k >= 0 && k < count)
				{
					detail::trySetImage(this->itemBox, burnt->overprocessedImageNames[k]);
					this->itemBox->highlight = 0.0f;
					this->itemBox->highlightRising = true;
				}
			}
		}
		int alpha = 255 - std::clamp((int)(2.0f * u * 255.0f), 0, 255);
		this->root->setAlpha((unsigned char)alpha);
		if (alpha == 0)
		{
			this->itemBox->trySetImageByName("");
			this->flame->trySetImageByName("");
		}
	}

	bool MapItemProcessor::_updateBorder()
	{
		// The border exists only while a processed item is present. The result is true just in the
		// update that creates or destroys it.
		if (this->processor->item != nullptr && this->processor->isProcessed())
		{
			if (this->itemBorder != nullptr)
			{
				return false;
			}
			this->itemBorder = new vessaui::ImageBox(this->_generateName());
			this->itemBorder->setZOrder(-1);
			this->root->registerChild(this->itemBorder);
			this->itemBorder->setColor(vessa::Color(0, 0, 0, 255));
			return true;
		}
		if (this->itemBorder == nullptr)
		{
			return false;
		}
		detail::destroyObject(this->itemBorder);
		// Lets the next processed item create a border again and keeps update() off the destroyed
		// one.
		this->itemBorder = nullptr;
		return true;
	}
} // namespace kelda::observer
