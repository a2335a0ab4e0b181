#pragma once

#include "dorvik/String.h"
#include "vantor/scene/Base.h"

namespace kelda::menu
{
	class Levels;
}

namespace kelda::scene
{
	// Base of the level-map scene: makes the level-selection menu through a hook and shows the map
	// checkpoint of every solved level.
	class Levels : public vantor::scene::Base
	{
	public:
		explicit Levels(const dstr& name = "", const dstr& playlistName = "");

		dstr getLuaClassName() const override { return "kelda.scene.Levels"; }
		dstr getLuaMetatableName() const override { return "kelda.scene.Levels.__class_metatable"; }

		vessaui::Object* createDataset() override;
		// Owned by the scene as one of its child menus.
		menu::Levels* getLevelsMenu() const { return this->levelsMenu; }

	protected:
		menu::Levels* levelsMenu = nullptr;

		void _createMenus() override;
		virtual dstr _getCheckpointName(const dstr& levelName) = 0;
		// Makes the menu and adds it to the scene's child menus.
		virtual menu::Levels* _createLevelsMenu() = 0;
	};
} // namespace kelda::scene
