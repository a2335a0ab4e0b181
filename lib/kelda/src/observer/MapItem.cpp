/*
 * Shows the stock count of a map item and, while it is processing, a gauge for its progress. The
 * constructor builds the count label and optional icon once, whereas the gauge is created and
 * destroyed by _updateGauge as processing starts and ends. Each update therefore calls
 * _updateGauge before it touches the gauge, then turns the processing time into one value that
 * drives either the progress circle or the hand.
 */
#include "kelda/observer/MapItem.h"

#include <algorithm>
#include <cmath>

#include "kelda/GameState.h"
#include "kelda/data/Level.h"
#include "kelda/game/MapItem.h"
#include "observer/Images.h"
#include "vessaui/ImageBox.h"
#include "vessaui/Label.h"
#include "vessaui/ObjectContainer.h"

namespace kelda::observer
{
	dstr MapItem::countIconImageName;
	dstr MapItem::countFontName;
	vessa::Color MapItem::countTextColor = vessa::Color(255, 255, 255, 255);
	float MapItem::countOffsetY = 0.0f;
	// An empty name switches its part off: no gauge at all, no separate ideal picture, no hand, or
	// no progress drawing.
	dstr MapItem::gaugeImageName;
	dstr MapItem::gaugeIdealImageName;
	dstr MapItem::gaugeHandImageName;
	dstr MapItem::gaugeProgressImageName;
	vessaui::ProgressCircle::Direction MapItem::gaugeDirection = vessaui::ProgressCircle::Direction::Clockwise90;
	// Fractions of a full turn, so 0.25 is 90 degrees.
	float MapItem::gaugeStartValue = 0.0f;
	float MapItem::gaugeProcessedValue = 0.25f;
	float MapItem::gaugeOverprocessedValue = 0.75f;

	namespace
	{
		constexpr float countSize = 30.0f;

		// From the start of the level until the state is finished, also after the time is up.
		bool levelShowsCounts()
		{
			GameState* state = currentGameState();
			if (state == nullptr || state->level == nullptr || !state->levelStarted)
			{
				return false;
			}
			// False only once the time limit is reached and the state is finished; a state
			// finished at 80 of 100 still shows its counts.
			return (state->time < state->level->timeLimit || !state->finished);
		}
	} // namespace

	MapItem::MapItem(game::MapItem* mapItem, vessaui::Object* parent) : vantor::Observer(mapItem), mapItem(mapItem)
	{
		ludra::Position2 mapSize = mapItem->getMapSize();
		float w = (float)mapSize.x;
		float h = (float)mapSize.y;
		this->root = new vessaui::Container(this->_generateName());
		this->createdObjects.add(this->root);
		this->object = this->root;
		parent->registerChild(this->root);
		this->root->setSize(w, h);
		// The count's top edge lies countSize above the lower edge of the item: 70 for a height of
		// 100 and no offset.
		float y = h + countOffsetY - countSize;
		mrect display(0.0f, y, countSize, countSize);
		if (countIconImageName != "")
		{
			this->countIcon = new vessaui::ImageBox(this->_generateName());
			this->root->registerChild(this->countIcon);
			this->countIcon->setPosition(w - countSize, y);
			this->countIcon->trySetImageByName(countIconImageName);
			this->countIcon->resizeToFitImage();
			this->countIcon->setHitTest(vessaui::Object::HitTest::Disabled);
			this->countIcon->setAnchors(true, false, false, true);
			float iconWidth = this->countIcon->getWidth();
			float iconHeight = this->countIcon->getHeight();
			// The label takes over the icon's rectangle, so the number lies on the icon at the
			// right edge. Without an icon it stays in the 30 x 30 square at the left.
			display = mrect(w - iconWidth, y, iconWidth, iconHeight);
			this->countIcon->setRect(display);
		}
		this->countLabel = new vessaui::Label(this->_generateName());
		this->root->registerChild(this->countLabel);
		this->countLabel->setRect(display);
		this->countLabel->setHitTest(vessaui::Object::HitTest::Disabled);
		this->countLabel->setAnchors(true, false, false, true);
		this->countLabel->setFont(countFontName);
		this->countLabel->setTextColor(countTextColor);
		this->countLabel->setText(dstr(mapItem->stockCount));
		this->useObjectSize = false;
	}

