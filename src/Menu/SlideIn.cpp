#include "Menu/SlideIn.h"

#include <algorithm>
#include <cmath>

#include "vessaui/Animator.h"
#include "vessaui/Dataset.h"
#include "vessaui/Object.h"

namespace Menu::SlideIn
{
	namespace
	{
		const float slideSpeed = 3.0f;
		// The hide animations run about this long.
		const float waitTime = 0.33333334f;

		// Between a side panel's edge and the content that makes room for it.
		const float roomMargin = 24.0f;
		// How much of a box's empty border may lie under a panel's edge before its content moves.
		const float roomSlack = 40.0f;
		// The centred objects that make room, by name, in any menu or scene below a side panel.
		const char* const roomMakers[] = {"logo", "container"};

		void _slide(vessaui::Object* root, float start)
		{
			float width = root->getWidth();
			root->animateX(-width, width, slideSpeed, vessaui::Animator::AnimationFunction::Sine, start, 0.25f, 0.0f);
		}

		bool _isSidePanel(const vantor::Context& context, float windowWidth)
		{
			return (context.getRoot() != nullptr && context.getRoot()->getWidth() < windowWidth * 0.5f);
		}

		// At once: the menus and scene below a modal panel do not run their animations while it is up. Half a
		// unit off the middle is the dataset's own rounding, left as laid out.
		void _moveTo(vessaui::Object* object, float x)
		{
			if (std::fabs(object->getX() - x) < 1.0f)
			{
				return;
			}
			object->animateStopX();
			object->setX(x);
		}

		// The right edge of the side panels shown under the menu (the navigation under its settings); 0 for none.
		float _ownersEdge(const vantor::menu::Base& menu, float windowWidth)
		{
			float edge = 0.0f;
			for (const vantor::Context* owner = menu.owner; owner != nullptr; owner = owner->owner)
			{
				// Side panels are modal: one is shown (or showing) while it is its owner's modal menu.
				if (owner->owner != nullptr && owner->owner->modalMenu == owner && _isSidePanel(*owner, windowWidth))
				{
					edge = std::max(edge, owner->getRoot()->getWidth());
				}
			}
			return edge;
		}

		// A menu's centred panel opened over a side panel stands right beside it, smaller when the window is
		// too narrow for it at its size; elsewhere it stands whole in the middle. Beside, not in the middle of
		// the room left: a gap between the two panels would show a slice of the screen below.
		void _fitBeside(vantor::menu::Base& menu)
		{
			vessaui::Object* root = menu.getRoot();
			vessaui::Dataset* dataset = menu.getDataset();
			if (root == nullptr || dataset == nullptr || !dataset->hasObject("container") || _isSidePanel(menu, root->getWidth()))
			{
				return;
			}
			vessaui::Object* panel = dataset->getObject("container");
			if (panel->getParent() != root || panel == menu.getScaleObject())
			{
				return;
			}
			const float windowWidth = root->getWidth();
			const float width = panel->getWidth();
			const float edge = _ownersEdge(menu, windowWidth);
			float scale = 1.0f;
			float x = (windowWidth - width) * 0.5f;
			if (edge > 0.0f && edge + roomMargin - x > roomSlack)
			{
				const float room = windowWidth - edge - roomMargin * 2.0f;
				scale = std::min(1.0f, room / width);
				x = edge + roomMargin;
			}
			panel->setPivot(0.0f, 0.0f);
			panel->setScale(scale, scale);
			panel->setX(x);
			// Made smaller, it keeps to the top: the title's banner above its middle would peek out over it.
			panel->setY(scale < 1.0f ? roomMargin : (root->getHeight() - panel->getHeight() * scale) * 0.5f);
		}
	} // namespace

	float roomFor(const vantor::menu::Base& menu, bool shown, float contentWidth, float windowWidth)
	{
		float edge = _ownersEdge(menu, windowWidth);
		if (shown && _isSidePanel(menu, windowWidth))
		{
			edge = std::max(edge, menu.getRoot()->getWidth());
		}
		const float centred = (windowWidth - contentWidth) * 0.5f;
		const float wanted = edge + roomMargin;
		// The empty border of a box may lie under the panel's edge: a wide window keeps its layout.
		if (edge <= 0.0f || wanted - centred <= roomSlack)
		{
			return centred;
		}
		// Never past the window's right edge: a window too narrow for both keeps the content whole.
		return std::max(centred, std::min(wanted, windowWidth - contentWidth));
	}

	void makeRoom(vantor::menu::Base& menu, bool shown)
	{
		for (vantor::Context* owner = menu.owner; owner != nullptr; owner = owner->owner)
		{
			vessaui::Dataset* dataset = owner->getDataset();
			vessaui::Object* root = owner->getRoot();
			if (dataset == nullptr || root == nullptr)
			{
				continue;
			}
			for (const char* name : roomMakers)
			{
				vessaui::Object* content = (dataset->hasObject(name) ? dataset->getObject(name) : nullptr);
				if (content != nullptr && content->getParent() == root && !_isSidePanel(*owner, root->getWidth()))
				{
					_moveTo(content, roomFor(menu, shown, content->getWidth(), root->getWidth()));
				}
			}
		}
	}

	void animateShow(vantor::menu::Base& menu)
	{
		if (menu.getRoot() != nullptr)
		{
			_slide(menu.getRoot(), 0.0f);
		}
		if (menu.getFadeObject() != nullptr)
		{
			menu.getFadeObject()->setAlpha(255);
		}
		_fitBeside(menu);
		makeRoom(menu, true);
		menu.waitFor(waitTime);
	}

	void animateHide(vantor::menu::Base& menu)
	{
		if (menu.getRoot() != nullptr)
		{
			_slide(menu.getRoot(), 0.25f);
		}
		makeRoom(menu, false);
		menu.waitFor(waitTime);
		if (menu.getFadeObject() != nullptr)
		{
			menu.getFadeObject()->animateAlpha(128.0f, 128.0f, 2.99f, vessaui::Animator::AnimationFunction::Square, 0.0f, 0.501f, 0.0f);
		}
	}

	void setShown(vantor::menu::Base& menu)
	{
		if (menu.getRoot() != nullptr)
		{
			menu.getRoot()->animateStopX();
			menu.getRoot()->setX(0.0f);
		}
		if (menu.getFadeObject() != nullptr)
		{
			menu.getFadeObject()->animateStopAlpha();
			menu.getFadeObject()->setAlpha(255);
		}
		if (menu.getScaleObject() != nullptr)
		{
			menu.getScaleObject()->scaleStop();
			menu.getScaleObject()->setScale(1.0f, 1.0f);
		}
		_fitBeside(menu);
		makeRoom(menu, true);
	}

	void setHidden(vantor::menu::Base& menu)
	{
		if (menu.getRoot() != nullptr)
		{
			menu.getRoot()->animateStopX();
			menu.getRoot()->setX(-menu.getRoot()->getWidth());
		}
		if (menu.getFadeObject() != nullptr)
		{
			menu.getFadeObject()->animateStopAlpha();
			menu.getFadeObject()->setAlpha(0);
		}
		if (menu.getScaleObject() != nullptr)
		{
			menu.getScaleObject()->scaleStop();
			menu.getScaleObject()->setScale(vantor::menu::Base::hidden_scale);
		}
		makeRoom(menu, false);
	}
} // namespace Menu::SlideIn
