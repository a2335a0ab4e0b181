#pragma once

#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "vantor/Observer.h"

namespace vessaui
{
	class Container;
	class ImageBox;
	class Object;
	class ProgressBar;
} // namespace vessaui

namespace vessauiparticle
{
	class Particle;
}

namespace tarvos
{
	namespace game
	{
		class Interactable;
		class MapObject;
	} // namespace game
	namespace ui
	{
		class ImageBoxSelectable;
	}

	namespace observer
	{
		// Mirrors one map object into a small UI tree: its image with an expression overlay and a
		// highlight, and, while the object asks for them, a shadow, a border pair, a progress bar and the
		// view of its running particle animation.
		class MapObject : public vantor::Observer
		{
		public:
			// Class-wide presentation values; the application sets them once at start-up.
			static dstr shadowImageName;
			static dstr borderImageSuffix;
			static dstr progressImageName;
			static dstr progressBackgroundImageName;
			static mvec2 shadowOffset;

			// Not owned.
			game::MapObject* mapObject = nullptr;
			// The root of the tree and the observer's UI object; destroyed with the observer.
			vessaui::Container* container = nullptr;
			vessaui::ImageBox* shadowImageBox = nullptr;
			vessaui::ImageBox* borderImageBox = nullptr;
			vessaui::ImageBox* borderExpressionImageBox = nullptr;
			ui::ImageBoxSelectable* imageBox = nullptr;
			ui::ImageBoxSelectable* expressionImageBox = nullptr;
			vessaui::ProgressBar* progressBar = nullptr;
			vessauiparticle::Particle* particleView = nullptr;

			MapObject(game::MapObject* mapObject, vessaui::Object* parent);
			~MapObject() override;

			void update() override;
			// The object is about to be deleted: a highlight that follows it goes.
			void _releaseTarget(game::MapObject* released);

		protected:
			// The interactable whose highlight the boxes show, or null.
			game::Interactable* target = nullptr;

			// True when they created or removed UI objects.
			bool _updateShadow();
			bool _updateBorder();
			void _updateProgressBar();
			void _updateParticleView();
			// Removes the object from the container and destroys it with its subtree.
			void _destroyChild(vessaui::Object* child);
			// Shown follows the flag; a box that goes to sleep loses its highlight.
			static void _showBox(vessaui::ImageBox* box, bool shown);
			void _updateBorderImage(vessaui::ImageBox* box, const dstr& imageName);
		};
	} // namespace observer
} // namespace tarvos
