/*
 * Draws the bubble above a customer: thinking frames, pictures of the ordered items or a money
 * picture, plus a row of mood hearts. Each update runs the base observer first, then condenses the
 * customer's state into a Content value that decides what the later steps show. The bubble has to
 * be sized before it is placed and before the hearts are laid out, since both use its width.
 * itemImages and itemBorders are parallel arrays, one pair for each entry, while orderItems holds
 * the data items behind an order, with null for a name that was not found.
 */
#include "kelda/observer/Customer.h"

#include <algorithm>
#include <cmath>

#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "kelda/DataLookup.h"
#include "kelda/data/Item.h"
#include "kelda/game/Customer.h"
#include "kelda/game/CustomerMultiQueue.h"
#include "kelda/kelda.h"
#include "observer/Images.h"
#include "tarvos/game/Interactable.h"
#include "vessaui/Animator.h"
#include "vessaui/BaseImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/ImageBox.h"
#include "vessaui/ObjectContainer.h"

namespace kelda::observer
{
	darray<dstr> Customer::thinkingImageNames;
	darray<dstr> Customer::moneyImageNames;
	dstr Customer::orderCloudLeftImageName;
	dstr Customer::orderCloudRightImageName;
	dstr Customer::heartImageName;
	dstr Customer::heartEmptyImageName;
	// These values are shared by the class and read where they are used, not copied into the
	// observer, so a change also reaches existing bubbles. With the defaults a slot of 100 in a
	// bubble of 120 leaves a margin of 10 on either side.
	float Customer::itemSlotSize = 100.0f;
	float Customer::itemOffsetY = -10.0f;
	float Customer::bubbleWidth = 120.0f;
	float Customer::bubbleHeight = 140.0f;
	float Customer::heartsOffsetY = 4.0f;
	float Customer::bubbleScale = 1.0f;

	namespace
	{
		using State = game::Customer::State;

		// The centring in _updateHearts repeats this number as 5.0f, so the two must change
		// together.
		constexpr int heartCount = 5;
		constexpr float fadeSpeed = 2.5f;
		constexpr float thinkingFramesPerSecond = 4.0f;
		const char* const borderSuffix = "_tarvos_border_image";

		// One scale swing: x and y are amplitudes relative to the resting scale, while start and
		// delay are handed on to the animator.
		struct ScaleRow
		{
			float start;
			float delay;
			float x;
			float y;
		};

		// The swings die down from 0.24 to 0.04 as the delay grows. x and y have opposite signs,
		// so the bubble gets wider while it gets lower.
		const ScaleRow wobbleRows[] = {
		    {0.0f, 0.0f, 0.24f, -0.22f}, {0.5f, 0.1f, 0.20f, -0.18f}, {0.0f, 0.2f, 0.16f, -0.14f},
		    {0.5f, 0.3f, 0.12f, -0.10f}, {0.0f, 0.4f, 0.08f, -0.06f}, {0.5f, 0.5f, 0.04f, -0.02f},
		};
		// The reverse of the wobble: the later a row is delayed, the larger its swing.
		const ScaleRow pulseRows[] = {
		    {0.0f, 0.0f, 0.025f, -0.05f},
		    {0.5f, 0.1f, 0.075f, -0.10f},
		    {0.0f, 0.2f, 0.125f, -0.15f},
		    {0.5f, 0.3f, 0.175f, -0.20f},
		};

		// Each row swings about the given scale and ends on it.
		void startRows(vessaui::Object* object, const ScaleRow* rows, int count, float scale)
		{
			const auto& sine = vessaui::Animator::AnimationFunction::Sine;
			for (int i = 0; i < count; ++i)
			{
				// The amplitude is multiplied by the scale so that the movement keeps its
				// proportions: 0.24 at scale 2 swings by 0.48.
				object->animateScaleX(scale, rows[i].x * scale, 10.0f, sine, rows[i].start, 0.5f, rows[i].delay);
				object->animateScaleY(scale, rows[i].y * scale, 10.0f, sine, rows[i].start, 0.5f, rows[i].delay);
			}
		}

