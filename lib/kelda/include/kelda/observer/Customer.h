#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "vantor/Observer.h"

namespace vessaui
{
	class Container;
	class ImageBox;
	class Object;
} // namespace vessaui

namespace kelda
{
	namespace data
	{
		class Item;
	}
	namespace game
	{
		class Customer;
	}

	namespace observer
	{
		// The speech bubble over a customer: thinking frames, the order (a picture with an outline per
		// item), the payment icon by mood and five mood hearts; it fades in with a wobble and out again,
		// with a pulse when the customer has paid.
		class Customer : public vantor::Observer
		{
		public:
			// Class-wide presentation values; the application sets them once at start-up.
			static darray<dstr> thinkingImageNames;
			// One per mood from 1 to 5.
			static darray<dstr> moneyImageNames;
			static dstr orderCloudLeftImageName;
			// Empty: the left image spans the whole bubble.
			static dstr orderCloudRightImageName;
			static dstr heartImageName;
			// Empty: lost hearts are hidden.
			static dstr heartEmptyImageName;
			static float itemSlotSize;
			static float itemOffsetY;
			static float bubbleWidth;
			static float bubbleHeight;
			static float heartsOffsetY;
			// The bubble's own scale about its foot: a scene that draws its map smaller sets the inverse, so
			// that orders and hearts keep their size on screen. Read every frame; 1 by default.
			static float bubbleScale;

			// Not owned.
			game::Customer* customer = nullptr;
			// Destroyed with the observer.
			vessaui::Container* root = nullptr;
			vessaui::Container* bubble = nullptr;
			vessaui::ImageBox* bubbleLeft = nullptr;
			vessaui::ImageBox* bubbleRight = nullptr;
			darray<vessaui::ImageBox*> itemImages;
			darray<vessaui::ImageBox*> itemBorders;
			darray<vessaui::ImageBox*> moodHearts;
			// Definitions of the current order; not owned. Null for a name that is no item.
			darray<data::Item*> orderItems;

			Customer(game::Customer* customer, vessaui::Object* parent);
			~Customer() override;

			void update() override;
			// Makes the bubble hold exactly count entries; true when entries were added or removed.
			bool _setItemDisplayCount(int count);

		protected:
			// What the bubble holds in a frame, from the customer's state.
			struct Content
			{
				darray<dstr> orderNames;
				bool thinking = false;
				bool paid = false;
				bool serving = false;
				bool checkout = false;
				bool showsOrder = false;
				bool showsMoney = false;
				// The order's items, or the payment icon.
				int entries = 0;

				bool shown() const { return this->thinking || this->serving || this->checkout; }
			};

			// Names already reported as having no item definition.
			darray<dstr> unknownNamesReported;

			// The observer's own update, at the table a seated group's leader is served at; gives the height
			// of the footprint the bubble stands over.
			float _updateObserved();
			Content _currentContent() const;
			void _showThinkingFrame();
			void _sizeForEntries(int entries);
			void _takeOrderItems(const Content& content);
			void _fadeInOrOut(const Content& content);
			void _placeBubble(float footprint);
			// The image of each entry: the order's item pictures ("" for a name that is no item), or the
			// payment icon by mood.
			darray<dstr> _entryImageNames(const Content& content);
			void _startWobble();
			void _startPulse();
			void _updateEntries(const darray<dstr>& names);
			void _updateHearts(int entries);
		};
	} // namespace observer
} // namespace kelda
