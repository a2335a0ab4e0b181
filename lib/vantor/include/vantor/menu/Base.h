#pragma once

#include "dorvik/String.h"
#include "dorvik/Vector2.h"
#include "vantor/Context.h"

namespace vantor::menu
{
	// Base of the menus: a context that belongs to an owner, can be modal over it, and shows and hides
	// at once or with a fade of one object's alpha and a scale of another. An animated show is taken
	// only while hidden and an animated hide only while shown; requests during an animation are dropped.
	class Base : public Context
	{
	public:
		// The speed of every visibility fade and scale.
		static const float visibility_animation_speed;
		// The scale object's scale while hidden.
		static const mvec2 hidden_scale;

		explicit Base(Context* owner = nullptr, const dstr& name = "");

		dstr getLuaClassName() const override { return "vantor.menu.Base"; }
		dstr getLuaMetatableName() const override { return "vantor.menu.Base.__class_metatable"; }

		// Becomes its owner's modal menu whenever it is shown.
		bool always_modal = false;
		// Shown (true) or hidden (false) at the end of setup.
		bool visible_on_setup = true;
		bool use_show_animation = false;
		bool use_hide_animation = false;
		// The objects animated; empty for none. Resolved when the dataset is created.
		dstr fade_object_name = "root";
		dstr scale_object_name;

		vessaui::Object* getFadeObject() const { return fade_object; }
		vessaui::Object* getScaleObject() const { return scale_object; }

		void setVisible(bool value) override;
		void setup() override;
		void finish() override;
		void show() override;
		void hide() override;
		vessaui::Object* createDataset() override;

		virtual void instantShow();
		virtual void instantHide();
		// A fade or scale of the visibility is running.
		virtual bool isVisibilityAnimated() const;
		// The root visible, not transparent and hit-testable: an always-modal overlay then takes the input.
		virtual bool isShownForInput() const;

	protected:
		// A dialog's or overlay's own buttons, beside the context's map.
		using ButtonMap = dmap<vessaui::Object*, ButtonCallback>;

		// Owned by the dataset.
		vessaui::Object* fade_object = nullptr;
		vessaui::Object* scale_object = nullptr;

		void _startUpdate() override;

		// An animated show may begin: no visibility animation runs and the objects are not shown.
		virtual bool _isHideFinished();
		// An animated hide may begin: no visibility animation runs and the objects are not hidden.
		virtual bool _isShowFinished();
		virtual void _animateShow();
		virtual void _setShown();
		virtual void _animateHide();
		virtual void _setHidden();

		// The owner's modal menu and, when hidden, the dataset's keyboard focus.
		void _updateModal(bool visible);
		void _releaseFocus();
		// Stores the handler, makes a button play the click sound and queues its clicks for the next update.
		void _registerMapButton(ButtonMap& map, vessaui::Object* object, ButtonCallback handler);
		// Serves the click from map by the context's rules, then the context's own map and sound.
		bool _onMapButtonClick(ButtonMap& map, vessaui::Object* object);
		// The context's show followed by one more refresh.
		void _showNow();
	};
} // namespace vantor::menu