		// The image's source size, pivot in the middle.
		void fitToImage(vessaui::ImageBox* box)
		{
			vessaui::BaseImage* image = box->getImage();
			if (image != nullptr)
			{
				box->setSize(image->getSrcSize());
				box->setPivot(box->getWidth() * 0.5f, box->getHeight() * 0.5f);
			}
		}

		void dropImage(vessaui::ImageBox* box)
		{
			box->setImage(nullptr);
		}
	} // namespace

	// Builds the fixed part of the tree, root over bubble over cloud halves and hearts. The item
	// boxes come later from _setItemDisplayCount, when the number of entries is known.
	Customer::Customer(game::Customer* customer, vessaui::Object* parent) : vantor::Observer(customer), customer(customer)
	{
		this->root = new vessaui::Container(this->_generateName());
		this->createdObjects.add(this->root);
		this->object = this->root;
		parent->registerChild(this->root);
		this->root->setHitTest(vessaui::Object::HitTest::DisabledRecursive);
		this->bubble = new vessaui::Container(this->_generateName());
		// Starting at alpha 0 is what makes _fadeInOrOut start a fade-in the first time there is
		// something to show.
		this->bubble->setAlpha(0);
		this->root->registerChild(this->bubble);
		this->bubbleLeft = new vessaui::ImageBox(this->_generateName());
		this->bubble->registerChild(this->bubbleLeft);
		this->bubbleRight = new vessaui::ImageBox(this->_generateName());
		this->bubble->registerChild(this->bubbleRight);
		for (int i = 0; i < heartCount; ++i)
		{
			auto* heart = new vessaui::ImageBox(this->_generateName());
			this->moodHearts.add(heart);
			this->bubble->registerChild(heart);
			if (heart->trySetImageByName(heartImageName))
			{
				fitToImage(heart);
			}
			heart->setVisible(false);
		}
		this->useObjectSize = false;
	}

	Customer::~Customer() = default;

	// Grows or shrinks the picture and border boxes together and returns true only if their number
	// changed. A negative count is treated as 0.
	bool Customer::_setItemDisplayCount(int count)
	{
		count = std::max(count, 0);
		int current = this->itemImages.size();
		if (count == current)
		{
			return false;
		}
		if (count < current)
		{
			for (int i = count; i < current; ++i)
			{
				// Both boxes of a pair are destroyed before the arrays are cut to the first count
				// entries, so neither array keeps a pointer to a destroyed box.
				detail::destroyObject(this->itemImages[i]);
				detail::destroyObject(this->itemBorders[i]);
			}
			this->itemImages = this->itemImages.first(count);
			this->itemBorders = this->itemBorders.first(count);
			return true;
		}
		for (int i = current; i < count; ++i)
		{
			auto* image = new vessaui::ImageBox(this->_generateName());
			image->setZOrder(100);
			this->itemImages.add(image);
			this->bubble->registerChild(image);
			auto* border = new vessaui::ImageBox(this->_generateName());
			border->setColor(vessa::Color(0, 0, 0, 255));
			this->itemBorders.add(border);
			this->bubble->registerChild(border);
		}
		return true;
	}

	void Customer::_startWobble()
	{
		startRows(this->bubble, wobbleRows, (int)(sizeof(wobbleRows) / sizeof(wobbleRows[0])), bubbleScale);
	}

	void Customer::_startPulse()
	{
		startRows(this->bubble, pulseRows, (int)(sizeof(pulseRows) / sizeof(pulseRows[0])), bubbleScale);
	}