	MapItem::~MapItem() = default;

	void MapItem::update()
	{
		vantor::Observer::update();
		this->root->setZOrder(this->root->getZOrder() + 1);
		ludra::Position2 mapSize = this->mapItem->getMapSize();
		float w = (float)mapSize.x;
		float h = (float)mapSize.y;
		bool shown = (this->mapItem->getMaxStockCount() > 0 && levelShowsCounts());
		if (shown)
		{
			this->root->setSize(w, h);
			this->countLabel->setText(dstr(this->mapItem->stockCount));
		}
		this->countLabel->setAwake(shown);
		this->countLabel->setVisible(shown);
		if (this->countIcon != nullptr)
		{
			this->countIcon->setAwake(shown);
			this->countIcon->setVisible(shown);
		}
		this->_updateGauge();
		if (this->gauge == nullptr)
		{
			return;
		}
		this->gauge->setX(std::trunc((w - this->gauge->getWidth()) * 0.5f));
		this->gauge->setY((float)this->mapItem->progressOffsetY - this->gauge->getHeight());
		float t = this->mapItem->processingTime;
		float p = this->mapItem->getProcessTime();
		float o = this->mapItem->getOverprocessTime();
		// A zero process time counts as done at once.
		float r1 = (p > 0.0f ? std::min(t / p, 1.0f) : 1.0f);
		// Stays 0 until the process time has passed. With t 6, p 4 and o 8, r1 is 1 and r2 is
		// 0.25, which gives a value of 0.375 with the default marks.
		float r2 = 0.0f;
		if (o > 0.0f)
		{
			r2 = std::max((t - p) / o, 0.0f);
		}
		else if (r1 >= 1.0f)
		{
			// Without an overprocess time the gauge rests halfway between the two marks, at 0.5 by
			// default.
			r2 = 0.5f;
		}
		float value = gaugeStartValue + (gaugeProcessedValue - gaugeStartValue) * r1 + (gaugeOverprocessedValue - gaugeProcessedValue) * r2;
		if (gaugeIdealImageName != "")
		{
			bool ideal = (this->mapItem->isProcessed() && !this->mapItem->isOverprocessed());
			detail::trySetImage(this->gauge, ideal ? gaugeIdealImageName : gaugeImageName);
		}
		// The progress drawing takes precedence; the hand turns only when no progress image is
		// named.
		if (gaugeProgressImageName != "")
		{
			this->gauge->setProgress(value);
		}
		else if (this->gaugeHand != nullptr)
		{
			bool clockwise = (gaugeDirection.value <= vessaui::ProgressCircle::Direction::ClockwiseMax.value);
			// Clockwise turns use a negative angle, so 0.25 becomes -90.
			this->gaugeHand->setAngle(clockwise ? -value * 360.0f : value * 360.0f);
		}
	}

	// Brings the gauge in line with the processing state and returns true only when it was created
	// or destroyed.
	bool MapItem::_updateGauge()
	{
		if (gaugeImageName != "" && this->mapItem->isProcessing())
		{
			if (this->gauge != nullptr)
			{
				return false;
			}
			this->gauge = new vessaui::ProgressCircle(this->_generateName());
			this->root->registerChild(this->gauge);
			this->gauge->trySetImageByName(gaugeImageName);
			this->gauge->resizeToFitImage();
			this->gauge->setDirection(gaugeDirection);
			if (gaugeHandImageName != "")
			{
				this->gaugeHand = new vessaui::ImageBox(this->_generateName());
				this->gauge->registerChild(this->gaugeHand);
				this->gaugeHand->setPosition(0.0f, 0.0f);
				this->gaugeHand->trySetImageByName(gaugeHandImageName);
				this->gaugeHand->resizeToFitImage();
			}
			return true;
		}
		if (this->gauge == nullptr)
		{
			return false;
		}
		// The hand is a child of the gauge and goes with it, so both pointers have to be cleared.
		detail::destroyObject(this->gauge);
		this->gauge = nullptr;
		this->gaugeHand = nullptr;
		return true;
	}
} // namespace kelda::observer
