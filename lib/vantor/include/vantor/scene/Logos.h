#pragma once

#include "dorvik/Array.h"
#include "vantor/scene/Base.h"

namespace vessaui
{
	class BaseImage;
	class ImageBox;
} // namespace vessaui

namespace vantor::scene
{
	// The splash scene: every logo image of a folder in turn, each faded in and out inside its own
	// slot of scene time, shown in the image box that suits its aspect-ratio variant; the player may
	// skip each logo.
	class Logos : public Base
	{
	public:
		explicit Logos(const dstr& name = "", const dstr& playlistName = "");

		dstr getLuaClassName() const override { return "vantor.scene.Logos"; }
		dstr getLuaMetatableName() const override { return "vantor.scene.Logos.__class_metatable"; }

		// In display order; the dataset owns them.
		darray<vessaui::BaseImage*> logos;
		// Seconds each logo occupies, fades included; must be positive.
		float logo_duration = 3.0f;
		float fade_duration = 0.5f;

		vessaui::Object* createDataset() override;

	protected:
		void _updateInput() override;
		void _updateMenus() override;
		// The resource folder of the logo images.
		virtual dstr _getLogosPath() = 0;
		// Every logo was shown; called each frame until the scene manager finishes the scene.
		virtual void _onLogosFinished() = 0;
		// Sends the current logo into its fade-out; the new logo index, or 0 when it already fades out.
		virtual int _skipLogo();

		// Boxes for the variants: stretched, zoomed, 16:9 and 9:16, in this order; the dataset owns them.
		vessaui::ImageBox* imageBoxes[4] = {nullptr, nullptr, nullptr, nullptr};

		void _loadLogos();
		void _createImageBoxes();
		// Scene time within the current logo's slot.
		float _slotTime() const;
	};
} // namespace vantor::scene