	void Customer::update()
	{
		const float footprint = this->_updateObserved();
		// For a follower only the base update runs; its bubble is neither filled, faded nor placed
		// here.
		if (this->customer->followerBehavior)
		{
			return;
		}
		const Content content = this->_currentContent();
		if (content.thinking)
		{
			this->_showThinkingFrame();
		}
		if (content.serving || content.checkout)
		{
			this->_sizeForEntries(content.entries);
		}
		if (this->_setItemDisplayCount(content.entries))
		{
			this->_takeOrderItems(content);
		}
		this->_fadeInOrOut(content);
		// Checked after _fadeInOrOut, so that a wobble or pulse started in this same update is not
		// overwritten by the resting scale.
		if (!this->bubble->hasDynamicAnimation())
		{
			this->bubble->setScale(bubbleScale, bubbleScale);
		}
		this->_placeBubble(footprint);
		this->_updateEntries(this->_entryImageNames(content));
		this->_updateHearts(this->itemImages.size());
	}

	// Runs the base update, against the table instead of the customer for a leader whose queue is
	// a CustomerMultiQueue with an activation object. Returns the map height of whichever was
	// observed, which _placeBubble uses as the footprint.
	float Customer::_updateObserved()
	{
		game::Customer* customer = this->customer;
		// The bubble of a seated group's leader stands over the table the group is served at.
		auto* seat = dynamic_cast<game::CustomerMultiQueue*>(customer->queue);
		tarvos::game::Interactable* table = (customer->leaderBehavior && seat != nullptr ? seat->activationObject : nullptr);
		if (table == nullptr)
		{
			vantor::Observer::update();
			return (float)customer->getMapSize().y;
		}
		this->observed = table;
		try
		{
			vantor::Observer::update();
		}
		catch (...)
		{
			// observed must point back at the customer on the error path too, or later updates
			// would go on from the table.
			this->observed = customer;
			throw;
		}
		this->observed = customer;
		return (float)table->getMapSize().y;
	}

	Customer::Content Customer::_currentContent() const
	{
		Content content;
		content.orderNames = this->customer->getCurrentOrderNames();
		const State state = this->customer->getCurrentState();
		const bool leaving = (state == State::Leaving);
		content.thinking = (state == State::WaitingThinking);
		content.paid = this->customer->checkedOut;
		content.serving = (state == State::WaitingForServe);
		content.checkout = (state == State::WaitingForCheckout);
		// A leaving customer keeps the entries of the last stage: the order if it has not paid,
		// the money picture if it has.
		content.showsOrder = (content.serving || (leaving && !content.paid));
		content.showsMoney = (content.checkout || (leaving && content.paid));
		if (content.thinking)
		{
			content.entries = 0;
		}
		else if (content.showsOrder)
		{
			content.entries = content.orderNames.size();
		}
		else if (content.showsMoney)
		{
			content.entries = 1;
		}
		return content;
	}

	void Customer::_showThinkingFrame()
	{
		if (thinkingImageNames.size() == 0)
		{
			dropImage(this->bubbleLeft);
			dropImage(this->bubbleRight);
			return;
		}
		int count = thinkingImageNames.size();
		// Four frames a second, wrapped around: a timeThought of 1.3 gives 5, which is frame 2 of
		// 3. Adding count before the second remainder keeps a negative time in range as well, and
		// the early return above prevents a remainder by zero.
		int frame = ((int)(this->customer->timeThought * thinkingFramesPerSecond) % count + count) % count;
		// True only when the picture changed, so the bubble is resized once for each new frame and
		// not on every update.
		if (detail::trySetImage(this->bubbleLeft, thinkingImageNames[frame]))
		{
			this->bubbleLeft->resizeToFitImage();
			this->bubble->setSize(this->bubbleLeft->getSize());
			this->bubble->setPivot(this->bubble->getWidth() * 0.5f, this->bubble->getHeight());
		}
		dropImage(this->bubbleRight);
	}

	// Two entries to a row under the cloud images.
	void Customer::_sizeForEntries(int entries)
	{
		// One entry gives 120 x 140 with the default sizes, two give 220 x 140, and three give 220
		// x 240 because (3 - 1) / 2 adds one row.
		this->bubble->setSize(itemSlotSize * (float)std::min(1, entries - 1) + bubbleWidth,
		                      itemSlotSize * (float)((entries - 1) / 2) + bubbleHeight);
		// With the pivot at the middle of the lower edge, the scale animations leave the foot of
		// the bubble in place.
		this->bubble->setPivot(this->bubble->getWidth() * 0.5f, this->bubble->getHeight());
		detail::trySetImage(this->bubbleLeft, orderCloudLeftImageName);
		if (orderCloudRightImageName != "")
		{
			detail::trySetImage(this->bubbleRight, orderCloudRightImageName);
		}
	}

	void Customer::_takeOrderItems(const Content& content)
	{
		this->orderItems.clear();
		if (!content.showsOrder)
		{
			return;
		}
		for (const dstr& name : content.orderNames)
		{
			// A null is stored for a name without an item, so that index i still matches the i-th
			// order name.
			this->orderItems.add(dataLookup != nullptr ? dataLookup->findItem(name) : nullptr);
		}
	}

	// Nothing starts while an animation of the bubble still runs.
	void Customer::_fadeInOrOut(const Content& content)
	{
		if (this->bubble->hasDynamicAnimation())
		{
			return;
		}
		if (content.shown() && this->bubble->getAlpha() < 255)
		{
			// The fade restarts from a fixed end, 0 here and 255 when fading out, whatever alpha
			// an earlier fade left behind.
			this->bubble->animateStopAlpha();
			this->bubble->setAlpha(0);
			this->bubble->fadeAlpha(255, fadeSpeed);
			this->bubble->scaleStop();
			this->_startWobble();
			this->bubble->update(0.0f);
		}
		else if (!content.shown() && this->bubble->getAlpha() != 0)
		{
			this->bubble->animateStopAlpha();
			this->bubble->setAlpha(255);
			this->bubble->fadeAlpha(0, fadeSpeed);
			// Only a customer that has paid gets the pulse; otherwise the bubble just fades.
			if (content.paid)
			{
				this->bubble->scaleStop();
				this->_startPulse();
			}
			this->bubble->update(0.0f);
		}
	}

	// Centred over the customer, standing on the footprint; the cloud halves share its width.
	void Customer::_placeBubble(float footprint)
	{
		// Truncated to whole units: a bubble of 120 over a root of 200 starts at 40.
		this->bubble->setX(std::trunc((this->root->getWidth() - this->bubble->getWidth()) * 0.5f));
		this->bubble->setY(std::trunc(this->root->getHeight() - footprint - this->bubble->getHeight()));
		float w = this->bubble->getWidth();
		float h = this->bubble->getHeight();
		// Without a right half, as after a thinking frame, the left image covers the whole bubble.
		if (this->bubbleRight->getImage() != nullptr)
		{
			this->bubbleLeft->setSize(w * 0.5f, h);
			this->bubbleRight->setRect(mrect(w * 0.5f, 0.0f, w * 0.5f, h));
		}
		else
		{
			this->bubbleLeft->setSize(w, h);
		}
	}

	// Returns one image name for each entry, in display order; an empty name stands for an entry
	// without a picture.
	darray<dstr> Customer::_entryImageNames(const Content& content)
	{
		darray<dstr> names;
		if (content.showsOrder)
		{
			for (int i = 0; i < this->orderItems.size(); ++i)
			{
				data::Item* item = this->orderItems[i];
				if (item == nullptr)
				{
					// An order from other data: no picture for it.
					dstr name = (i < content.orderNames.size() ? content.orderNames[i] : dstr());
					// This runs on every update, so the set of reported names limits the warning
					// to one for each name and observer.
					if (!this->unknownNamesReported.has(name))
					{
						dorvik::Log::warnf(logTag, "Customer order '%s' is no item; it is shown without a picture.", name.c_str());
						this->unknownNamesReported.add(name);
					}
				}
				names.add(item != nullptr ? item->imageName : dstr());
			}
		}
		else if (content.showsMoney)
		{
			int count = moneyImageNames.size();
			// Mood 1 picks the first image, and moods beyond the list pick the last: mood 5 with
			// three images gives index 2. The count check is needed because clamp requires a lower
			// bound no greater than the upper one.
			names.add(count > 0 ? moneyImageNames[std::clamp(this->customer->getMood() - 1, 0, count - 1)] : dstr());
		}
		return names;
	}

	void Customer::_updateEntries(const darray<dstr>& names)
	{
		float s = itemSlotSize;
		int count = std::min(names.size(), this->itemImages.size());
		for (int i = 0; i < count; ++i)
		{
			vessaui::ImageBox* entry = this->itemImages[i];
			vessaui::ImageBox* border = this->itemBorders[i];
			const dstr& name = names[i];
			if (detail::trySetImage(entry, name))
			{
				fitToImage(entry);
				try
				{
					if (name != "")
					{
						detail::trySetImage(border, name + borderSuffix);
						fitToImage(border);
					}
					else
					{
						dropImage(border);
					}
				}
				catch (const dorvik::_Exception& e)
				{
					// A failing outline costs only the outline; the entry keeps its picture. As
					// this branch runs when the picture changes, the warning does not come back on
					// every update.
					dorvik::Log::warn(logTag, e.getMessage());
					dropImage(border);
				}
			}
			float width = entry->getWidth();
			float height = entry->getHeight();
			if (height > 0.0f)
			{
				// Shrinks to the slot with the aspect ratio kept, and never enlarges: 200 x 150
				// becomes 100 x 75, and 80 x 160 becomes 50 x 100.
				float r = width / height;
				if (width > s)
				{
					width = s;
					height = s / r;
				}
				if (height > s)
				{
					height = s;
					width = s * r;
				}
				entry->setSize(width, height);
			}
			// Even indices go to the left column and odd ones to the right, with i / 2 as the row.
			// Entry 3 at 100 x 75 lands at x 110 and y 122 with the default sizes.
			entry->setX(std::trunc((s - width) * 0.5f) + (float)(i % 2) * s + std::trunc((bubbleWidth - s) * 0.5f));
			entry->setY(std::trunc((bubbleHeight - height) * 0.5f + itemOffsetY) + (float)(i / 2) * s);
			vessaui::BaseImage* image = entry->getImage();
			vessaui::BaseImage* outline = border->getImage();
			if (image != nullptr && outline != nullptr && image->getSrcWidth() > 0.0f)
			{
				// The outline is scaled by the same factor as its picture and centred on it. A
				// picture shrunk from 200 to 100 turns an outline of 208 into 104, which starts 2
				// further left.
				float k = width / image->getSrcWidth();
				border->setSize(outline->getSrcSize() * k);
				border->setX(entry->getX() - (border->getWidth() - width) * 0.5f);
				border->setY(entry->getY() - (border->getHeight() - height) * 0.5f);
			}
		}
	}

	void Customer::_updateHearts(int entries)
	{
		if (entries == 0)
		{
			for (vessaui::ImageBox* heart : this->moodHearts)
			{
				heart->setVisible(false);
			}
			return;
		}
		int mood = this->customer->getMood();
		for (int j = 0; j < heartCount; ++j)
		{
			vessaui::ImageBox* heart = this->moodHearts[j];
			bool full = (j < mood);
			// With an image for empty hearts all five stay visible and the mood decides which are
			// full; without one, the hearts above the mood are hidden.
			if (heartEmptyImageName != "")
			{
				heart->setVisible(true);
				detail::trySetImage(heart, full ? heartImageName : heartEmptyImageName);
			}
			else
			{
				heart->setVisible(full);
			}
		}
		float w = this->moodHearts[0]->getWidth();
		float h = this->moodHearts[0]->getHeight();
		for (int j = 0; j < heartCount; ++j)
		{
			// The row is centred as five hearts even if some are hidden, so they do not shift with
			// the mood. The first heart's size is used for the whole row.
			this->moodHearts[j]->setX(std::trunc((this->bubble->getWidth() - 5.0f * w) * 0.5f) + (float)j * w);
			this->moodHearts[j]->setY(std::trunc(heartsOffsetY - h));
		}
	}
} // namespace kelda::observer
